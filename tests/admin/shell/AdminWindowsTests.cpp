// The other parts' windows reach the main window's menus.
#include "AdminState.h"
#include "DatabaseTest.h"
#include "EmployeeReportWindows.h"
#include "EmployeeRow.h"
#include "FakeFingerprint.h"
#include "FormCalendar.h"
#include "FormDepartment.h"
#include "FormEditPersonal.h"
#include "FormHoliday.h"
#include "FormListAdmin.h"
#include "FormListDepartment.h"
#include "FormListEmployee.h"
#include "FormListHoliday.h"
#include "FormListShift.h"
#include "LoggedInWindows.h"
#include "ModalWatchdog.h"
#include "ProgramState.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "ZelkoMain.h"
#include "frmAttendanceMethod.h"
#include "frmBackupNRestore.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace brevola::test {
namespace {

// Each settings item is triggered twice and must still give a single child window, so a second
// trigger brings the open window forward instead of making another; closing the company window and
// triggering again then shows that a closed window really unloads and can be loaded anew.
TEST_F(AdminWindowsTest, SettingsWindowsOpenOnceFromTheirItems) {
    for (const char* name : {"MNFunctionKey", "MNSecurityLevel", "MNGeneralInfo"}) {
        EXPECT_TRUE(main->IsMenuItemEnabled(name)) << name;
    }
    // The attendance-method item stays unavailable even with a logged-in administrator, while the
    // three settings items beside it are enabled.
    EXPECT_FALSE(main->IsMenuItemEnabled("MNToolAttendanceMethod"));

    const std::pair<const char*, const char*> windows[] = {{"MNFunctionKey", "frmFunctionKey"},
                                                           {"MNSecurityLevel", "frmSecurityLevel"},
                                                           {"MNGeneralInfo", "FormGeneralInfo"}};
    // Triggering the same item twice in a row is the point of the loop: if the window were built
    // on each trigger, Children would count 2 here.
    for (const auto& [item, form] : windows) {
        SCOPED_TRACE(item);
        main->MenuItem(item)->trigger();
        main->MenuItem(item)->trigger();
        EXPECT_EQ(Children(form), 1);
    }
    // Closing the company window unloads it; the item loads it again.
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
        // Only the company window is closed; the function-key and security-level windows opened in
        // the loop above stay open, so the count below checks that one kind alone.
        if (sub->widget()->objectName() == "FormGeneralInfo") {
            sub->close();
        }
    }
    // A closed sub-window may only be deleted once the deferred deletions run; flushing them here
    // makes Children see the close instead of a widget still waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Children("FormGeneralInfo"), 0);
    main->MenuItem("MNGeneralInfo")->trigger();
    EXPECT_EQ(Children("FormGeneralInfo"), 1);
}

// The accounts window opens once however often its item is triggered, holds the registration item
// disabled while it is open, and releases it on close.
TEST_F(AdminWindowsTest, AdminInformationOpensTheAccountsWindowOnceAndExcludesTheRegistration) {
    ASSERT_TRUE(main->IsMenuItemEnabled("MNAdminInformation"));
    main->MenuItem("MNAdminInformation")->trigger();
    main->MenuItem("MNAdminInformation")->trigger();
    EXPECT_EQ(Children("FormAdmin"), 1);
    // The open flag for the accounts window follows the window itself: 1 while it is open, back to
    // 0 after the close below, and never 2 for the double trigger.
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 1);
    // While the accounts window is open the fingerprint registration item is unavailable, so the
    // two windows never run together.
    EXPECT_FALSE(main->IsMenuItemEnabled("MNNewFingerPrintRegistration"));

    // Every sub-window is closed, the accounts window among them, so the flag and the registration
    // item can be checked with nothing open.
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
        sub->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Children("FormAdmin"), 0);
    // The flag is cleared by the close, not left at 1, otherwise the item would stay blocked after
    // the window is gone.
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 0);
    // The registration item is enabled again; it stays disabled until its window exists.
    main->RegisterWindowOpener("MNNewFingerPrintRegistration", [] {});
    EXPECT_TRUE(main->IsMenuItemEnabled("MNNewFingerPrintRegistration"));
    // The accounts window opens again after its close, from the same item, as a single child.
    main->MenuItem("MNAdminInformation")->trigger();
    EXPECT_EQ(Children("FormAdmin"), 1);
}

// Receives the URLs that QDesktopServices hands to it in place of starting a viewer; Q_OBJECT and
// the slot are needed because the handler is looked up by the slot's name, which is why the moc
// output is included at the end of the file.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Each URL opened, in order; the menu test only compares its length before and after a
    // command.
    QList<QUrl> urls;
public slots:
    // Its name must match the "Open" string given to QDesktopServices::setUrlHandler, or no URL
    // would reach it.
    void Open(const QUrl& url) { urls.append(url); }
};

// What the menus protect: each command brings up its window, or does what it stands for.
TEST_F(LoggedInWindowsTest, EveryMenuCommandOpensItsWindowOrDoesItsAction) {
    // Records the dialogs a command asks for, such as the printer set-up, so the test sees them
    // through dialogs.calls instead of a window waiting for the user.
    ScriptedDialogs dialogs;
    UrlRecorder opened;
    // File URLs now go to the recorder, so the user-manual command is seen as a recorded URL and
    // opens nothing outside the test; the handler is removed again at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
    // Modal windows met while a command runs, each closed once seen.
    QStringList modals;
    // A modal window started by a command runs its own event loop and would keep trigger() from
    // returning; the timer still fires inside that loop, notes the modal window and closes it, so
    // the command finishes.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&modals] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Windows without an object name are recorded by their caption, which is why the
            // expected list has entries such as "modal:Department Report" next to ones like
            // "modal:FormReportEmployee".
            modals << (modal->objectName().isEmpty() ? modal->windowTitle() : modal->objectName());
            modal->close();
        }
    });
    // Started before any command so that it is already running when the first modal loop begins.
    closer.start();

    // What each command is seen to do: its window inside the main window ("child:"), its modal
    // window ("modal:", by name or caption), a message, the printer set-up, the manual opened, or
    // the open windows arranged.
    const std::map<QString, QString> expected{
        // No reader here: the registration window says so and unloads.
        {"MNNewFingerPrintRegistration", "message:Can not open qel Fingerprint Device"},
        {"MNPrint", "dialog"},
        {"MNExit", "message:Are you sure to exit...?"}, // answered No
        {"MNEmployeeInformation", "child:FormEmployee"},
        {"MNMonthCalendar", "child:FormPersonalCalendar"},
        {"MNYearAtGlance", "child:FormYearAtGlance"},
        {"MNAdminInformation", "child:FormAdmin"},
        {"MNStatusSetting", "child:FormStatus"},
        {"MNShift", "child:FormShift"},
        {"MNDepartmentInformation", "child:FormDepartment"},
        {"MNHolidayInformation", "child:FormHoliday"},
        {"MNEditedLog", "child:frmEditTimeLog"},
        {"MNFunctionKey", "child:frmFunctionKey"},
        {"MNSecurityLevel", "child:frmSecurityLevel"},
        {"MNGeneralInfo", "child:FormGeneralInfo"},
        {"MNCopyFileLogTo", "child:frmCopyFileTo"},
        {"MNReport2Excel", "modal:FormReportEmployeeToExcel"},
        {"MNReportEmployee", "modal:FormReportEmployee"},
        {"MNReportDepartment", "modal:Department Report"},
        {"MNReportShift", "modal:Shift Report"},
        {"MNReportCompanyHoliday", "modal:Company Holiday Report"},
        {"MNReportEmployeeBirthDate", "modal:Employee Birthdate"},
        {"MNReportAnniversary", "modal:Employee Anniversary"},
        {"MNReportEmployeeDetail", "modal:FormReportEmployeeDetails"},
        {"MNReportBreakTime", "modal:FormReportBreakTime"},
        {"MNReportStatistic", "modal:FormReportStatistic"},
        {"MNReportRekapitulasi", "modal:FormReportEmployeeRekapitulasi"},
        {"MNReportLog", "modal:FormReportEmployeeLog"},
        {"MNReportAttendanceLog", "child:FormReportAttendanceLog"},
        {"MNUtilitiesRefreshLogData", "modal:frmRefreshLogData"},
        {"MNDBCompactandRepair", "message:Compact and Repair Database was successed"},
        {"MNUtilitiesDatabaseBackup", "modal:frmBackupNRestore"},
        {"MNUtilitiesRestoreDatabase", "modal:frmBackupNRestore"},
        {"MNCascade", "arranged"},
        {"MNTileHorizontal", "arranged"},
        {"MNTileVertical", "arranged"},
        {"MNHelpAbout", "modal:frmHelpAbout"},
        {"MNUserManual", "url"},
    };

    // Names of the menu items that were found and checked, compared in size with the expected list
    // at the end.
    std::set<QString> checked;
    QList<QAction*> items;
    // Every top-level entry of the menu bar must carry a menu; its items are gathered into one
    // list, which is then walked in menu order.
    for (QAction* top : main->menuBar()->actions()) {
        ASSERT_NE(top->menu(), nullptr);
        CollectItems(top->menu(), items);
    }
    // An empty list would make the loop below check nothing and pass, so at least one item is
    // required.
    ASSERT_FALSE(items.isEmpty());
    for (QAction* item : items) {
        const QString name = item->objectName();
        SCOPED_TRACE(name.toStdString());
        // The attendance-method item is the one item not triggered: it is only checked to be
        // disabled and is left out of the expected list.
        if (name == QStringLiteral("MNToolAttendanceMethod")) {
            EXPECT_FALSE(main->IsMenuItemEnabled(name)); // never available
            continue;
        }
        // Every other item has to be enabled for the logged-in administrator before it is
        // triggered.
        ASSERT_TRUE(main->IsMenuItemEnabled(name));
        // Snapshots taken before the command: the child windows with their places, the counts of
        // messages, dialogs and URLs. Only what differs after the trigger is credited to this
        // command, since windows opened by earlier commands stay open.
        const QMap<QString, QRect> placesBefore = ChildPlaces();
        const std::size_t messagesBefore = prompt.messages.size();
        const std::size_t dialogsBefore = dialogs.calls.size();
        const qsizetype urlsBefore = opened.urls.size();
        // Cleared so that only the modal windows closed during this command are listed.
        modals.clear();
        item->trigger();
        // Queued work runs first, then the deferred deletions, so a window that unloads itself at
        // once, like the registration window without a reader, is gone before the snapshot after.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QStringList happened;
        const QMap<QString, QRect> placesAfter = ChildPlaces();
        // A window name that was not there before counts as a new child; a known name whose
        // rectangle changed counts as "arranged", which is how the cascade and tile commands are
        // seen moving the windows earlier commands left open.
        for (auto it = placesAfter.cbegin(); it != placesAfter.cend(); ++it) {
            if (!placesBefore.contains(it.key())) {
                happened << QStringLiteral("child:") + it.key();
            } else if (placesBefore.value(it.key()) != it.value()) {
                happened << QStringLiteral("arranged");
            }
        }
        for (const QString& modal : modals) {
            happened << QStringLiteral("modal:") + modal;
        }
        // Only the messages added since the snapshot are taken, e.g. with 3 messages before and 4
        // after, just prompt.messages[3] is listed.
        for (std::size_t k = messagesBefore; k < prompt.messages.size(); ++k) {
            happened << QStringLiteral("message:") + prompt.messages[k].text;
        }
        // Any growth in the dialog calls counts as the printer set-up having been asked for.
        if (dialogs.calls.size() > dialogsBefore) {
            happened << QStringLiteral("dialog");
        }
        if (opened.urls.size() > urlsBefore) {
            happened << QStringLiteral("url");
        }
        // A command missing from the list stops the test, so a new menu item cannot pass
        // unchecked.
        const auto want = expected.find(name);
        ASSERT_NE(want, expected.end()) << "a command this test does not know";
        // The command may do several things; it passes if what it was expected to do is among
        // them, and the failure lists everything seen.
        EXPECT_TRUE(happened.contains(want->second)) << happened.join(QStringLiteral(", ")).toStdString();
        checked.insert(name);
    }
    // Checked names are a subset of the list's keys, because of the assertion above; equal sizes
    // therefore mean every command on the list was found on some menu.
    EXPECT_EQ(checked.size(), expected.size()) << "every command of the list is on a menu";
    // The file handler is removed so later tests open URLs the normal way again.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// The control of a window that a key press reaches: the one with the focus in it, else its first
// control that takes the focus, else the window itself.
QWidget* KeyTarget(QWidget& window) {
    // The window's focus widget is the child that last had the focus in it, which is where a key
    // press would go first.
    if (QWidget* focused = window.focusWidget()) {
        return focused;
    }
    // The focus chain is circular, so the walk stops on coming back to the window; only the
    // window's own descendants that are shown, enabled and reachable by Tab are taken.
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (window.isAncestorOf(w) && w->isVisibleTo(&window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            return w;
        }
    }
    // With no such control the key goes to the window itself, e.g. for a window made only of
    // labels.
    return &window;
}

// Types the text into the control one key press a character, as the keyboard does.
void Type(QWidget* control, const QString& text) {
    // Each character is sent as a key code and its text: for 'b' the code is Qt::Key_B, the
    // upper-case code Qt uses for letters, and the text is "b".
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        // sendEvent delivers at once to the given control whether or not it has the focus; no key
        // release is sent.
        QApplication::sendEvent(control, &press);
    }
}

// A single Escape press delivered straight to the control, the way a shortcut or a dialog would
// receive it.
void PressEscape(QWidget* control) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
}

// The first text box of a window, in its tab order, that the user can type into; none when no box
// is open yet.
QLineEdit* FirstOpenTextBox(QWidget& window) {
    // The walk follows the tab order from the window and stops when the chain returns to it; boxes
    // that are disabled or read-only, such as those locked until Add is pressed, are skipped.
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        auto* box = qobject_cast<QLineEdit*>(w);
        if (box && window.isAncestorOf(box) && box->isVisibleTo(&window) && box->isEnabled() &&
            !box->isReadOnly()) {
            return box;
        }
    }
    return nullptr;
}

// Escape closes no window of the main window: each stays open with what was typed in it. Only a
// dialog that ends by itself (the closing report's Escape or Cancel) takes its sub-window with it,
// so no empty frame stays; the close box closes every window whole, and its menu item opens it
// again.
TEST_F(LoggedInWindowsTest, EscapeKeepsEveryEditorOpenAndAClosedWindowLeavesNoFrame) {
    // With the fake reader present the registration window does not unload at once, so it can be
    // tested like the others.
    test::FakeFingerprint reader; // the registration window stays open with a reader
    // Builds an opener for a menu item; the assertion inside a void lambda fails the case if the
    // item is disabled.
    const auto item = [this](const char* name) {
        return [this, name] {
            ASSERT_TRUE(main->IsMenuItemEnabled(name)) << name;
            main->MenuItem(name)->trigger();
        };
    };
    // A window's object name and how to open it.
    struct Kind {
        const char* window;
        std::function<void()> open;
    };
    const Kind kinds[] = {
        {"FormEmployee", item("MNEmployeeInformation")},
        {"FormPersonalCalendar", item("MNMonthCalendar")},
        {"FormYearAtGlance", item("MNYearAtGlance")},
        {"FormAdmin", item("MNAdminInformation")},
        {"FormFingerPrint", item("MNNewFingerPrintRegistration")},
        {"FormStatus", item("MNStatusSetting")},
        {"FormShift", item("MNShift")},
        {"FormDepartment", item("MNDepartmentInformation")},
        {"FormHoliday", item("MNHolidayInformation")},
        {"frmEditTimeLog", item("MNEditedLog")},
        {"frmFunctionKey", item("MNFunctionKey")},
        {"frmSecurityLevel", item("MNSecurityLevel")},
        {"FormGeneralInfo", item("MNGeneralInfo")},
        {"frmCopyFileTo", item("MNCopyFileLogTo")},
        {"FormReportAttendanceLog", item("MNReportAttendanceLog")},
        // Its menu item is never available; the window is shown the way the others are.
        {"frmAttendanceMethod", [this] { main->ShowChildWindow(new frmAttendanceMethod); }},
    };
    // dialogs counts the cases that reached a dialog's own Cancel; typedIn counts the Escape cases
    // whose box kept the typed 7.
    int dialogs = 0;
    int typedIn = 0;
    enum class Way { Escape, CloseBox, DialogCancel };
    for (const Kind& kind : kinds) {
        // Every window is tried three ways, each starting with an empty area and ending with the
        // area emptied again.
        for (const Way way : {Way::Escape, Way::CloseBox, Way::DialogCancel}) {
            SCOPED_TRACE(std::string(kind.window) + (way == Way::Escape     ? ", Escape"
                                                     : way == Way::CloseBox ? ", close box"
                                                                            : ", its own Cancel"));
            // Opened anew for each way, since the previous way closed it.
            kind.open();
            QCoreApplication::processEvents();
            // The area is emptied at the end of each case, so exactly one sub-window is expected
            // here.
            ASSERT_EQ(Children(kind.window), 1) << "the window opens from its item";
            ASSERT_EQ(main->MdiArea()->subWindowList().size(), 1);
            QMdiSubWindow* sub = main->MdiArea()->subWindowList().first();
            // A guarded pointer, because Escape or a close may delete the window; it then reads
            // null instead of dangling.
            QPointer<QWidget> window = sub->widget();
            auto* dialog = qobject_cast<QDialog*>(window.data());
            // Windows that are not dialogs have no Cancel of their own, so that way is skipped for
            // them after closing the window opened for it.
            if (way == Way::DialogCancel && !dialog) {
                main->MdiArea()->closeAllSubWindows(); // only a dialog has a Cancel of its own
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                continue;
            }
            QPointer<QLineEdit> box;
            QString typed;
            bool staysOpen = false;
            switch (way) {
            case Way::Escape: {
                // Under Escape only a dialog is expected to end; every other window must stay
                // open.
                staysOpen = !dialog;
                box = FirstOpenTextBox(*window);
                // Some boxes may refuse a 7, for instance one limited by a mask; typed records
                // what the box really holds, and only a box that shows the 7 counts in typedIn.
                if (box) {
                    box->setFocus();
                    Type(box, QStringLiteral("7"));
                    typed = box->text();
                    typedIn += typed.contains(QLatin1Char('7')) ? 1 : 0;
                }
                // Escape goes to the control a real key press would reach, named in the trace in
                // case the window closes.
                QWidget* target = KeyTarget(*window);
                SCOPED_TRACE("Escape pressed in " + target->objectName().toStdString() + " (" +
                             target->metaObject()->className() + ")");
                PressEscape(target);
                break;
            }
            case Way::CloseBox:
                // The close box path: the sub-window is closed and no frame may be left behind.
                sub->close();
                break;
            case Way::DialogCancel:
                ++dialogs;
                // Rejecting the dialog is the same as its Cancel: the dialog ends and its
                // sub-window must go with it.
                dialog->reject();
                break;
            }
            // Events first, then deferred deletions, so both a closed window and its frame are
            // really gone before the counts.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (staysOpen) {
                EXPECT_EQ(Children(kind.window), 1) << "Escape closed the window";
                // Both the window and its sub-window frame must still be shown, not just present
                // in the list.
                if (window) {
                    EXPECT_TRUE(window->isVisible() && window->parentWidget()->isVisible());
                }
                // The text typed before Escape must still be in the box.
                if (box) {
                    EXPECT_EQ(box->text(), typed) << "what was typed is kept";
                }
            } else {
                // An empty sub-window list shows that the frame went with the window, with no
                // empty frame left.
                EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty()) << "a frame stays in the main window";
                EXPECT_EQ(Children(kind.window), 0);
            }
            // Whatever was left is closed, so the next case starts with an empty area.
            main->MdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Only one of the kinds opens as a QDialog, so exactly one DialogCancel case runs.
    EXPECT_EQ(dialogs, 1) << "the closing report is the one dialog among them";
    // At least one window accepted the typed 7, so the kept-text check ran at least once.
    EXPECT_GT(typedIn, 0) << "text was typed into some window";
}

// A new employee's first name and a new holiday year, typed and then Escape: the window stays
// open with the text, ready to be saved.
TEST_F(LoggedInWindowsTest, EscapeKeepsANewRecordBeingTyped) {
    // Each case names the item that opens the window, the box of a new record and the text typed
    // into it.
    const struct {
        const char* item;
        const char* window;
        const char* box;
        const char* text;
    } cases[] = {{"MNEmployeeInformation", "FormEmployee", "TxtEmployeeFirstName", "Bea"},
                 {"MNHolidayInformation", "FormHoliday", "TxtYear", "2031"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        main->MenuItem(c.item)->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(Children(c.window), 1);
        QPointer<QWidget> window = main->MdiArea()->subWindowList().first()->widget();
        // Add starts a new record, which unlocks the boxes; without it the box would still be
        // disabled.
        window->findChild<QPushButton*>(QStringLiteral("CmdAdd"))->click();
        QPointer<QLineEdit> box = window->findChild<QLineEdit*>(QString::fromLatin1(c.box));
        // The guarded pointer stays valid only while the window exists; the box must also be
        // enabled for typing.
        ASSERT_TRUE(box && box->isEnabled());
        box->setFocus();
        Type(box, QString::fromLatin1(c.text));
        ASSERT_EQ(box->text(), QLatin1String(c.text));
        // Escape is sent to the box itself, the control holding the half-typed record.
        PressEscape(box);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Children(c.window), 1) << "Escape closed the window";
        // If the window was deleted the pointer is null and the count above has already failed.
        if (box) {
            EXPECT_EQ(box->text(), QLatin1String(c.text));
            EXPECT_TRUE(window->isVisible());
        }
        // Each case starts with an empty area.
        main->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ctrl+F4 closes the active child window as its close box does, and no other, wherever the keys are:
// in one of its controls, on its frame, or with no control holding them; with several windows open
// each press closes the next one that is active. Ctrl+W, the platform's other key for it, does the
// same.
TEST_F(LoggedInWindowsTest, CtrlF4ClosesTheActiveChildWindow) {
    // Eight windows are open at once, so the closing order follows the activation history through
    // several presses.
    const char* const items[] = {"MNEmployeeInformation", "MNEditedLog",    "MNShift",
                                 "MNFunctionKey",         "MNGeneralInfo",  "MNReportAttendanceLog",
                                 "MNHolidayInformation",  "MNCopyFileLogTo"};
    // The number of windows, counted down by one on each press below.
    const int count = static_cast<int>(std::size(items));
    enum Keys { InAControl, OnTheFrame, NoControl };
    // Both shortcuts run the whole sequence, each starting from all eight windows open.
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_F4, Qt::CTRL | Qt::Key_W}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        // Each window opened becomes the active one, so the last item is active at the start.
        for (const char* item : items) {
            main->MenuItem(item)->trigger();
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(main->MdiArea()->subWindowList().size(), count);
        // Shortcuts only work when the main window is the active window.
        QApplication::setActiveWindow(main.get());
        // One press per window: open goes from 8 down to 1, and the area loses one window each
        // time.
        for (int open = count; open > 0; --open) {
            QMdiSubWindow* active = main->MdiArea()->activeSubWindow();
            ASSERT_NE(active, nullptr);
            const QString name = active->widget()->objectName();
            // The remainder picks where the keys are: 8 gives 2 (no control), 7 gives 1 (the
            // frame), 6 gives 0 (a control of the window), and so on round.
            const Keys keys = static_cast<Keys>(open % 3);
            switch (keys) {
            case InAControl:
                KeyTarget(*active->widget())->setFocus(Qt::OtherFocusReason);
                break;
            case OnTheFrame:
                active->setFocus(Qt::OtherFocusReason);
                break;
            case NoControl:
                // Removing the focus leaves the keys with no control at all.
                if (QWidget* focused = QApplication::focusWidget()) {
                    focused->clearFocus();
                }
                break;
            }
            // With nothing focused the keys are sent to the main window, as they would reach it.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
            SCOPED_TRACE(name.toStdString() + ", the keys in " + target->objectName().toStdString() + " (" +
                         target->metaObject()->className() + ")");
            // A whole click, press and release, is sent with the combination's modifiers.
            QTest::keyClick(target, key.key(), key.keyboardModifiers());
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The window that was active is gone, found by its object name, which differs for each
            // of the eight.
            EXPECT_EQ(Children(name.toLatin1().constData()), 0) << "the active window stays open";
            // Exactly one window closed, no other with it.
            ASSERT_EQ(main->MdiArea()->subWindowList().size(), open - 1) << "the windows left open";
        }
    }
}

// The control that has the keys, by name, for the traces.
std::string FocusName() {
    // The focused widget's object name, or "nothing" if no control has the focus.
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName().toStdString() : std::string("nothing");
}

// Every multi-line box of every window: Return types a new line in it, Tab goes on to the next
// control and types nothing, Shift+Tab comes back.
TEST_F(LoggedInWindowsTest, TabLeavesEveryMultiLineBox) {
    struct Case {
        // A null item marks the personal calendar's editor, which is shown as a window of its own
        // instead of from a menu.
        const char* item; // the menu item of its window; none: the personal calendar's editor
        const char* box;
        const char* next; // the control Tab goes on to
    };
    const Case cases[] = {
        {"MNEmployeeInformation", "TxtEmployeeAddress", "TxtEmployeeCity"},
        {"MNEmployeeInformation", "TxtEmployeeNotes", "TxtDepartmentCode"},
        {"MNEmployeeInformation", "TxtDepartmentDescription", "TxtShiftCode"},
        {"MNDepartmentInformation", "TxtDepartmentDescription", "TxtShiftCode"},
        {nullptr, "TxtReason", "CmdOK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Owns that editor, which is deleted at the end of each case.
        std::unique_ptr<FormEditPersonal> editor;
        QWidget* window = nullptr;
        if (c.item) {
            main->MenuItem(c.item)->trigger();
            QCoreApplication::processEvents();
            window = main->MdiArea()->activeSubWindow()->widget();
            // Add unlocks the boxes, so they can take the focus.
            window->findChild<QPushButton*>(QStringLiteral("CmdAdd"))->click(); // the boxes open
            // Focus only reaches widgets of the active window; without this the focus check below
            // would fail.
            QApplication::setActiveWindow(main.get());
        } else {
            editor = std::make_unique<FormEditPersonal>();
            editor->show();
            window = editor.get();
            QApplication::setActiveWindow(editor.get());
        }
        auto* box = window->findChild<QPlainTextEdit*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), box);
        // A read-only box is only checked for the Tab keys; typing is checked in boxes that allow
        // it.
        const bool typing = !box->isReadOnly();
        // "ab", Return and "c" give "ab\nc" in an editable box: Return must stay a new line while
        // Tab leaves the box.
        QTest::keyClicks(box, QStringLiteral("ab"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("c"));
        const QString typed = box->toPlainText();
        if (typing) {
            EXPECT_EQ(typed, QStringLiteral("ab\nc")) << "Return types a new line";
        }
        // A multi-line box takes Tab as text by default; here Tab must move the focus on and leave
        // the text as it was.
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(FocusName(), c.next);
        EXPECT_EQ(box->toPlainText(), typed) << "Tab typed into the box";
        // Shift+Tab is sent as Backtab with Shift, the way the keyboard delivers it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(FocusName(), c.box) << "Shift+Tab goes back to the box";
        // Only the child windows are closed here; the editor is deleted when its pointer goes out
        // of scope.
        main->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Employee Information is walked by Tab alone from its first box to Save, past the address and the
// department and shift choosers.
TEST_F(LoggedInWindowsTest, TabAloneWalksEmployeeInformationFromItsFirstBoxToSave) {
    // The employee window is opened and Add pressed, so its boxes take the focus.
    main->MenuItem("MNEmployeeInformation")->trigger();
    QCoreApplication::processEvents();
    QWidget* window = main->MdiArea()->activeSubWindow()->widget();
    window->findChild<QPushButton*>(QStringLiteral("CmdAdd"))->click();
    QApplication::setActiveWindow(main.get());
    // The walk starts at the employee code box.
    window->findChild<QLineEdit*>(QStringLiteral("txtEmployeeCode"))->setFocus(Qt::OtherFocusReason);
    QStringList reached;
    // At most 60 presses, stopping once Save is reached; the limit ends the loop if Tab goes round
    // without ever reaching Save.
    for (int press = 0; press < 60 && !reached.contains(QStringLiteral("CmdSave")); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    // The controls that must be passed on the way, the address box and the department and shift
    // choosers among them.
    for (const char* control : {"TxtEmployeeAddress", "TxtEmployeeCity", "TxtEmployeeCountry",
                                "CmdDepartmentCode", "CmdFindKode", "CmdSave"}) {
        EXPECT_TRUE(reached.contains(QString::fromLatin1(control)))
            << control << " not reached; reached: " << reached.join(QStringLiteral(", ")).toStdString();
    }
}

// Closing the active child window, by Ctrl+F4 or by its close box, activates the one that was active
// before it, however the windows were opened.
TEST_F(LoggedInWindowsTest, ClosingAChildWindowActivatesTheOneActiveBeforeIt) {
    // Windows are numbered by opening order: 0 shift, 1 department, 2 employee.
    struct Case {
        const char* name;
        // Each close must activate the window that was active before the one just closed.
        std::vector<int> activated; // windows made active after the three opened, by opening number
        std::vector<int> after;     // the active window after each close
    };
    // "the first one last": after opening, 2 is active; activating 2 then 0 leaves 0 active, so
    // closing it activates 2, and closing 2 activates 1.
    const Case cases[] = {
        {"as opened", {}, {1, 0}},
        {"the first one last", {2, 0}, {2, 1}},
        {"back and forth", {0, 1, 2}, {1, 0}},
        {"the middle one last", {0, 2, 1}, {2, 0}},
    };
    // Three windows, opened in this order, give the numbers used by the cases.
    const char* const items[] = {"MNShift", "MNDepartmentInformation", "MNEmployeeInformation"};
    // The same cases are run with Ctrl+F4 and with the close box.
    for (const bool byKeys : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byKeys ? ", Ctrl+F4" : ", close box"));
            QList<QMdiSubWindow*> opened;
            for (const char* item : items) {
                main->MenuItem(item)->trigger();
                QCoreApplication::processEvents();
                // The window just opened is the active one, so its sub-window is stored under its
                // opening number.
                opened << main->MdiArea()->activeSubWindow();
            }
            // Shortcuts and activation need the main window to be the active window.
            QApplication::setActiveWindow(main.get());
            // The windows are made active in the case's order, building the history the closes
            // follow.
            for (const int window : c.activated) {
                main->MdiArea()->setActiveSubWindow(opened[window]);
                QCoreApplication::processEvents();
            }
            for (const int expected : c.after) {
                QMdiSubWindow* active = main->MdiArea()->activeSubWindow();
                ASSERT_NE(active, nullptr);
                if (byKeys) {
                    // Ctrl+F4 goes to the control a real key press would reach in the active
                    // window.
                    QTest::keyClick(KeyTarget(*active->widget()), Qt::Key_F4, Qt::ControlModifier);
                } else {
                    active->close();
                }
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // The window now active must be the one named by the case.
                EXPECT_EQ(main->MdiArea()->activeSubWindow(), opened[expected])
                    << "expected " << items[expected];
            }
            // The window left over is closed so the next case starts empty.
            main->MdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// With a combo's list open, the keys that close a child window or switch to another one close the
// list only, the window it belongs to staying open and active; pressed again, with the list closed,
// they close the window or switch to the other one.
TEST_F(LoggedInWindowsTest, WindowKeysWithAComboListOpenCloseTheListOnly) {
    // Pairs of the menu item of a window and the combo in it whose list is opened.
    const std::pair<const char*, const char*> combos[] = {{"MNEmployeeInformation", "TxtEmployeeGender"},
                                                          {"MNEmployeeInformation", "TxtEmployeeCountry"},
                                                          {"MNEditedLog", "cboMonth"},
                                                          {"MNShift", "ComboBeginHour"},
                                                          {"MNHolidayInformation", "ComboMonth"}};
    struct Key {
        QKeyCombination key;
        // true for the keys that close a window, false for those that switch to the other window.
        bool closes; // else it switches to the other window
    };
    // Ctrl+Tab and Ctrl+Shift+Tab switch windows; Ctrl+Shift+Tab is sent as Backtab.
    const Key keys[] = {{Qt::CTRL | Qt::Key_F4, true},
                        {Qt::CTRL | Qt::Key_W, true},
                        {Qt::CTRL | Qt::Key_Tab, false},
                        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, false}};
    // Sends the keys, then lets events and deferred deletions run, so closes and switches have
    // taken effect before the checks.
    const auto press = [](QWidget* target, QKeyCombination key) {
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        QTest::keyRelease(target, Qt::Key_Control); // the window switch is made as Ctrl comes up
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const Key& k : keys) {
        for (const auto& [item, name] : combos) {
            SCOPED_TRACE(std::string(name) + ", " + QKeySequence(k.key).toString().toStdString());
            // A second window, so that a switch has somewhere to go and a close can be told from
            // closing both.
            main->MenuItem("MNMonthCalendar")->trigger(); // the window behind it
            main->MenuItem(item)->trigger();
            QCoreApplication::processEvents();
            QApplication::setActiveWindow(main.get());
            // The combo's window, opened last and active.
            QMdiSubWindow* active = main->MdiArea()->activeSubWindow();
            // The lambda is called at once, so a failed assertion leaves only this case and the
            // cleanup below still runs.
            [&] {
                QPointer<QComboBox> combo =
                    active->widget()->findChild<QComboBox*>(QString::fromLatin1(name));
                ASSERT_TRUE(combo && combo->isVisible() && combo->isEnabled());
                combo->setFocus(Qt::OtherFocusReason);
                // The list opens as a popup; activePopupWidget confirms it is open before the keys
                // are sent.
                combo->showPopup();
                QCoreApplication::processEvents();
                ASSERT_NE(QApplication::activePopupWidget(), nullptr);
                // The keys go to the control that has them while the list is open.
                press(QApplication::focusWidget(), k.key);
                // The list must be closed by the keys.
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stays open";
                // Both windows must still be there.
                ASSERT_EQ(main->MdiArea()->subWindowList().size(), 2) << "a window closed with the list";
                EXPECT_EQ(main->MdiArea()->activeSubWindow(), active) << "another window became active";
                // The combo, and its window, must still exist.
                ASSERT_TRUE(combo);
                // A list still open after a failure is closed, so the second press starts with the
                // list closed.
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    popup->close();
                }
                combo->setFocus(Qt::OtherFocusReason);
                // With the list closed the same keys must now act on the window.
                press(combo, k.key);
                if (k.closes) {
                    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1) << "the keys closed no window";
                } else {
                    // A switch keeps both windows and makes the other one active.
                    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 2);
                    EXPECT_NE(main->MdiArea()->activeSubWindow(), active) << "the keys switched to no window";
                }
            }();
            // Each case starts empty.
            main->MdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Return and the keypad's Enter on a focused button press it, in the windows inside the main window,
// the report dialogs and the pick-lists alike; a disabled button is not pressed, and Return in a
// one-line box presses no button but a dialog's default one.
TEST_F(LoggedInWindowsTest, ReturnPressesTheFocusedButtonInEveryWindow) {
    // A caller for the pick-list that records the row position it is given; chosen starts at 0, so
    // the final check needs a position above zero.
    struct Picked : PickListCaller {
        void SetPickedIndex(PickKind, int position) override { chosen = position; }
        int chosen = 0;
    } caller;
    struct Case {
        const char* name;
        // Returns the window, already shown and active, whose buttons the case presses.
        std::function<QWidget*()> open; // the window, shown and active
        const char* button;
        const char* box;        // a one-line box of the window; none: it has none
        // null when Return in the box must press nothing.
        const char* boxPresses; // the dialog's default button, which Return in the box presses
    };
    // Holds a window the case shows by itself; reset after each case so it is deleted.
    std::unique_ptr<QWidget> own; // a window the case shows by itself
    // Opener for a child window: the item is triggered and, when given, a first button such as Add
    // is pressed so the controls to test are enabled.
    const auto child = [this](const char* item, const char* first) {
        return [this, item, first]() -> QWidget* {
            main->MenuItem(item)->trigger();
            QCoreApplication::processEvents();
            QWidget* window = main->MdiArea()->activeSubWindow()->widget();
            if (first) {
                window->findChild<QPushButton*>(QString::fromLatin1(first))->click();
            }
            QApplication::setActiveWindow(main.get());
            return window;
        };
    };
    // Opener for a window of its own: it is made, owned by own, shown and made the active window.
    const auto alone = [&own](std::function<QWidget*()> make) {
        return [&own, make]() -> QWidget* {
            own.reset(make());
            own->show();
            QApplication::setActiveWindow(own.get());
            return own.get();
        };
    };
    const Case cases[] = {
        {"Shift Setting, Add New Shift", child("MNShift", nullptr), "CmdAdd", "TxtShiftCode", nullptr},
        {"Shift Setting, Save", child("MNShift", "CmdAdd"), "CmdSave", "TxtShiftName", nullptr},
        {"General Setup, Save", child("MNGeneralInfo", nullptr), "BtnSave", "TxtCompanyName", nullptr},
        {"Employee Information, Save", child("MNEmployeeInformation", "CmdAdd"), "CmdSave", "txtEmployeeCode",
         nullptr},
        {"Employee Recapitulation Report, Refresh List",
         alone([] { return new FormReportEmployeeRekapitulasi; }), "CmdRefresh", "txtBeginPeriod", nullptr},
        {"Employee Recapitulation Report, Print", alone([] { return new FormReportEmployeeRekapitulasi; }),
         "CmdPrint(0)", nullptr, nullptr},
        {"List of Employees, Choose Employee", alone([&caller] {
             // The grid is arranged and the caller set, so Choose Employee has a row to choose and
             // a caller to tell it to.
             auto* list = new FormListEmployee;
             list->ArrangeGrid();
             list->SetCaller(&caller);
             return list;
         }),
         "CmdPilih", nullptr, nullptr},
        {"Restore Database", alone([] {
             auto* dialog = new frmBackupNRestore;
             // The backup dialog is set to restore, the mode whose default button the case
             // expects.
             dialog->SetRestoreMode();
             return dialog;
         }),
         "cmdBackupNRestore", "txtBackupNRestoreYear", "cmdBackupNRestore"},
    };
    // Return and the keypad's Enter, which comes with the keypad modifier; every case runs with
    // both.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Return), Qt::KeypadModifier | Qt::Key_Enter}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + QKeySequence(key).toString().toStdString());
            // Made for each case, so the preview a print shows is recorded instead of opened.
            ScriptedDialogs dialogs; // a print shows its preview here
            // The lambda is called at once, so a failed assertion leaves only this case and the
            // cleanup after it still runs.
            [&] {
                QWidget* window = c.open();
                QStringList pressed;
                // Each button's click appends its name; the window is the context, so the
                // connections go with the window.
                for (QPushButton* each : window->findChildren<QPushButton*>()) {
                    QObject::connect(each, &QPushButton::clicked, window,
                                     [&pressed, each] { pressed << each->objectName(); });
                }
                // pressed is cleared before each key, so only the buttons pressed by this key are
                // listed.
                const auto press = [&](QWidget* control) {
                    pressed.clear();
                    QTest::keyClick(control, key.key(), key.keyboardModifiers());
                    QCoreApplication::processEvents();
                };
                // Return in a one-line box presses no button, except in the restore dialog, where
                // it presses that dialog's default button.
                if (c.box) {
                    auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(c.box));
                    ASSERT_TRUE(box && box->isEnabled());
                    box->setFocus(Qt::OtherFocusReason);
                    ASSERT_EQ(QApplication::focusWidget(), box);
                    press(box);
                    EXPECT_EQ(pressed,
                              c.boxPresses ? QStringList{QString::fromLatin1(c.boxPresses)} : QStringList())
                        << "Return in a one-line box";
                }
                auto* button = window->findChild<QPushButton*>(QString::fromLatin1(c.button));
                ASSERT_TRUE(button && button->isEnabled());
                button->setFocus(Qt::OtherFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), button);
                // The disabled button gets the key sent straight to it and must not be pressed.
                button->setEnabled(false);
                press(button);
                EXPECT_EQ(pressed, QStringList()) << "a disabled button";
                // Enabled again and focused again, since disabling a focused widget can move the
                // focus away.
                button->setEnabled(true);
                button->setFocus(Qt::OtherFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), button);
                press(button);
                // The focused, enabled button is pressed, and it alone.
                EXPECT_EQ(pressed, QStringList{QString::fromLatin1(c.button)});
            }();
            // Deletes a window shown by itself; child windows are closed just below.
            own.reset();
            main->MdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // At least one Choose Employee press passed a position above zero to the caller.
    EXPECT_GT(caller.chosen, 0) << "Choose Employee chose the list's row";
}

// The control that has the keys is the view or one of its parts.
bool KeysIn(const QWidget* view) {
    // The focused widget may be a part of the view, such as a cell editor, so descendants count as
    // well.
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == view || view->isAncestorOf(focused));
}

// Falls back to the class name for views without an object name.
std::string ViewName(const QWidget* view) {
    return view->objectName().isEmpty() ? view->metaObject()->className() : view->objectName().toStdString();
}

// Every grid and list of the window that Tab can reach: Tab and Shift+Tab leave it as they leave any
// other control, its current cell kept; the arrows walk its cells. Returns the views checked.
QStringList CheckViewKeys(QWidget& window) {
    QStringList checked;
    // findChildren also finds views nested in other widgets; views hidden, disabled or unreachable
    // by Tab are skipped.
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->isEnabled() || !(view->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        SCOPED_TRACE(ViewName(view));
        view->setFocus(Qt::OtherFocusReason);
        // The focus may land in a part of the view; only no focus at all inside the view is a
        // failure.
        if (!KeysIn(view)) {
            ADD_FAILURE() << "the view takes no focus";
            continue;
        }
        // The arrows are tried in turn until the current cell moves: a view on its last cell may
        // not move down or right, but does move up or left.
        const QModelIndex before = view->currentIndex();
        bool walked = false;
        for (const Qt::Key arrow : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
            QTest::keyClick(view, arrow);
            if (view->currentIndex() != before) {
                walked = true;
                break;
            }
        }
        // Cells to walk to: those of the rows shown.
        const QAbstractItemModel* cells = view->model();
        const auto* table = qobject_cast<const QTableView*>(view);
        int shownRows = 0;
        // Rows hidden in a table view are not counted; for other views every row counts.
        for (int row = 0; cells && row < cells->rowCount(); ++row) {
            shownRows += table && table->isRowHidden(row) ? 0 : 1;
        }
        // Walking is required only with more than one cell: 1 row of 1 column gives 1, nothing to
        // walk to; 2 rows of 1 column gives 2.
        if (cells && shownRows * cells->columnCount() > 1) {
            EXPECT_TRUE(walked) << "the arrows walk no cell";
        }
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_Tab), Qt::ShiftModifier | Qt::Key_Backtab}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            // Focused again for each key, since the previous key took the focus out of the view.
            view->setFocus(Qt::OtherFocusReason);
            const QModelIndex current = view->currentIndex();
            QTest::keyClick(view, key.key(), key.keyboardModifiers());
            EXPECT_FALSE(KeysIn(view)) << "the keys stay in the view";
            // Leaving the view must not move the current cell.
            EXPECT_EQ(view->currentIndex(), current) << "the key walked a cell";
        }
        // The names checked are returned for the caller to compare with the views it expects.
        checked << QString::fromStdString(ViewName(view));
    }
    return checked;
}

// Every grid and list of the program's windows, pick-lists and date picker included: Tab and
// Shift+Tab leave it, the arrows walk its cells.
TEST_F(LoggedInWindowsTest, TabAndShiftTabLeaveEveryGridAndTheArrowsWalkItsCells) {
    // Records dialogs instead of showing them during the cases.
    ScriptedDialogs dialogs;
    enum Opens { Child, Modal, Made };
    struct Case {
        const char* name;
        Opens opens;
        const char* item;               // the menu item that opens the window
        std::function<QWidget*()> make; // or the window, made here
        QStringList views;              // its grids and lists that Tab can reach
    };
    // Builders for the three ways a case opens its window.
    const auto child = [](const char* name, const char* item, QStringList views) {
        return Case{name, Child, item, nullptr, std::move(views)};
    };
    const auto modal = [](const char* name, const char* item, QStringList views) {
        return Case{name, Modal, item, nullptr, std::move(views)};
    };
    const auto made = [](const char* name, std::function<QWidget*()> make, QStringList views) {
        return Case{name, Made, nullptr, std::move(make), std::move(views)};
    };
    const Case cases[] = {
        child("Department Setting", "MNDepartmentInformation", {"GridEmployee"}),
        child("Holiday Setting", "MNHolidayInformation", {"GridHoliday"}),
        child("Monthly Calendar", "MNMonthCalendar", {"ListEmployee", "Grid"}),
        child("Year At Glance", "MNYearAtGlance", {"ListEmployee", "GridHead", "Grid"}),
        child("Time Log Editing", "MNEditedLog", {"dtgTimeLog"}),
        modal("Export To Excel", "MNReport2Excel", {"GridEmployee", "ComboCondition"}),
        modal("Employee Report", "MNReportEmployee", {"GridEmployee"}),
        modal("Department Report", "MNReportDepartment", {"GridDepartment"}),
        modal("Shift Report", "MNReportShift", {"GridShift"}),
        modal("Birth Date Report", "MNReportEmployeeBirthDate", {"GridDepartment"}),
        modal("Anniversary Report", "MNReportAnniversary", {"GridDepartment"}),
        modal("Employee Detail Report", "MNReportEmployeeDetail", {"GridEmployee", "ComboCondition"}),
        modal("Break Time Report", "MNReportBreakTime", {"GridEmployee"}),
        modal("Annual Statistic Report", "MNReportStatistic", {"GridEmployee", "ListStatus"}),
        modal("Recapitulation Report", "MNReportRekapitulasi", {"GridEmployee"}),
        modal("Employee Log Report", "MNReportLog", {"GridEmployee"}),
        made("List of Employees",
             [] {
                 auto* list = new FormListEmployee;
                 list->ArrangeGrid();
                 return list;
             },
             {"GridEmployee"}),
        made("List of Shifts", [] { return new FormListShift; }, {"GridShift"}),
        made("List of Departments", [] { return new FormListDepartment; }, {"GridDepartment"}),
        made("List of Holidays", [] { return new FormListHoliday; }, {"GridYear"}),
        made("List of Administrators", [] { return new FormListAdmin; }, {"GridAdministrator"}),
        made("Date picker", [] { return new FormCalendar; }, {"qt_calendar_calendarview"}),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList checked;
        switch (c.opens) {
        case Made: {
            // Owns the window made for the case, which is deleted at the end of the case.
            std::unique_ptr<QWidget> window(c.make());
            window->show();
            QApplication::setActiveWindow(window.get());
            checked = CheckViewKeys(*window);
            break;
        }
        case Modal: {
            bool opened = false;
            // The checks run inside the handler while the modal window is up; closing it lets
            // trigger() return.
            OnModal<QWidget>([&](QWidget* window) {
                opened = true;
                QApplication::setActiveWindow(window);
                checked = CheckViewKeys(*window);
                window->close();
            });
            main->MenuItem(c.item)->trigger();
            // The handler never ran, so no modal window showed for the item.
            EXPECT_TRUE(opened) << "no modal window opened";
            break;
        }
        case Child: {
            main->MenuItem(c.item)->trigger();
            QCoreApplication::processEvents();
            QMdiSubWindow* sub = main->MdiArea()->activeSubWindow();
            // No active sub-window means the item opened nothing; the test stops here.
            ASSERT_NE(sub, nullptr) << "no window opened";
            QApplication::setActiveWindow(main.get());
            checked = CheckViewKeys(*sub->widget());
            break;
        }
        }
        // Both lists are sorted, so the order findChildren returns the views in does not matter.
        checked.sort();
        QStringList views = c.views;
        views.sort();
        EXPECT_EQ(checked, views);
        // Each case starts with an empty area.
        main->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Tab alone goes round Department Setting and Holiday Setting, from the first control back to it,
// passing over the grid below the visible part of a compact window (a new record, a record shown,
// after a Save); Shift+Tab goes round the other way. With the window shown whole its grid is on the
// way, and Tab leaves it again. A record shown leaves the keys in a control in sight.
TEST_F(LoggedInWindowsTest, TabGoesRoundTheWindowPassingOverAGridOutOfSight) {
    // One department is added so the department cases have a record to show.
    AdminObject().AddDepartment(QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("Sales"),
                                QStringLiteral("About Sales"));
    struct Case {
        const char* name;
        const char* item;
        std::function<void(QWidget&)> prepare;
        // The round must come back to this control.
        const char* first; // the control the round begins and ends at
        const char* grid;
        // true only when the grid is expected on Tab's way round.
        bool gridInSight;
    };
    const auto click = [](const char* button) {
        return [button](QWidget& window) {
            window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        };
    };
    // Selects the record at index 1 and sets mode 0, the state the cases call a department shown.
    const auto department = [](QWidget& window) {
        auto& form = static_cast<FormDepartment&>(window);
        form.IndexDepartment = 1;
        form.SetMode(0);
    };
    // The same for Holiday Setting: the year at index 1 with mode 0.
    const auto holidayYear = [](QWidget& window) {
        auto& form = static_cast<FormHoliday&>(window);
        form.IndexYearHoliday = 1;
        form.SetMode(0);
    };
    const Case cases[] = {
        {"Department Setting, a new department", "MNDepartmentInformation", nullptr, "TxtDepartmentCode",
         "GridEmployee", false},
        {"Department Setting, a department shown", "MNDepartmentInformation", department, "TxtDepartmentName",
         "GridEmployee", false},
        {"Department Setting, after Save", "MNDepartmentInformation",
         [&](QWidget& window) {
             department(window);
             click("CmdSave")(window);
         },
         "TxtDepartmentName", "GridEmployee", false},
        {"Department Setting, its employees shown", "MNDepartmentInformation",
         [&](QWidget& window) {
             department(window);
             click("CmdView")(window);
         },
         "TxtDepartmentName", "GridEmployee", true},
        {"Holiday Setting, a new year", "MNHolidayInformation", nullptr, "TxtYear", "GridHoliday", false},
        {"Holiday Setting, a year shown", "MNHolidayInformation", holidayYear, "CmdYear", "GridHoliday",
         false},
        {"Holiday Setting, after Save", "MNHolidayInformation",
         [&](QWidget& window) {
             holidayYear(window);
             click("CmdSave")(window);
         },
         "CmdYear", "GridHoliday", false},
        {"Holiday Setting, its holidays shown", "MNHolidayInformation",
         [&](QWidget& window) {
             holidayYear(window);
             click("CmdView")(window);
         },
         "CmdYear", "GridHoliday", true},
    };
    // Each case opens its window anew, runs its preparation, then walks Tab and Shift+Tab.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->MenuItem(c.item)->trigger();
        QCoreApplication::processEvents();
        QWidget* window = main->MdiArea()->activeSubWindow()->widget();
        // Focus and Tab only work in the active window.
        QApplication::setActiveWindow(main.get());
        if (c.prepare) {
            c.prepare(*window);
        }
        QCoreApplication::processEvents();
        // The window left the keys where the user sees them.
        if (const QWidget* focused = window->focusWidget()) {
            EXPECT_TRUE(
                QRect(focused->mapTo(window, QPoint(0, 0)), focused->size()).intersects(window->rect()))
                << "the keys are out of sight, in " << ViewName(focused);
        }
        auto* first = window->findChild<QWidget*>(QString::fromLatin1(c.first));
        auto* grid = window->findChild<QWidget*>(QString::fromLatin1(c.grid));
        ASSERT_TRUE(first && grid);
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_Tab), Qt::ShiftModifier | Qt::Key_Backtab}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            // Every round starts at the first control.
            first->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), first);
            QStringList reached;
            bool inGrid = false;
            // At most 80 presses; the walk stops on coming back to the first control or when the
            // focus is lost.
            for (int press = 0; press < 80; ++press) {
                QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
                QWidget* focused = QApplication::focusWidget();
                if (!focused || focused == first) {
                    break;
                }
                // Once the grid has held the keys it stays counted for the whole round.
                inGrid = inGrid || KeysIn(grid);
                reached << QString::fromStdString(ViewName(focused));
            }
            // The round must end at the first control, not run out of presses or lose the focus.
            EXPECT_EQ(QApplication::focusWidget(), first) << "not round to the first control; reached "
                                                          << reached.join(QStringLiteral(", ")).toStdString();
            // The grid is on the way only when it is in sight, e.g. true after View, false for a
            // new record.
            EXPECT_EQ(inGrid, c.gridInSight)
                << "reached " << reached.join(QStringLiteral(", ")).toStdString();
        }
        // Each case starts with an empty area.
        main->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace brevola::test

#include "AdminWindowsTests.moc"
