#include "MasterDataWindows.h"

#include "FormDepartment.h"
#include "FormShift.h"
#include "ZelkoMain.h"

namespace brevola {

void RegisterMasterDataWindows(ZelkoMain& main) {
    ZelkoMain* window = &main;
    // Single-instance windows: the main window runs these only while their entry is 0.
    main.RegisterWindowOpener(QStringLiteral("MNShift"),
                              [window] { window->ShowChildWindow(new FormShift); });
    main.RegisterWindowOpener(QStringLiteral("MNDepartmentInformation"),
                              [window] { window->ShowChildWindow(new FormDepartment); });
}

bool ReopenEmployeeWindow() {
    // The employee window is not part of this program yet.
    return false;
}

} // namespace brevola
