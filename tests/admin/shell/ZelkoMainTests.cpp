// The main window: menu tree, enabling rules, single instances, exit question, arrangement.
#include "AdminState.h"
#include "Database.h"
#include "DatabaseTest.h"
#include "ScriptedDialogs.h"
#include "ZelkoMain.h"
#include "frmHelpAbout.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <memory>

namespace brevola::test {
namespace {

// Fixture for the main window's tests: each test gets the database set up by DatabaseTest, every
// single-instance entry in FormOpenFlags at zero, and a freshly built main window that is already
// shown, so visibility, geometry, focus and popup checks act on a real top-level window.
class ZelkoMainTest : public DatabaseTest {
protected:
    // The flags are reset before the window is built, so nothing left by an earlier test makes an
    // item act as if its window were still open.
    void SetUp() override {
        DatabaseTest::SetUp();
        ResetFormOpenFlags();
        main = std::make_unique<ZelkoMain>();
        main->show();
    }
    // The window is destroyed first, while the database fixture is still set up. The flags are
    // then cleared again so the next test starts from zero whatever this one opened.
    void TearDown() override {
        main.reset();
        ResetFormOpenFlags();
        DatabaseTest::TearDown();
    }
    // Looks up a menu action by its object name through the window. An unknown name records a
    // non-fatal failure that names it but still returns the null pointer, so a test that goes on
    // to use the result stops there.
    QAction* Item(const char* name) {
        QAction* action = main->MenuItem(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // Asks the window's own rule by name instead of reading QAction::isEnabled. The tests below
    // show these two can differ: an item explicitly enabled can still report false here.
    bool Enabled(const char* name) { return main->IsMenuItemEnabled(QString::fromLatin1(name)); }
    // An opener that stands for a single-instance window: it sets its entry as the window does.
    std::function<void()> FlagOpener(int entry, int& opened) {
        // The counter is captured by reference, so it must outlive every trigger of the item. Each
        // run counts itself and then marks its flag entry open, as a loaded window does, so the
        // next trigger finds the window open.
        return [entry, &opened] {
            ++opened;
            FormOpenFlags()[entry] = 1;
        };
    }

    std::unique_ptr<ZelkoMain> main;
};

// The registration item carries Ctrl+N as its shortcut. The title is compared as written.
TEST_F(ZelkoMainTest, TitleAndRegistrationShortcut) {
    EXPECT_EQ(main->windowTitle(), "Zelko Time Attendance");
    EXPECT_EQ(Item("MNNewFingerPrintRegistration")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}

// Items that open a window are disabled until an opener is registered for them, while the window's
// own commands (print, exit, arrangement, help) are enabled from the start.
TEST_F(ZelkoMainTest, ItemsWithoutTheirWindowAreDisabledAndOwnCommandsEnabled) {
    for (const char* name :
         {"MNEmployeeInformation", "MNMonthCalendar", "MNStatusSetting", "MNReportEmployee",
          "MNDBCompactandRepair", "MNAdminInformation", "MNNewFingerPrintRegistration"}) {
        EXPECT_FALSE(Enabled(name)) << name;
    }
    for (const char* name : {"MNPrint", "MNExit", "MNCascade", "MNTileHorizontal", "MNTileVertical",
                             "MNHelpAbout", "MNUserManual"}) {
        EXPECT_TRUE(Enabled(name)) << name;
    }
    int opened = 0;
    // Registering an opener is the step that enables an item.
    main->RegisterWindowOpener("MNReportEmployee", [&opened] { ++opened; });
    EXPECT_TRUE(Enabled("MNReportEmployee"));
    Item("MNReportEmployee")->trigger();
    Item("MNReportEmployee")->trigger();
    EXPECT_EQ(opened, 2); // no single-instance entry: every choice runs
    // Registering an empty std::function removes the opener, and the item falls back to disabled.
    main->RegisterWindowOpener("MNReportEmployee", {});
    EXPECT_FALSE(Enabled("MNReportEmployee"));
}

// Neither an opener nor an explicit SetMenuItemEnabled(true) makes the attendance method item
// available. A trigger does not reach the opener either, so the counter stays at 0.
TEST_F(ZelkoMainTest, AttendanceMethodStaysUnavailableEvenWithItsWindow) {
    int opened = 0;
    main->RegisterWindowOpener("MNToolAttendanceMethod", [&opened] { ++opened; });
    main->SetMenuItemEnabled("MNToolAttendanceMethod", true);
    EXPECT_FALSE(Enabled("MNToolAttendanceMethod"));
    Item("MNToolAttendanceMethod")->trigger();
    EXPECT_EQ(opened, 0);
}

// Calendar menus start enabled, so registering the opener is enough to enable the month item.
// SetCalendarMenusEnabled then switches both calendar items together.
TEST_F(ZelkoMainTest, CalendarItemsFollowActiveEmployeesOnceTheirWindowsExist) {
    int opened = 0;
    main->RegisterWindowOpener("MNMonthCalendar", [&opened] { ++opened; });
    main->RegisterWindowOpener("MNYearAtGlance", [&opened] { ++opened; });
    EXPECT_TRUE(Enabled("MNMonthCalendar"));
    main->SetCalendarMenusEnabled(false);
    EXPECT_FALSE(Enabled("MNMonthCalendar"));
    EXPECT_FALSE(Enabled("MNYearAtGlance"));
    // A trigger while the rule says disabled does not reach the opener.
    Item("MNMonthCalendar")->trigger();
    EXPECT_EQ(opened, 0);
    main->SetCalendarMenusEnabled(true);
    EXPECT_TRUE(Enabled("MNMonthCalendar"));
    EXPECT_TRUE(Enabled("MNYearAtGlance"));
    // Disabled before the window registers: the item stays disabled when it does.
    main->SetCalendarMenusEnabled(false);
    // Registering after SetCalendarMenusEnabled(false) does not override it. The calendar state is
    // kept apart from the opener and applied when the item registers.
    main->RegisterWindowOpener("MNYearAtGlance", [&opened] { ++opened; });
    EXPECT_FALSE(Enabled("MNYearAtGlance"));
}

// Pairs a menu item's object name with its index in FormOpenFlags.
struct SingleInstanceCase {
    const char* item;
    int entry;
};

// For each item: the first trigger opens the window, a trigger while its entry is 1 is refused,
// and a trigger after the entry returns to 0 opens it again.
TEST_F(ZelkoMainTest, SingleInstanceWindowsOpenOnlyWhileTheirEntryIsZero) {
    const SingleInstanceCase cases[] = {
        {"MNStatusSetting", FormFlag::FormStatus},
        {"MNShift", FormFlag::FormShift},
        {"MNDepartmentInformation", FormFlag::FormDepartment},
        {"MNEmployeeInformation", FormFlag::FormEmployee},
        {"MNHolidayInformation", FormFlag::FormHoliday},
        {"MNMonthCalendar", FormFlag::FormPersonalCalendar},
        {"MNNewFingerPrintRegistration", FormFlag::FormFingerPrint},
        {"MNAdminInformation", FormFlag::FormAdmin},
        {"MNYearAtGlance", FormFlag::FormYearAtGlance},
        {"MNGeneralInfo", FormFlag::FormGeneralInfo},
    };
    for (const SingleInstanceCase& c : cases) {
        SCOPED_TRACE(c.item);
        int opened = 0;
        // Each case registers its own item, so the openers of earlier cases stay in place but are
        // not triggered again.
        main->RegisterWindowOpener(c.item, FlagOpener(c.entry, opened));
        Item(c.item)->trigger();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(FormOpenFlags()[c.entry], 1);
        // Open (even behind others): the item does nothing.
        main->SetMenuItemEnabled(c.item, true);
        Item(c.item)->trigger();
        EXPECT_EQ(opened, 1);
        // Closed: it opens again.
        FormOpenFlags()[c.entry] = 0;
        // The opener runs again, so the count goes from 1 to 2.
        Item(c.item)->trigger();
        EXPECT_EQ(opened, 2);
        // Cleanup for the next case. The admin and registration windows disable each other's item
        // while open (next test). Without re-enabling them, the admin case that follows the
        // registration case would find its item disabled and its first trigger would count 0.
        FormOpenFlags()[c.entry] = 0;
        main->SetMenuItemEnabled("MNAdminInformation", true);
        main->SetMenuItemEnabled("MNNewFingerPrintRegistration", true);
    }
}

// Opening the admin window disables the registration item and the reverse. Each is re-enabled only
// when the other's unload notification arrives.
TEST_F(ZelkoMainTest, FingerprintWindowsExcludeEachOtherUntilTheOtherUnloads) {
    int adminOpened = 0;
    int fingerOpened = 0;
    main->RegisterWindowOpener("MNAdminInformation", FlagOpener(FormFlag::FormAdmin, adminOpened));
    main->RegisterWindowOpener("MNNewFingerPrintRegistration",
                               FlagOpener(FormFlag::FormFingerPrint, fingerOpened));

    // The admin opener sets its entry to 1. The registration item then reports disabled, and its
    // trigger does not reach its opener.
    Item("MNAdminInformation")->trigger();
    EXPECT_FALSE(Enabled("MNNewFingerPrintRegistration"));
    Item("MNNewFingerPrintRegistration")->trigger();
    EXPECT_EQ(fingerOpened, 0);
    // The entry is cleared before the unload notification is sent, the order a closing window
    // follows. The notification is what re-enables the other item.
    FormOpenFlags()[FormFlag::FormAdmin] = 0;
    main->FormAdminUnloaded();
    EXPECT_TRUE(Enabled("MNNewFingerPrintRegistration"));

    Item("MNNewFingerPrintRegistration")->trigger();
    EXPECT_EQ(fingerOpened, 1);
    EXPECT_FALSE(Enabled("MNAdminInformation"));
    FormOpenFlags()[FormFlag::FormFingerPrint] = 0;
    main->FormFingerPrintUnloaded();
    EXPECT_TRUE(Enabled("MNAdminInformation"));
}

TEST_F(ZelkoMainTest, RegistrationWindowThatClosesAtOnceLeavesAdminItemEnabled) {
    // The reader check fails inside the opener: the window unloads before the opener returns.
    main->RegisterWindowOpener("MNAdminInformation", [] {});
    // Opening, closing and the unload notification all happen inside the opener. The admin item
    // must still be enabled after trigger returns, so nothing the item does after its opener may
    // disable the admin item again.
    main->RegisterWindowOpener("MNNewFingerPrintRegistration", [this] {
        FormOpenFlags()[FormFlag::FormFingerPrint] = 1;
        FormOpenFlags()[FormFlag::FormFingerPrint] = 0;
        main->FormFingerPrintUnloaded();
    });
    Item("MNNewFingerPrintRegistration")->trigger();
    EXPECT_TRUE(Enabled("MNAdminInformation"));
}

// An opener that throws DatabaseError does not escape the trigger. It becomes one critical message
// that joins the number and the text with CR LF, for example 42 and "no such table: Shift".
TEST_F(ZelkoMainTest, OpenerFailureIsReportedWithNumberAndText) {
    main->RegisterWindowOpener("MNReportShift", [] { throw DatabaseError(42, "no such table: Shift"); });
    Item("MNReportShift")->trigger();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, "Error number: 42\r\nno such table: Shift");
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
}

// Declining the question, whether it comes from the Exit item or from closing the window, leaves
// the window shown and the database open, and writes no backup file.
TEST_F(ZelkoMainTest, ExitAnsweredNoKeepsEverythingAndMakesNoCopy) {
    prompt.Answer(PromptAnswer::No);
    Item("MNExit")->trigger();
    prompt.Answer(PromptAnswer::No);
    // QWidget::close returns false when the close event was ignored, which is what a No answer
    // must do.
    EXPECT_FALSE(main->close());
    // Both routes ask the question once each, with the same text, title, icon and Yes/No buttons.
    ASSERT_EQ(prompt.messages.size(), 2u);
    for (const ShownMessage& m : prompt.messages) {
        EXPECT_EQ(m.text, "Are you sure to exit...?");
        EXPECT_EQ(m.title, "Zelko Time Attendace");
        EXPECT_EQ(m.icon, PromptIcon::Question);
        EXPECT_EQ(m.buttons, PromptButtons::YesNo);
    }
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(db().IsOpen());
    EXPECT_FALSE(QFile::exists(FolderFile("ZelkoTA_Backup.mdb")));
}

// A Yes answer ends the program from inside trigger. The database is closed and the backup path
// holds a database that replaced the earlier file.
TEST_F(ZelkoMainTest, ExitAnsweredYesCopiesTheDatabaseOverTheOldCopyAndEnds) {
    // This row marks the current data, so the copy can be told apart from the earlier file at the
    // same path.
    db().Execute("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES (?, ?, 0)",
                 {QString("Backup Check"), QString()});
    {
        // The earlier file holds plain text, not a database. Finding the marked row in the copy
        // proves it was overwritten, not kept.
        QFile old(FolderFile("ZelkoTA_Backup.mdb"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("copy of an earlier run");
    }
    prompt.Answer(PromptAnswer::Yes);
    EXPECT_THROW(Item("MNExit")->trigger(), ProgramExited);
    EXPECT_FALSE(db().IsOpen());

    // A second connection under its own name reads the copy, leaving db() closed as the exit left
    // it.
    Connection copy("BackupCheck");
    copy.Open(FolderFile("ZelkoTA_Backup.mdb"));
    EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM Admin WHERE UserName = ?", {QString("Backup Check")}).toInt(),
              1);
    copy.Close();
}

// The copy is made under a temporary name first: a copy that cannot be made is reported, the
// earlier copy stays as it was, and the program still ends (the data is in the database itself),
// with a status that says something failed.
TEST_F(ZelkoMainTest, ExitWhoseCopyFailsSaysSoKeepsTheOldCopyAndEnds) {
    {
        // The earlier copy whose content must survive the failed copy.
        QFile old(FolderFile("ZelkoTA_Backup.mdb"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("copy of an earlier run");
    }
    // A folder takes the temporary name and has a child, so it is not an empty directory. Writing
    // the copy under that name cannot succeed.
    ASSERT_TRUE(QDir().mkpath(FolderFile("ZelkoTA_Backup.mdb.part/blocked")));
    prompt.Answer(PromptAnswer::Yes);
    try {
        Item("MNExit")->trigger();
        // Reached only if trigger returns normally instead of ending the program.
        FAIL() << "the program did not end";
    } catch (const ProgramExited& exited) {
        // The exit status is 1, not 0, because the copy failed.
        EXPECT_EQ(exited.code, 1);
    }
    // Two messages: the exit question, then the report of the failed copy.
    ASSERT_EQ(prompt.messages.size(), 2u);
    const ShownMessage& report = prompt.Last();
    // The folder in the way is named, so the user can find it.
    EXPECT_TRUE(
        report.text.startsWith("The file " + FolderFile("ZelkoTA_Backup.mdb.part") +
                               " cannot be written: a folder is in its place.\r\n\r\nNothing is lost"))
        << report.text.toStdString();
    EXPECT_EQ(report.icon, PromptIcon::Exclamation);
    EXPECT_EQ(report.title, "Zelko Time Attendace");
    EXPECT_FALSE(db().IsOpen());
    // The earlier copy must still hold exactly the text written above.
    QFile old(FolderFile("ZelkoTA_Backup.mdb"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "copy of an earlier run");
}

// Where the exit's copy cannot take its name (a folder has it), the message says where the copy of
// the previous run is, and calls only a whole copy so: a file cut short under its second name is
// told as what it is, and a whole copy found only under a hidden name is named.
TEST_F(ZelkoMainTest, ExitWhoseCopyFailsCallsOnlyAWholeCopyTheBackupCopy) {
    // The copy's own name, the name an earlier copy is set aside under, and a hidden name with a
    // suffix. The cases place whole or truncated files at the last two.
    const QString target = FolderFile("ZelkoTA_Backup.mdb");
    const QString old = target + ".old";
    const QString hidden = FolderFile(".ZelkoTA_Backup.mdb.brevola-0123456789abcdef");
    const QString whole = FolderFile("whole copy");
    // A complete database written by BackupTo, used as the source whenever a case needs a whole
    // copy.
    db().BackupTo(whole);
    struct Case {
        const char* name;
        bool oldWhole;
        bool hiddenWhole;
        QString told;
    };
    // Each case says whether the aside file and the hidden file are whole copies, and gives the
    // sentence the report must end with.
    const Case cases[] = {
        {"a whole copy aside", true, false,
         "and the backup copy of the previous run is kept as " + old + "."},
        {"a file cut short aside", false, false,
         "and there is no whole backup copy of the previous run: the file " + old + " is kept as it was."},
        {"a whole copy hidden", false, true,
         "and the backup copy of the previous run is kept as " + hidden + "."},
    };
    // A folder holds the backup's own name throughout the loop, so every exit's copy fails at its
    // final name.
    ASSERT_TRUE(QDir().mkdir(target));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.oldWhole) {
            // A byte-for-byte copy of the whole backup.
            ASSERT_TRUE(QFile::copy(whole, old));
        } else {
            QFile cut(old);
            ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
            // Only the opening text of an SQLite header: the file starts like a database but holds
            // none.
            cut.write("SQLite format 3");
        }
        if (c.hiddenWhole) {
            ASSERT_TRUE(QFile::copy(whole, hidden));
        }
        // Each case's exit closes the database, so later cases reopen it before asking again.
        if (!db().IsOpen()) {
            db().Open(FolderFile("ZelkoTA.mdb"));
        }
        // Clearing the messages lets the count of 2 refer to this case alone.
        prompt.messages.clear();
        prompt.Answer(PromptAnswer::Yes);
        EXPECT_THROW(Item("MNExit")->trigger(), ProgramExited);
        ASSERT_EQ(prompt.messages.size(), 2u);
        EXPECT_TRUE(prompt.Last().text.endsWith(c.told)) << prompt.Last().text.toStdString();
        // The aside and hidden files are removed so the next case places its own. The folder at
        // the target stays.
        QFile::remove(old);
        QFile::remove(hidden);
    }
}

// Closing the window with a Yes answer ends the program the same way Exit does, and the backup
// file exists afterwards.
TEST_F(ZelkoMainTest, ClosingTheWindowAnsweredYesEndsTheProgram) {
    prompt.Answer(PromptAnswer::Yes);
    EXPECT_THROW(main->close(), ProgramExited);
    EXPECT_TRUE(QFile::exists(FolderFile("ZelkoTA_Backup.mdb")));
}

TEST_F(ZelkoMainTest, ChildWindowsAreListedAndArranged) {
    auto* first = new QLabel("one");
    first->setWindowTitle("First Window");
    auto* second = new QLabel("two");
    second->setWindowTitle("Second Window");
    // Wraps the form in a sub-window of the MDI area. The default lifetime deletes the form when
    // its sub-window closes (checked at the end); KeepOnClose keeps both.
    QMdiSubWindow* sub1 = main->ShowChildWindow(first);
    QMdiSubWindow* sub2 = main->ShowChildWindow(second, ZelkoMain::ChildLifetime::KeepOnClose);
    // Showing the same widget again returns its existing sub-window, so the area still holds two.
    EXPECT_EQ(main->ShowChildWindow(first), sub1); // same form, same sub-window
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 2);
    // A window that loads comes up centred in the area.
    const QPoint centre = main->MdiArea()->viewport()->rect().center();
    // The new sub-window's centre lies within 2 pixels of the viewport centre, allowing for
    // integer halving of odd sizes.
    EXPECT_LE((sub2->geometry().center() - centre).manhattanLength(), 2);

    QMenu* window = main->Menu("MNWindow");
    // Emitting aboutToShow makes the Window menu rebuild its list. The child windows are its
    // checkable actions, numbered with mnemonics in the order they were shown.
    emit window->aboutToShow();
    QStringList listed;
    for (QAction* action : window->actions()) {
        if (action->isCheckable()) {
            listed << action->text();
        }
    }
    EXPECT_EQ(listed, QStringList({"&1 First Window", "&2 Second Window"}));

    const QRect area = main->MdiArea()->viewport()->rect();
    // Vertical tiling places the two side by side: same top, different left, each as tall as the
    // viewport.
    Item("MNTileVertical")->trigger();
    EXPECT_EQ(sub1->geometry().top(), sub2->geometry().top());
    EXPECT_NE(sub1->geometry().left(), sub2->geometry().left());
    EXPECT_EQ(sub1->height(), area.height());
    // Horizontal tiling stacks them: same left, different top, each as wide as the viewport.
    Item("MNTileHorizontal")->trigger();
    EXPECT_EQ(sub1->geometry().left(), sub2->geometry().left());
    EXPECT_NE(sub1->geometry().top(), sub2->geometry().top());
    EXPECT_EQ(sub1->width(), area.width());
    // Cascading offsets each sub-window from the previous one.
    Item("MNCascade")->trigger();
    EXPECT_NE(sub1->geometry().topLeft(), sub2->geometry().topLeft());

    // A closed child keeps its sub-window and is no longer listed.
    sub2->close();
    // The list is rebuilt after the close, so the hidden sub-window is no longer listed.
    emit window->aboutToShow();
    listed.clear();
    for (QAction* action : window->actions()) {
        if (action->isCheckable()) {
            listed << action->text();
        }
    }
    EXPECT_EQ(listed, QStringList({"&1 First Window"}));
    // Showing a kept child again reuses its hidden sub-window instead of making another.
    EXPECT_EQ(main->ShowChildWindow(second), sub2);

    // A form that unloads on closing goes with its sub-window.
    QPointer<QLabel> gone(first);
    sub1->close();
    // Flushes the deleteLater requests so the deletion happens before the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
}

// Receives the URLs the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the handler, in order.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls the handler method by name through the meta-object system, so it must
    // be a slot whose name matches the string given to setUrlHandler.
    void Open(const QUrl& url) { urls.append(url); }
};

// An empty file is enough: only its location matters. The "file" scheme is redirected so no real
// program is started.
TEST_F(ZelkoMainTest, UserManualOpensTheHtmlFileOfTheProgramFolder) {
    QFile manual(FolderFile("Brevola.html"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    Item("MNUserManual")->trigger();
    // The handler is removed before the assertions, because a failing ASSERT returns early and
    // would otherwise leave it installed for later tests.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front().toLocalFile(), FolderFile("Brevola.html"));
    // Nothing is reported when the file exists and a handler takes it.
    EXPECT_TRUE(prompt.messages.empty());
}

// With the file gone, an information message names where it was expected, using native separators.
TEST_F(ZelkoMainTest, WithoutAProgramToShowItTheManualsFileIsNamed) {
    QFile::remove(FolderFile("Brevola.html"));
    Item("MNUserManual")->trigger();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.Last().text.contains(QDir::toNativeSeparators(FolderFile("Brevola.html"))))
        << prompt.Last().text.toStdString();
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
}

// The main window's whole frame, title bar included, must lie inside the screen's available area.
TEST_F(ZelkoMainTest, OpensWithinTheAvailableScreen) {
    const QRect area = main->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(main->frameGeometry()))
        << main->frameGeometry().width() << "x" << main->frameGeometry().height() << " on " << area.width()
        << "x" << area.height();
}

TEST_F(ZelkoMainTest, StatusBarTextComesBackAfterAMenuClearedIt) {
    // Reads a temporary status message if one is shown. Otherwise it joins the texts of the
    // visible labels in the status bar, so it covers both ways the text can appear.
    const auto shown = [this] {
        if (!main->statusBar()->currentMessage().isEmpty()) {
            return main->statusBar()->currentMessage();
        }
        QStringList texts;
        for (QLabel* label : main->statusBar()->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                texts.append(label->text());
            }
        }
        return texts.join(QLatin1Char(' '));
    };
    EXPECT_EQ(shown(), "Zelko Time Attendance");
    // Hovering a menu item shows its (empty) status tip; leaving the menu clears it.
    QStatusTipEvent hover(QStringLiteral(""));
    // QMainWindow handles a status tip event by showing its text as the temporary message. An
    // empty tip clears it, and the permanent text must then still be visible.
    QApplication::sendEvent(main.get(), &hover);
    EXPECT_EQ(shown(), "Zelko Time Attendance");
}

// ScriptedDialogs records the printer setup request and answers it. The check is on the dialog's
// kind and title, and on the absence of any message.
TEST_F(ZelkoMainTest, PrintSetupAsksForThePrinterSetUp) {
    ScriptedDialogs dialogs;
    Item("MNPrint")->trigger();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.Last().kind, DialogKind::PrinterSetup);
    EXPECT_EQ(dialogs.Last().title, "Print Setup");
    EXPECT_TRUE(prompt.messages.empty()); // cancelling changes nothing and reports nothing
}

// The menus from the keyboard. Keys go as the system sends them: to the open menu, else to the
// focused control, each press checked as a shortcut first.
class ZelkoMainKeys : public ZelkoMainTest {
protected:
    // The window is made active and pending events are run so that focus, menu bar keyboard mode
    // and popups behave as in a running program.
    void SetUp() override {
        ZelkoMainTest::SetUp();
        QApplication::setActiveWindow(main.get());
        QApplication::processEvents();
    }
    // Each close makes the next popup the active one, so the loop runs until none is left. Open
    // menus must not outlive the window.
    void TearDown() override {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        ZelkoMainTest::TearDown();
    }
    // The open popup takes keys first, then the focused widget, and the main window only when
    // nothing has focus.
    QWidget* Target() const {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            return popup;
        }
        return QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
    }
    // A ShortcutOverride event goes first and starts out ignored: a widget that accepts it claims
    // the key before shortcuts see it. The key press then goes to the same target.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = Target();
        QKeyEvent check(QEvent::ShortcutOverride, key, modifiers);
        check.ignore();
        QApplication::sendEvent(target, &check);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
    }
    void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(Target(), &release);
    }
    // The menu's title action as the menu bar holds it.
    QAction* Title(const char* menu) { return main->Menu(QString::fromLatin1(menu))->menuAction(); }
    // The title highlighted in the bar, null while the bar is not in keyboard mode.
    QAction* Current() const { return main->menuBar()->activeAction(); }
    QMenu* Open() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    // A menu's title as the bar draws it.
    QImage Drawn(const char* menu) {
        QMenuBar* bar = main->menuBar();
        // Grabs only the title's rectangle. Comparing the images shows whether the title is drawn
        // highlighted.
        return bar->grab(bar->actionGeometry(Title(menu))).toImage();
    }
};

TEST_F(ZelkoMainKeys, AltAloneTakesTheMenuBarShowingItsMenuAndTheArrowsWalkIt) {
    // Focus starts in the MDI area, so the test can check that leaving the bar gives focus back to
    // it.
    QWidget* before = main->MdiArea();
    before->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), before);
    const QImage idle = Drawn("MNFile");
    // The press carries the Alt modifier and the release carries none, the pair a lone Alt tap
    // produces. The bar must select its first title without opening a menu.
    Press(Qt::Key_Alt, Qt::AltModifier);
    Release(Qt::Key_Alt);
    EXPECT_EQ(Current(), Title("MNFile"));
    EXPECT_EQ(QApplication::focusWidget(), main->menuBar());
    EXPECT_EQ(Open(), nullptr);
    EXPECT_NE(Drawn("MNFile"), idle); // the user sees where the keys are

    // Right moves the selection to the next title, and the previous title is drawn idle again.
    Press(Qt::Key_Right);
    EXPECT_EQ(Current(), Title("MNView"));
    EXPECT_EQ(Drawn("MNFile"), idle);
    // Down opens the menu of the selected title.
    Press(Qt::Key_Down);
    EXPECT_EQ(Open(), main->Menu("MNView"));
    // The first Escape closes the menu but keeps its title selected. The second leaves the bar and
    // returns focus.
    Press(Qt::Key_Escape);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Current(), Title("MNView"));
    Press(Qt::Key_Escape);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(ZelkoMainKeys, F10OpensTheFirstMenuAndTheArrowsWalkTheMenus) {
    // F10 opens the first menu at once, unlike Alt.
    Press(Qt::Key_F10);
    ASSERT_EQ(Open(), main->Menu("MNFile"));
    EXPECT_EQ(Current(), Title("MNFile"));
    // The first item that can be chosen (registration has no window in this test), then the next.
    Press(Qt::Key_Down);
    EXPECT_EQ(Open()->activeAction(), Item("MNPrint"));
    // Down moves to the next enabled item.
    Press(Qt::Key_Down);
    EXPECT_EQ(Open()->activeAction(), Item("MNExit"));
    // Right while a menu is open opens the next menu.
    Press(Qt::Key_Right);
    EXPECT_EQ(Open(), main->Menu("MNView"));
    EXPECT_EQ(Current(), Title("MNView"));
    // Two Escapes are needed: the first closes the menu, the second leaves the bar.
    Press(Qt::Key_Escape);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Current(), nullptr);
}

// Alt held for another key, and F10 with a modifier, are left to the controls and their shortcuts.
TEST_F(ZelkoMainKeys, AltWithAnotherKeyAndShiftF10OpenNoMenu) {
    // Alt is followed by another key before it is released, so this is not a lone Alt tap and the
    // bar must stay inactive.
    Press(Qt::Key_Alt, Qt::AltModifier);
    Press(Qt::Key_X, Qt::AltModifier);
    Release(Qt::Key_X, Qt::AltModifier);
    Release(Qt::Key_Alt);
    EXPECT_EQ(Current(), nullptr);
    // Shift makes it a different key combination from plain F10.
    Press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Open(), nullptr);
}

// Reads the manual from the build's binary folder and expects two texts that the program shows to
// appear in it.
TEST(UserManual, IsShippedBesideTheProgram) {
    QFile manual(QStringLiteral(BREVOLA_TEST_BIN_DIR) + "/Brevola.html");
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QByteArray text = manual.readAll();
    EXPECT_TRUE(text.contains("Are you sure to exit...?"));
    EXPECT_TRUE(text.contains("User Login"));
}

TEST_F(ZelkoMainTest, AboutBoxShowsItsFixedTexts) {
    // The zero-delay timer is queued because trigger blocks in the about box's modal loop. The
    // callback runs inside that loop, and closing the box lets trigger return.
    QTimer::singleShot(0, [] {
        auto* about = qobject_cast<frmHelpAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), "About Zelko Time Attendance");
        EXPECT_EQ(about->findChild<QLabel*>("Label1")->text(), "Zelko Time Attendance");
        EXPECT_EQ(about->findChild<QLabel*>("lblProgramVersion")->text(), "Program Version  :  4.4.1.01");
        EXPECT_EQ(about->findChild<QLabel*>("Label3")->text(), "Last Updated  :  January 2004");
        // The window colour is checked through the palette's Window role.
        EXPECT_EQ(about->palette().color(QPalette::Window), QColor(192, 255, 192));
        // The box has no push buttons at all.
        EXPECT_TRUE(about->findChildren<QPushButton*>().isEmpty());
        about->close();
    });
    Item("MNHelpAbout")->trigger();
}

} // namespace
} // namespace brevola::test

#include "ZelkoMainTests.moc"
