#pragma once
// The main window: the hub of the administration program. Its menus open the windows of the
// other parts, which register themselves here; an item without a registered window stays
// disabled.
#include "MainWindowHost.h"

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

class ZelkoMain : public QMainWindow, public MainWindowHost {
    Q_OBJECT

public:
    explicit ZelkoMain(QWidget* parent = nullptr);
    ~ZelkoMain() override;

    // The menu items by their names (MNExit, MNMonthCalendar, ...); nullptr for an unknown name.
    QAction* MenuItem(const QString& objectName) const;
    QMenu* Menu(const QString& objectName) const;

    // MainWindowHost: what the other parts' windows use (described there).
    void RegisterWindowOpener(const QString& menuObjectName, std::function<void()> opener) override;

    // Enabling written by other windows. An item is available when it is enabled here and has
    // its command; "&Attendance Method Setting" never is.
    void SetMenuItemEnabled(const QString& menuObjectName, bool enabled) override;
    bool IsMenuItemEnabled(const QString& menuObjectName) const;
    void SetCalendarMenusEnabled(bool enabled) override;
    void FormAdminUnloaded() override;
    void FormFingerPrintUnloaded() override;
    void ReturnToLogin() override;

    QWidget* Widget() override { return this; }
    QMdiArea* MdiArea() const override { return mdiArea_; }
    using MainWindowHost::ShowChildWindow;
    QMdiSubWindow* ShowChildWindow(QWidget* form, ChildLifetime lifetime) override;
    // The sub-window that holds a form, or nullptr.
    QMdiSubWindow* ChildWindowOf(const QWidget* form) const;

    QPixmap PicShift() const override { return picShift_; }
    QPixmap PicDelHoliday() const override { return picDelHoliday_; }
    QPixmap PicAddHoliday() const override { return picAddHoliday_; }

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
    // F10 opens the first menu when no control of the window takes the key itself.
    void keyPressEvent(QKeyEvent* event) override;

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

} // namespace brevola
