#pragma once

namespace brevola {

class ZelkoMain;

// Connects the windows of the other parts of the program to the main window's menus.
void RegisterAdminWindows(ZelkoMain& main);

// The administration program: start-up, then the main window's event loop. Returns 1 when the
// start failed (the reason was shown); the program normally ends through CloseApplication.
int RunAdmin();

} // namespace brevola
