#pragma once
// The log tools' menu items of the main window.
namespace brevola {

class ZelkoMain;

// Connects "Refresh Log Data", "Time Log Editing", "Export Employee Log To Text File", the yearly
// backup and restore and "Compact and Repair Database".
void RegisterLogToolWindows(ZelkoMain& main);

} // namespace brevola
