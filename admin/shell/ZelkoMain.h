#pragma once
// The main window: the hub of the administration program. Its menus open the windows of the
// other parts, which register themselves here; an item without a registered window stays
// disabled.
#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace brevola {

class ZelkoMain : public QMainWindow {
    Q_OBJECT

public:
    explicit ZelkoMain(QWidget* parent = nullptr);
    ~ZelkoMain() override;

    // The menu items by their names (MNExit, MNMonthCalendar, ...); nullptr for an unknown name.
    QAction* MenuItem(const QString& objectName) const;
    QMenu* Menu(const QString& objectName) const;

    // Connects a menu item to the command that opens its window and makes the item available
    // (unless another rule keeps it disabled). For the items of single-instance windows the
    // main window applies the FormOpenFlags rule itself: the opener only runs while the
    // window's entry is 0. Registering again replaces the opener.
    void RegisterWindowOpener(const QString& menuObjectName, std::function<void()> opener);
    bool HasOpener(const QString& menuObjectName) const;

    // Enabling written by other windows. An item is available when it is enabled here and has
    // its command; "&Attendance Method Setting" never is.
    void SetMenuItemEnabled(const QString& menuObjectName, bool enabled);
    bool IsMenuItemEnabled(const QString& menuObjectName) const;
    // MNMonthCalendar and MNYearAtGlance follow whether some employee is active.
    void SetCalendarMenusEnabled(bool enabled);
    // The two fingerprint windows exclude each other: their unload enables the other's item.
    void FormAdminUnloaded();       // enables MNNewFingerPrintRegistration
    void FormFingerPrintUnloaded(); // enables MNAdminInformation

    // Child windows: the area, and a helper that shows a form inside it, adding it on first
    // use. A form that unloads when closed goes with its sub-window (DeleteOnClose); a kept one
    // stays hidden in its sub-window until it is shown again.
    enum class ChildLifetime { DeleteOnClose, KeepOnClose };
    QMdiArea* MdiArea() const { return mdiArea_; }
    QMdiSubWindow* ShowChildWindow(QWidget* form, ChildLifetime lifetime = ChildLifetime::DeleteOnClose);
    // The sub-window that holds a form, or nullptr.
    QMdiSubWindow* ChildWindowOf(const QWidget* form) const;

    // The small pictures the calendar windows copy.
    QPixmap PicShift() const { return picShift_; }
    QPixmap PicDelHoliday() const { return picDelHoliday_; }
    QPixmap PicAddHoliday() const { return picAddHoliday_; }

    // Commands that need no window.
    // Asks "Are you sure to exit...?"; Yes copies the database and ends the program (never
    // returns; a copy that fails is reported and the program ends with status 1); No returns
    // false.
    bool ExitQuestion();
    void PrintSetup();
    void OpenUserManual();
    void TileHorizontal();
    void TileVertical();

    // The manual's file in the program's folder.
    static QString UserManualFile();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption);
    void AddSeparator(QMenu* menu, const QString& name);
    QMenu* AddMenu(QMenu* parentMenu, const QString& name, const QString& caption);
    void BuildMenus();
    void RunItem(const QString& name);
    void UpdateItem(const QString& name);
    void FillWindowMenu();

    QMdiArea* mdiArea_ = nullptr;
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, std::function<void()>> openers_;
    QHash<QString, bool> enabled_;
    QList<QAction*> windowListActions_;
    QPixmap picShift_;
    QPixmap picDelHoliday_;
    QPixmap picAddHoliday_;
};

// The main window of the run (MainWindow); nullptr before it is created.
ZelkoMain* MainWindow();

} // namespace brevola
