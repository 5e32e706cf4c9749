#pragma once
// Connects the master-data windows to the main window's menus, and opens the employee window for
// the windows that show an employee in it.
#include <QString>

namespace brevola {

class ZelkoMain;

void RegisterMasterDataWindows(ZelkoMain& main);

// Closes an open employee window (unsaved edits are lost) and opens it again; true when it is
// open afterwards.
bool ReopenEmployeeWindow();

} // namespace brevola
