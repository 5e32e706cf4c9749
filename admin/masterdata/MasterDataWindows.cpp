#include "MasterDataWindows.h"

#include "FormDepartment.h"
#include "FormEmployee.h"
#include "FormShift.h"
#include "ShellState.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"

namespace brevola {

namespace {
FingerprintWindowHooks& Hooks() {
    static FingerprintWindowHooks hooks;
    return hooks;
}
} // namespace

void RegisterMasterDataWindows(ZelkoMain& main) {
    ZelkoMain* window = &main;
    // Single-instance windows: the main window runs these only while their entry is 0.
    main.RegisterWindowOpener(QStringLiteral("MNShift"),
                              [window] { window->ShowChildWindow(new FormShift); });
    main.RegisterWindowOpener(QStringLiteral("MNDepartmentInformation"),
                              [window] { window->ShowChildWindow(new FormDepartment); });
    main.RegisterWindowOpener(QStringLiteral("MNEmployeeInformation"),
                              [window] { window->ShowChildWindow(new FormEmployee); });
}

bool ReopenEmployeeWindow() {
    ZelkoMain* main = MainWindow();
    if (!main) {
        return false;
    }
    if (FormOpenFlags()[FormFlag::FormEmployee] == 1) {
        CloseChildWindow(QStringLiteral("FormEmployee"));
    }
    main->ShowChildWindow(new FormEmployee);
    return FormOpenFlags()[FormFlag::FormEmployee] == 1;
}

void SetFingerprintWindowHooks(FingerprintWindowHooks hooks) {
    Hooks() = std::move(hooks);
}

void OpenFingerprintWindow(int indexEmployee) {
    if (!Hooks().open) {
        return;
    }
    Hooks().open(indexEmployee);
    if (ZelkoMain* main = MainWindow()) {
        main->SetMenuItemEnabled(QStringLiteral("MNAdminInformation"), false);
    }
}

void CheckFingerprintReader() {
    if (Hooks().checkReader) {
        Hooks().checkReader();
    }
}

} // namespace brevola
