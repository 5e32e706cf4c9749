// The windows of the program's other parts, connected to the main window's menus. A menu item
// whose window is not connected here stays disabled.
#include "AdminStartup.h"
#include "ZelkoMain.h"

namespace brevola {

void RegisterAdminWindows(ZelkoMain& main) {
    (void)main;
}

} // namespace brevola
