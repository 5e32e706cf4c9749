#pragma once
// The log tools' menu items of the main window.
namespace brevola {

class MainWindowHost;

// Connects "Refresh Log Data", "Time Log Editing", "Export Employee Log To Text File", the yearly
// backup and restore and "Compact and Repair Database".
void RegisterLogToolWindows(MainWindowHost& main);

} // namespace brevola
