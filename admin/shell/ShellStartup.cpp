#include "ShellStartup.h"

#include "AdminState.h"
#include "FormLogin.h"
#include "ZelkoMain.h"

namespace brevola {

ShellStartupWindows::ShellStartupWindows(std::function<void(ZelkoMain&)> registerWindows)
    : registerWindows_(std::move(registerWindows)) {}

ShellStartupWindows::~ShellStartupWindows() {
    delete main_;
}

void ShellStartupWindows::ShowMainWindow() {
    ResetFormOpenFlags();
    main_ = new ZelkoMain;
    if (registerWindows_) {
        registerWindows_(*main_);
    }
    main_->show();
}

void RunLoginWindow(QWidget* parent) {
    // The login leaves the program itself on Cancel and on the third failure; exec returns
    // only after a successful login.
    FormLogin login(parent);
    if (login.exec() != QDialog::Accepted) {
        CloseApplication(); // nothing goes on without a login
    }
}

void ShellStartupWindows::RunLogin() {
    RunLoginWindow(main_);
}

void ShellStartupWindows::SetCalendarMenusEnabled(bool enabled) {
    if (main_) {
        main_->SetCalendarMenusEnabled(enabled);
    }
}

} // namespace brevola
