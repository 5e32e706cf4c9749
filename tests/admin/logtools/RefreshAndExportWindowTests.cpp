// The refresh window and the log export window.
#include "FormListEmployee.h"
#include "ListGrid.h"
#include "LogExport.h"
#include "LogToolWindows.h"
#include "LogToolsFixture.h"
#include "ModalWatchdog.h"
#include "PeriodBoxes.h"
#include "ScriptedDialogs.h"
#include "ZelkoMain.h"
#include "frmCopyFileTo.h"
#include "frmRefreshLogData.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::LogToolsTest;
using brevola::test::ScriptedDialogs;

namespace {

class LogWindows : public LogToolsTest {
protected:
    // There are two employees: E01, named Ann, and E02, with the default first name. Each has
    // empty calendar days for all of March and two punches on 15 March, at 07:58 and 17:01.
    void SetUp() override {
        LogToolsTest::SetUp();
        Employee(QStringLiteral("E01"), QStringLiteral("Ann"));
        Employee(QStringLiteral("E02"));
        for (const char* code : {"E01", "E02"}) {
            Days(QLatin1String(code), QStringLiteral("2004-03-01"), QStringLiteral("2004-03-31"));
            Punch(QLatin1String(code), QStringLiteral("2004-03-15"), QStringLiteral("07:58"), 0);
            Punch(QLatin1String(code), QStringLiteral("2004-03-15"), QStringLiteral("17:01"), 0);
        }
    }
};

TEST(JoinNameTest, NamesAreJoinedByWhatIsThere) {
    struct Case {
        const char* first;
        const char* middle;
        const char* last;
        const char* shown;
    };
    // A last name leads, followed by a comma. Without one, the first and middle names are joined
    // by a space, and with all three empty the text is No Data. An empty first name still keeps
    // its space, so Lee with middle B. gives two spaces after the comma.
    const Case cases[] = {{"Ann", "B.", "Lee", "Lee, Ann B."},
                          {"Ann", "", "Lee", "Lee, Ann"},
                          {"Ann", "B.", "", "Ann B."},
                          {"Ann", "", "", "Ann"},
                          {"", "", "", "No Data"},
                          {"", "B.", "Lee", "Lee,  B."}};
    for (const Case& c : cases) {
        EXPECT_EQ(frmRefreshLogData::JoinName(QLatin1String(c.first), QLatin1String(c.middle),
                                              QLatin1String(c.last)),
                  QLatin1String(c.shown));
    }
}

TEST_F(LogWindows, RefreshChecksThenRecomputes) {
    frmRefreshLogData form;
    // The period boxes open on the test clock's date, and the first option, one employee, is
    // checked.
    EXPECT_EQ(form.Period()->BeginPeriod(), QStringLiteral("15-03-2004"));
    EXPECT_TRUE(form.OptEmployee(0)->isChecked());

    // Both checks fail: only the first message.
    form.Period()->SetPeriod(QStringLiteral("20-03-2004"), QStringLiteral("10-03-2004"));
    // No employee is chosen and the begin date is after the end date. Only the employee message
    // appears, so that check runs first and stops the click.
    form.CmdRefreshLogClick();
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("FingerPrint ID can not be empty")});
    // Position 1 of the loaded list is E01, and the name box shows JoinName of the first name Ann
    // alone.
    form.ShowEmployee(1);
    EXPECT_EQ(form.TxtEmployeeCode()->text(), QStringLiteral("E01"));
    EXPECT_EQ(form.TxtEmployeeName()->text(), QStringLiteral("Ann"));
    form.CmdRefreshLogClick();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("The Begin Period can not bigger than The End Period"));
    // The refused click recomputed nothing: E01's 15 March day is still empty.
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2004-03-15")).first, QString());

    // One employee over a period of one day.
    form.Period()->SetPeriod(QStringLiteral("15-03-2004"), QStringLiteral("15-03-2004"));
    prompt.Clear();
    form.CmdRefreshLogClick();
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Refresh Log Data was Success..!!")});
    // The day's first punch becomes the come time and its last punch the home time. E02 is left as
    // it was because only E01 was picked.
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2004-03-15")),
              std::make_pair(QStringLiteral("07:58"), QStringLiteral("17:01")));
    EXPECT_EQ(Times(QStringLiteral("E02"), QStringLiteral("2004-03-15")).first, QString());

    // All employees: the code box is disabled and ignored, its texts stay.
    form.OptEmployee(1)->setChecked(true);
    EXPECT_FALSE(form.TxtEmployeeCode()->isEnabled());
    EXPECT_EQ(form.TxtEmployeeCode()->text(), QStringLiteral("E01"));
    form.CmdRefreshLogClick();
    // With all employees chosen, the E01 in the code box is ignored and E02's day is filled too.
    EXPECT_EQ(Times(QStringLiteral("E02"), QStringLiteral("2004-03-15")).first, QStringLiteral("07:58"));
    form.OptEmployee(0)->setChecked(true);
    EXPECT_TRUE(form.TxtEmployeeCode()->isEnabled());
    EXPECT_EQ(form.TxtEmployeeName()->text(), QStringLiteral("Ann"));
}

TEST_F(LogWindows, TheEmployeeComesFromThePickList) {
    frmRefreshLogData form;
    // Each handler is queued before the click that opens the picker as a modal window.
    for (int pick = 0; pick < 2; ++pick) {
        SCOPED_TRACE(pick);
        // The same employee twice: the boxes show it both times.
        test::OnModal<FormListEmployee>([](FormListEmployee* list) {
            // Grid position 2 is E02, and that position also becomes IndexEmployee.
            list->Grid()->SetCurrent(2);
            list->CmdPilih();
        });
        form.CmdEmployeeCodeClick();
        EXPECT_EQ(form.TxtEmployeeCode()->text(), QStringLiteral("E02"));
        EXPECT_EQ(form.IndexEmployee, 2);
    }
    // Closed without a choice: nothing changes.
    test::OnModal<FormListEmployee>([](FormListEmployee* list) { list->reject(); });
    form.CmdEmployeeCodeClick();
    EXPECT_EQ(form.TxtEmployeeCode()->text(), QStringLiteral("E02"));
    EXPECT_EQ(form.IndexEmployee, 2);

    // The export window uses the same picker, and position 1 fills its code box with E01.
    frmCopyFileTo copy;
    test::OnModal<FormListEmployee>([](FormListEmployee* list) {
        list->Grid()->SetCurrent(1);
        list->CmdPilih();
    });
    copy.CmdEmployeeCodeClick();
    EXPECT_EQ(copy.TxtEmployeeCode()->text(), QStringLiteral("E01"));
}

// The menu opens the run's one refresh window, and every opening starts afresh: "Employee Code"
// chosen, empty code and name boxes, today's date in both period boxes. The picked position stays,
// and picking that same employee again fills the boxes.
TEST_F(LogWindows, EachOpeningStartsEmptyAndAPickOfTheSameEmployeeFillsTheBoxes) {
    ZelkoMain main;
    RegisterLogToolWindows(main);
    // The pick of position 2 is queued afresh for each click that opens the picker.
    const auto pickSecond = [] {
        test::OnModal<FormListEmployee>([](FormListEmployee* list) {
            list->Grid()->SetCurrent(2);
            list->CmdPilih();
        });
    };
    // The first opening picks E02, narrows the period and switches to all employees, then closes
    // without refreshing, so the next opening can be checked against that state.
    test::OnModal<frmRefreshLogData>([&](frmRefreshLogData* form) {
        EXPECT_EQ(form->TxtEmployeeCode()->text(), QString());
        pickSecond();
        form->CmdEmployeeCodeClick();
        EXPECT_EQ(form->TxtEmployeeCode()->text(), QStringLiteral("E02"));
        form->Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("10-03-2004"));
        form->OptEmployee(1)->setChecked(true);
        form->reject();
    });
    // Each trigger opens the refresh window modally, and the handler queued before it runs inside.
    main.MenuItem(QStringLiteral("MNUtilitiesRefreshLogData"))->trigger();

    // Moving the clock to 16 March shows that the reopened period comes from the current date, not
    // from the earlier 01-03 to 10-03 period.
    clock.Set(QDateTime(QDate(2004, 3, 16), QTime(9, 0)));
    bool reopened = false;
    test::OnModal<frmRefreshLogData>([&](frmRefreshLogData* form) {
        reopened = true;
        EXPECT_EQ(form->TxtEmployeeCode()->text(), QString());
        EXPECT_EQ(form->TxtEmployeeName()->text(), QString());
        EXPECT_EQ(form->Period()->BeginPeriod(), QStringLiteral("16-03-2004"));
        EXPECT_EQ(form->Period()->EndPeriod(), QStringLiteral("16-03-2004"));
        EXPECT_TRUE(form->OptEmployee(0)->isChecked());
        EXPECT_TRUE(form->TxtEmployeeCode()->isEnabled() && form->TxtEmployeeName()->isEnabled());
        // Only the picked position survives the reopening, which is why picking position 2 again
        // must still fill the boxes.
        EXPECT_EQ(form->IndexEmployee, 2);
        // Refresh right after opening asks for an employee, as at the first opening.
        form->CmdRefreshLogClick();
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("FingerPrint ID can not be empty")});
        // The same employee as at the earlier opening: the boxes are filled, not left empty.
        pickSecond();
        form->CmdEmployeeCodeClick();
        EXPECT_EQ(form->TxtEmployeeCode()->text(), QStringLiteral("E02"));
        EXPECT_EQ(form->TxtEmployeeName()->text(), QStringLiteral("First"));
        form->reject();
    });
    main.MenuItem(QStringLiteral("MNUtilitiesRefreshLogData"))->trigger();
    // This flag proves that the second trigger really opened the window and that the checks above
    // ran.
    EXPECT_TRUE(reopened);
}

TEST_F(LogWindows, AFailedRefreshIsNeverReportedAsSuccess) {
    frmRefreshLogData form;
    form.OptEmployee(1)->setChecked(true);
    // The temp trigger aborts every update of PersonalCalendar, so the refresh's writes fail
    // inside the database.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER NoUpdate BEFORE UPDATE ON main.PersonalCalendar "
                                "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
    form.CmdRefreshLogClick();
    // Exactly one message must appear: a critical one, not the success text.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.Last().text, QStringLiteral("Refresh Log Data was Success..!!"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);

    // With every employee deleted and the list reloaded, the all-employees refresh finds nothing
    // to do and says so with a critical message.
    db().Execute(QStringLiteral("DELETE FROM Employee"));
    AdminObject().LoadEmployee();
    prompt.Clear();
    form.CmdRefreshLogClick();
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Data was not found in the database...!!")});
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
}

TEST_F(LogWindows, ExportReportsInItsInformationLine) {
    frmCopyFileTo form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelko Time Attendance - Form Dialog Copy File..."));
    EXPECT_TRUE(form.TxtPathName()->text().isEmpty());
    // PresetPath is where the path dialog opens, while the path box itself starts empty.
    EXPECT_TRUE(frmCopyFileTo::PresetPath().endsWith(QStringLiteral("/File Log.txt")));

    // One-employee mode with no code is refused before the empty path is, and each refusal shows
    // only in the information line.
    form.CmdCopyFileToClick();
    EXPECT_EQ(form.LblInformation()->text(),
              QStringLiteral("Data was not found that macth with your criteria"));
    form.OptEmployee(1)->setChecked(true);
    form.CmdCopyFileToClick();
    EXPECT_EQ(form.LblInformation()->text(), QStringLiteral("Please input path and file name"));
    form.TxtPathName()->setText(FolderFile(QStringLiteral("missing/File Log.txt")));
    form.CmdCopyFileToClick();
    EXPECT_EQ(form.LblInformation()->text(), QStringLiteral("Path Name is not completed"));

    const QString target = FolderFile(QStringLiteral("File Log.txt"));
    form.TxtPathName()->setText(target);
    form.CmdCopyFileToClick();
    EXPECT_EQ(form.LblInformation()->text(), QStringLiteral("Copy File to Text(.txt) has been succes"));
    // The four punches from SetUp give four lines of 57 bytes plus CR LF, 236 bytes in all.
    EXPECT_EQ(ReadFile(target).size(), 4 * (LogExportLineLength + 2));

    // One employee picked: only that employee's lines.
    form.OptEmployee(0)->setChecked(true);
    // DoFill fills the boxes from IndexEmployee, here position 2, which is E02, without opening
    // the picker.
    form.IndexEmployee = 2;
    form.DoFill();
    EXPECT_EQ(form.TxtEmployeeCode()->text(), QStringLiteral("E02"));
    form.CmdCopyFileToClick();
    EXPECT_TRUE(ReadFile(target).startsWith("E02 "));
    // Only E02's two punches are written, 118 bytes. No prompt appears in the whole test, so the
    // export window reports only through its label.
    EXPECT_EQ(ReadFile(target).size(), 2 * (LogExportLineLength + 2));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(LogWindows, ThePathDialogAndTheStructure) {
    ScriptedDialogs dialogs;
    frmCopyFileTo form;
    // The scripted dialogs return this file for the next file dialog only.
    dialogs.AnswerFile(FolderFile(QStringLiteral("chosen.txt")));
    form.CmdPathNameClick();
    EXPECT_EQ(form.TxtPathName()->text(), FolderFile(QStringLiteral("chosen.txt")));
    EXPECT_EQ(form.TxtPathName()->cursorPosition(), 0) << "a long path shows its start";
    ASSERT_EQ(dialogs.calls.size(), 1u);
    // The file dialog opened at the preset path.
    EXPECT_EQ(dialogs.calls[0].path, frmCopyFileTo::PresetPath());
    form.CmdPathNameClick(); // cancelled: the preset
    EXPECT_EQ(form.TxtPathName()->text(), frmCopyFileTo::PresetPath());
    form.CmdInfoClick();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Text File Structure"));
    // The structure text separates its rows with bare carriage returns and pads its columns with
    // spaces.
    EXPECT_TRUE(
        prompt.Last().text.startsWith(QStringLiteral("Field Name           Type              Width      \r\r"
                                                     "Employee Code    Character           15\r")));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
}

} // namespace
