/*
 * Registers the menu openers for the shift, department, employee and fingerprint registration
 * windows on the main window. It also keeps the fingerprint hooks in a function-local static, so
 * OpenFingerprintWindow and CheckFingerprintReader reach the registration window without naming
 * it. Until RegisterMasterDataWindows has installed the hooks, both calls do nothing. The
 * registration window is held by a QPointer, so the reader check finds null once that window is
 * destroyed.
 */
#include "MasterDataWindows.h"

#include "AdminState.h"
#include "FormDepartment.h"
#include "FormEmployee.h"
#include "FormFingerPrint.h"
#include "FormShift.h"
#include "MainWindowHost.h"
#include "ReaderOwner.h"
#include "WindowHelpers.h"

#include <QPointer>

namespace brevola {

namespace {
// A function-local static exists on first use, whatever order the statics are initialised in.
FingerprintWindowHooks& Hooks() {
    static FingerprintWindowHooks hooks;
    return hooks;
}

QPointer<FormFingerPrint>& RegistrationWindow() {
    static QPointer<FormFingerPrint> window;
    return window;
}

// Loads the registration window (which opens the reader), fills it with the employee at that
// position (0 = none) and shows it.
void LoadRegistrationWindow(MainWindowHost& main, int indexEmployee) {
    auto* form = new FormFingerPrint;
    // Kept so the checkReader hook can reach this form later; the QPointer turns null when the
    // form is destroyed.
    RegistrationWindow() = form;
    // Position 0 means no employee: the window opens empty and DoFill is not called.
    if (indexEmployee > 0) {
        form->IndexEmployee = indexEmployee;
        form->DoFill();
    }
    main.ShowChildWindow(form);
}
} // namespace

void RegisterMasterDataWindows(MainWindowHost& main) {
    MainWindowHost* window = &main;
    // Single-instance windows: the main window runs these only while their entry is 0.
    main.RegisterWindowOpener(QStringLiteral("MNShift"),
                              [window] { window->ShowChildWindow(new FormShift); });
    main.RegisterWindowOpener(QStringLiteral("MNDepartmentInformation"),
                              [window] { window->ShowChildWindow(new FormDepartment); });
    main.RegisterWindowOpener(QStringLiteral("MNEmployeeInformation"),
                              [window] { window->ShowChildWindow(new FormEmployee); });

    SetFingerprintWindowHooks(
        {[window](int indexEmployee) { LoadRegistrationWindow(*window, indexEmployee); },
         [] {
             if (FormFingerPrint* form = RegistrationWindow()) {
                 form->CheckReader();
             }
         }});
    // The main window has disabled "&Admin Information" before this runs.
    main.RegisterWindowOpener(QStringLiteral("MNNewFingerPrintRegistration"), [window] {
        // When the reader may not be taken, the menu item that was disabled before this runs is
        // enabled again, because no registration window will unload to do it.
        if (!MayTakeReader(ReaderWindow::Registration)) {
            window->SetMenuItemEnabled(QStringLiteral("MNAdminInformation"), true);
            return;
        }
        LoadRegistrationWindow(*window, 0);
        CheckFingerprintReader();
    });
}

bool ReopenEmployeeWindow() {
    MainWindowHost* main = MainWindow();
    if (!main) {
        return false;
    }
    if (FormOpenFlags()[FormFlag::FormEmployee] == 1) {
        CloseChildWindow(QStringLiteral("FormEmployee"));
    }
    main->ShowChildWindow(new FormEmployee);
    // The flag is read again after ShowChildWindow, so a window that did not open gives false.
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
    if (MainWindowHost* main = MainWindow()) {
        main->SetMenuItemEnabled(QStringLiteral("MNAdminInformation"), false);
    }
}

void CheckFingerprintReader() {
    if (Hooks().checkReader) {
        Hooks().checkReader();
    }
}

} // namespace brevola
