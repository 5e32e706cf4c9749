#pragma once

namespace brevola {

class ZelkoMain;

// Connects the windows of the other parts of the program to the main window's menus.
void RegisterAdminWindows(ZelkoMain& main);

// The administration program: start-up, then the main window's event loop. Returns the exit
// code; the program normally ends through CloseApplication instead.
int RunAdmin();

} // namespace brevola
