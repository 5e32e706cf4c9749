#pragma once
// What the windows of the program's parts need from the main window: its child-window area,
// its menu items and the small pictures the calendars copy. The shell's main window implements
// it; the parts see only this.
#include <QPixmap>
#include <QString>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace brevola {

class MainWindowHost {
public:
    // A form that unloads when closed goes with its sub-window (DeleteOnClose); a kept one
    // stays hidden in its sub-window until it is shown again.
    enum class ChildLifetime { DeleteOnClose, KeepOnClose };

    // Connects a menu item to the command that opens its window and makes the item available
    // (unless another rule keeps it disabled). For the items of single-instance windows the
    // main window applies the FormOpenFlags rule itself: the opener only runs while the
    // window's entry is 0. Registering again replaces the opener.
    virtual void RegisterWindowOpener(const QString& menuObjectName, std::function<void()> opener) = 0;
    virtual void SetMenuItemEnabled(const QString& menuObjectName, bool enabled) = 0;
    // MNMonthCalendar and MNYearAtGlance follow whether some employee is active.
    virtual void SetCalendarMenusEnabled(bool enabled) = 0;
    // The two fingerprint windows exclude each other: their unload enables the other's item.
    virtual void FormAdminUnloaded() = 0;       // enables MNNewFingerPrintRegistration
    virtual void FormFingerPrintUnloaded() = 0; // enables MNAdminInformation
    // Shows the login modally in front of the main window; returns only after a successful
    // login (its other ends leave the program).
    virtual void ReturnToLogin() = 0;

    // The main window itself: the parent of the dialogs its menus open.
    virtual QWidget* Widget() = 0;
    // The child-window area, and a form shown inside it (added on first use).
    virtual QMdiArea* MdiArea() const = 0;
    virtual QMdiSubWindow* ShowChildWindow(QWidget* form, ChildLifetime lifetime) = 0;
    QMdiSubWindow* ShowChildWindow(QWidget* form) {
        return ShowChildWindow(form, ChildLifetime::DeleteOnClose);
    }

    virtual QPixmap PicShift() const = 0;
    virtual QPixmap PicDelHoliday() const = 0;
    virtual QPixmap PicAddHoliday() const = 0;

protected:
    ~MainWindowHost() = default;
};

// The main window of the run; nullptr before it is created.
MainWindowHost* MainWindow();
// Set by the main window while it lives.
void SetMainWindow(MainWindowHost* host);

} // namespace brevola
