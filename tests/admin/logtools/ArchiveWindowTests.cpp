// The yearly archive dialog, its progress window and the compaction menu item.
#include "LogToolWindows.h"
#include "LogToolsFixture.h"
#include "ZelkoMain.h"
#include "frmBackupNRestore.h"
#include "frmProgressBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

// The fixture builds one employee, calendars for 2003 and 2004, and one punch in 2003. With the
// fixture's clock in 2004 (as the messages below show), 2003 is the only year that can be
// archived.
class ArchiveWindows : public LogToolsTest {
protected:
    void SetUp() override {
        LogToolsTest::SetUp();
        Employee(QStringLiteral("E01"));
        AdminObject().CreateYearCalendar(2003);
        AdminObject().CreateYearCalendar(2004);
        // The year list comes from the holiday years loaded after both calendars exist, so the
        // form built next lists both years.
        AdminObject().LoadYearHoliday();
        Punch(QStringLiteral("E01"), QStringLiteral("2003-05-05"), QStringLiteral("08:00"), 0);
        form = std::make_unique<frmBackupNRestore>();
    }
    void TearDown() override {
        // The form is destroyed before the base fixture tears down.
        form.reset();
        LogToolsTest::TearDown();
    }
    std::unique_ptr<frmBackupNRestore> form;
};

TEST_F(ArchiveWindows, BackupModeListsTheYearsWithTheCurrentOneChosen) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Backup Database"));
    EXPECT_EQ(form->LblBackupNRestore()->text(), QStringLiteral("Backup Year"));
    EXPECT_TRUE(form->TxtBackupNRestoreYear()->isHidden());
    ASSERT_EQ(form->CboBackupNRestoreYear()->count(), 2);
    EXPECT_EQ(form->CboBackupNRestoreYear()->currentText(), QStringLiteral("2004"));
    // Backing up the current year is refused with a single message.
    form->CmdBackupNRestoreClick();
    EXPECT_EQ(prompt.Texts(),
              QStringList{QStringLiteral("The Database Backup can not running for current year ''2004'' ")});

    // After the clock moves to January 2006 and the list is reloaded, 2003 becomes the chosen
    // year.
    clock.Set(QDateTime(QDate(2006, 1, 2), QTime(9, 0)));
    form->LoadBackupMode();
    EXPECT_EQ(form->CboBackupNRestoreYear()->currentText(), QStringLiteral("2003"));
}

TEST_F(ArchiveWindows, TheTypedYearKeepsOnlyDigits) {
    form->SetRestoreMode();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Restore Database"));
    EXPECT_EQ(form->CmdBackupNRestore()->text(), QStringLiteral("Restore Database"));
    EXPECT_TRUE(form->CboBackupNRestoreYear()->isHidden());
    struct Case {
        const char* typed;
        const char* box;
        int messages;
    };
    const Case cases[] = {
        {"2003", "2003", 0}, {"20a3", "", 1}, {"200345", "2003", 0}, {" 2003 ", " 2003 ", 0}, {"x", "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompt.Clear();
        form->TxtBackupNRestoreYear()->setText(QLatin1String(c.typed));
        EXPECT_EQ(form->TxtBackupNRestoreYear()->text(), QLatin1String(c.box));
        EXPECT_EQ(static_cast<int>(prompt.messages.size()), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(prompt.Last().text,
                      QStringLiteral("Restore Year only can contain '0123456789' character"));
        }
    }
}

TEST_F(ArchiveWindows, YearsThatCannotBeArchivedAreRefused) {
    struct Case {
        bool restore;
        const char* year;
        const char* message;
    };
    // The refusals are ordered as follows: an empty year, the current year 2004, the future year
    // 2005, fewer than four digits, and outside 0001 to 2003. A valid 1999 reaches the Yes/No
    // question, and answering No ends the restore there.
    const Case cases[] = {
        {true, "", "Please type the year to restore."},
        {true, "2004", "The Database Restore can not running for current year ''2004'' "},
        {true, "2005", "The Database Restore can not running for a future year ''2005'' "},
        {true, "203", "The year ''203'' must be written with four digits."},
        {true, "0000", "The year ''0000'' is out of range: the year must be from 0001 to 2003."},
        {true, "1999", nullptr}, // asked, answered No
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        prompt.Clear();
        form->SetRestoreMode();
        form->TxtBackupNRestoreYear()->setText(QLatin1String(c.year));
        form->CmdBackupNRestoreClick();
        // Each refusal, and the question, shows exactly one message and stops there.
        ASSERT_EQ(prompt.messages.size(), 1u);
        if (c.message) {
            EXPECT_EQ(prompt.Last().text, QLatin1String(c.message));
        } else {
            EXPECT_EQ(prompt.Last().buttons, PromptButtons::YesNo);
        }
    }
    // An empty year list in backup mode.
    db().Execute(QStringLiteral("DELETE FROM CalendarHoliday"));
    // With the CalendarHoliday rows deleted and reloaded, the backup list is empty, so the click
    // asks for a year.
    AdminObject().LoadYearHoliday();
    form->LoadBackupMode();
    prompt.Clear();
    form->CmdBackupNRestoreClick();
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Please choose the year to back up.")});
}

TEST_F(ArchiveWindows, BackupAndRestoreRunInTheProgressWindow) {
    form->CboBackupNRestoreYear()->setCurrentText(QStringLiteral("2003"));
    // The queued Yes answers the confirmation. The two messages after it report the compaction and
    // then the backup.
    prompt.Answer(PromptAnswer::Yes);
    form->CmdBackupNRestoreClick();
    EXPECT_EQ(prompt.Texts(),
              (QStringList{QStringLiteral("Are you sure to Backup Database for ''ZelkoTA_2003''...? "),
                           QStringLiteral("Compact and Repair Database was successed"),
                           QStringLiteral("Backup ZelkoTA_History2003 Database succeeded ...!!")}));
    EXPECT_EQ(form->ProgressWindow().windowTitle(), QStringLiteral("Backup Database - Year ''2003''"));
    EXPECT_EQ(form->ProgressWindow().LblBackupNRestore()->text(), QStringLiteral("Backup PersonalLog Table"));
    // The progress bar stops at 3 with the label of the last step, and the progress window is
    // hidden once the work ends.
    EXPECT_EQ(form->ProgressWindow().PgbBackupNRestore()->value(), 3);
    EXPECT_FALSE(form->ProgressWindow().isVisible());
    EXPECT_EQ(form->strPathDBName, FolderFile(QStringLiteral("ZelkoTA_History2003.mdb")));
    EXPECT_EQ(form->intYear, 2003);
    // Back in backup mode without the archived year.
    EXPECT_EQ(form->CboBackupNRestoreYear()->count(), 1);
    EXPECT_EQ(YearRowsInDatabase(2003), 0);

    // The restore tells how many rows of the year it replaces.
    AdminObject().CreateYearCalendar(2003);
    prompt.Clear();
    form->SetRestoreMode();
    form->TxtBackupNRestoreYear()->setText(QStringLiteral("2003"));
    prompt.Answer(PromptAnswer::Yes);
    form->CmdBackupNRestoreClick();
    ASSERT_EQ(prompt.messages.size(), 3u);
    EXPECT_EQ(
        prompt.messages[0].text,
        QStringLiteral(
            "Are you sure to Restore Database for ''ZelkoTA_2003''...? \n\nThe database still holds 730 "
            "rows of 2003; the archive's rows replace them."));
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Restore ZelkoTA_History2003 Database succeeded ...!!"));
    EXPECT_EQ(form->ProgressWindow().LblBackupNRestore()->text(),
              QStringLiteral("Refresh Personal Log Data"));
    EXPECT_EQ(YearRowsInDatabase(2003), 365 * 2 + 1);
}

// The dialog is gone while the progress window works; a backup shows it again, a restore does not.
TEST_F(ArchiveWindows, TheDialogLeavesTheScreenBeforeTheWork) {
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "backup");
        if (restore) {
            AdminObject().CreateYearCalendar(2003);
            form->SetRestoreMode();
            form->TxtBackupNRestoreYear()->setText(QStringLiteral("2003"));
        } else {
            form->CboBackupNRestoreYear()->setCurrentText(QStringLiteral("2003"));
        }
        form->show();
        prompt.Answer(PromptAnswer::Yes);
        std::vector<bool> dialogShown;
        // At each message the test records whether the dialog is visible. The first record is
        // taken at the confirmation, the second during the progress work.
        prompt.onMessage = [&](const test::ShownMessage&) { dialogShown.push_back(form->isVisible()); };
        form->CmdBackupNRestoreClick();
        prompt.onMessage = nullptr;
        ASSERT_EQ(dialogShown.size(), 3u);
        EXPECT_TRUE(dialogShown[0]) << "asked while the dialog is shown";
        EXPECT_FALSE(dialogShown[1]) << "the work runs without the dialog";
        // A backup finishes with the ShowAgain result, under which the dialog returns; a restore
        // finishes Accepted.
        EXPECT_EQ(form->result(), restore ? QDialog::Accepted : frmBackupNRestore::ShowAgain);
        prompt.Clear();
    }
}

TEST_F(ArchiveWindows, RestoreModeGivesTheYearBoxTheFocus) {
    form->SetRestoreMode();
    form->show();
    // Activating the window and processing events lets the focus set for restore mode take effect.
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->TxtBackupNRestoreYear());
}

TEST_F(ArchiveWindows, MissingFilesAreNamed) {
    // With the general archive file removed, the backup stops with a message that names the
    // missing file.
    QFile::remove(FolderFile(QStringLiteral("ZelkoTA_History.mdb")));
    form->CboBackupNRestoreYear()->setCurrentText(QStringLiteral("2003"));
    prompt.Answer(PromptAnswer::Yes);
    form->CmdBackupNRestoreClick();
    EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("The ZelkoTA_History.mdb Was not found \n\n")));

    form->SetRestoreMode();
    form->TxtBackupNRestoreYear()->setText(QStringLiteral("2001"));
    prompt.Answer(PromptAnswer::Yes);
    form->CmdBackupNRestoreClick();
    EXPECT_EQ(
        prompt.Last().text,
        QStringLiteral(
            "The ZelkoTA_History2001.mdb Was not found \n\nThe Restore Database can not running ...!! "));
    // Neither failure touched the data: 2003 keeps its 731 rows, 730 from the calendar and one
    // from the punch.
    EXPECT_EQ(YearRowsInDatabase(2003), 365 + 365 + 1);
}

// A copy of the archive of 2003 saved as the one of 2002 and restored through the window: the
// restore says what the archive holds and changes nothing.
TEST_F(ArchiveWindows, AnArchiveOfAnotherYearIsRefused) {
    form->CboBackupNRestoreYear()->setCurrentText(QStringLiteral("2003"));
    prompt.Answer(PromptAnswer::Yes);
    form->CmdBackupNRestoreClick();
    ASSERT_EQ(prompt.Last().text, QStringLiteral("Backup ZelkoTA_History2003 Database succeeded ...!!"));
    AdminObject().CreateYearCalendar(2002);
    // 2002 gets its own calendar and a punch, so its 731 rows are in place before the wrong
    // archive is tried.
    Punch(QStringLiteral("E01"), QStringLiteral("2002-05-06"), QStringLiteral("08:00"), 0);
    ASSERT_TRUE(QFile::copy(FolderFile(QStringLiteral("ZelkoTA_History2003.mdb")),
                            FolderFile(QStringLiteral("ZelkoTA_History2002.mdb"))));
    const qint64 rows = YearRowsInDatabase(2002);
    ASSERT_EQ(rows, 365 + 365 + 1);

    prompt.Clear();
    form->SetRestoreMode();
    form->TxtBackupNRestoreYear()->setText(QStringLiteral("2002"));
    prompt.Answer(PromptAnswer::Yes);
    form->CmdBackupNRestoreClick();
    // Only two messages appear: the confirmation and the failure, which carries code -1004.
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("-1004 - Restore ZelkoTA_History2002 Database was Failed ...!! \n\nThe archive "
                             "%1 holds records of 2003 and none of 2002: it is not the archive of 2002. "
                             "Nothing was restored.")
                  .arg(QDir::toNativeSeparators(FolderFile(QStringLiteral("ZelkoTA_History2002.mdb")))));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
    EXPECT_FALSE(form->ProgressWindow().isVisible());
    // The rows of 2002 are unchanged and 2003 stays at zero, so nothing from the archive was
    // written.
    EXPECT_EQ(YearRowsInDatabase(2002), rows);
    EXPECT_EQ(YearRowsInDatabase(2003), 0);
}

TEST_F(ArchiveWindows, TheMenuCompactsTheDatabase) {
    ZelkoMain main;
    // Registering the log tool windows must leave each of these six menu items enabled.
    RegisterLogToolWindows(main);
    for (const char* item :
         {"MNDBCompactandRepair", "MNUtilitiesDatabaseBackup", "MNUtilitiesRestoreDatabase",
          "MNUtilitiesRefreshLogData", "MNEditedLog", "MNCopyFileLogTo"}) {
        EXPECT_TRUE(main.IsMenuItemEnabled(QLatin1String(item))) << item;
    }
    // A row placed in tmpTimeLog shows that compacting also empties that table.
    db().Execute(QStringLiteral("INSERT INTO tmpTimeLog (EmployeeCode) VALUES ('E01')"));
    main.MenuItem(QStringLiteral("MNDBCompactandRepair"))->trigger();
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Compact and Repair Database was successed")});
    EXPECT_EQ(Count(QStringLiteral("tmpTimeLog")), 0);
}

} // namespace
