#pragma once
// The window steps of the start-up: the main window, the modal login, the calendar menus.
#include "Startup.h"

#include <functional>

class QWidget;

namespace brevola {

class ZelkoMain;

// Shows the login modally in front of `parent`; returns only after a successful login (its
// other ends leave the program).
void RunLoginWindow(QWidget* parent);

class ShellStartupWindows final : public StartupWindows {
public:
    // `registerWindows` connects the windows of the other parts to the new main window's menus.
    explicit ShellStartupWindows(std::function<void(ZelkoMain&)> registerWindows = {});
    ~ShellStartupWindows() override;

    void ShowMainWindow() override;
    void RunLogin() override;
    void SetCalendarMenusEnabled(bool enabled) override;

    ZelkoMain* Window() const { return main_; }

private:
    std::function<void(ZelkoMain&)> registerWindows_;
    ZelkoMain* main_ = nullptr;
};

} // namespace brevola
