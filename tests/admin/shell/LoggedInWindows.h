/*
 * Fixtures for tests of the administration program's main window. AdminWindowsTest creates the
 * main window, registers its windows and shows it, clearing the form-open flags before and after
 * each test. LoggedInWindowsTest adds one shift, one active employee, the mode colours and a login
 * name, then loads the program data through its own StartupWindows overrides and creates the
 * manual file. Teardown destroys the main window before the program objects and the database are
 * reset, so no window outlives the state it reads.
 */
#pragma once
// The administration program's main window with its windows registered, and the same after a login
// with one active employee.
#include "AdminStartup.h"
#include "AdminState.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "ProgramState.h"
#include "Startup.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QFile>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <memory>

namespace brevola::test {

class AdminWindowsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ResetFormOpenFlags();
        main = std::make_unique<ZelkoMain>();
        RegisterAdminWindows(*main);
        main->show();
    }
    void TearDown() override {
        main.reset();
        ResetFormOpenFlags();
        DatabaseTest::TearDown();
    }
    // Sub-windows without an inner widget are skipped, so only windows with a widget of this
    // object name are counted.
    int Children(const char* objectName) {
        int count = 0;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
            count += sub->widget() && sub->widget()->objectName() == objectName ? 1 : 0;
        }
        return count;
    }
    std::unique_ptr<ZelkoMain> main;
};

// A logged-in program with one active employee: every menu item has its window.
class LoggedInWindowsTest : public AdminWindowsTest, public StartupWindows {
protected:
    void SetUp() override {
        AdminWindowsTest::SetUp();
        db().Execute(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        EmployeeRow(QStringLiteral("E1"))
            .Id(1)
            .Shift(QStringLiteral("S1"))
            .FirstName(QStringLiteral("Ann"))
            .Status(0)
            .AddTo(db());
        SetModeColors();
        SetLoginUserName(QStringLiteral("Chief"));
        // This fixture is passed as the StartupWindows, so the overrides below are what loading
        // calls: showing the main window and running the login do nothing here.
        LoadProgramData(*this);
        // Opening for writing creates the file, empty, and a failure to open fails the setup.
        QFile manual(FolderFile(QStringLiteral("Brevola.html")));
        ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    }
    void TearDown() override {
        // The main window goes first, while the program objects it may still use exist.
        main.reset();
        ResetProgramObjects();
        AdminWindowsTest::TearDown();
    }
    void ShowMainWindow() override {}
    void RunLogin() override {}
    // Calendar menu enabling is passed through to the real main window.
    void SetCalendarMenusEnabled(bool enabled) override { main->SetCalendarMenusEnabled(enabled); }

    // The command items of a menu and its sub-menus, in menu order.
    static void CollectItems(QMenu* menu, QList<QAction*>& items) {
        // Sub-menus are walked in place, so their items keep their order among the others, and
        // separators are dropped.
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                CollectItems(action->menu(), items);
            } else if (!action->isSeparator()) {
                items << action;
            }
        }
    }
    // Keyed by the inner widget's object name; if two sub-windows share a name, the later one in
    // the list replaces the earlier.
    QMap<QString, QRect> ChildPlaces() {
        QMap<QString, QRect> places;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
            if (sub->widget()) {
                places.insert(sub->widget()->objectName(), sub->geometry());
            }
        }
        return places;
    }
};

} // namespace brevola::test
