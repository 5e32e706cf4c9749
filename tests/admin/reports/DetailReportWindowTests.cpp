// The detail report window: its condition list, what each print button shows in the preview,
// and its error path.
#include "AttendanceCompany.h"
#include "EmployeeSelectionPanel.h"
#include "FormReportEmployeeDetails.h"
#include "ListGrid.h"
#include "ModalDriver.h"
#include "ReportWindows.h"
#include "RunReport.h"
#include "ScriptedDialogs.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// E1 and E2 in "Sales"; E3, who has left, in "Plant"; statuses Leave and Sick.
class DetailWindow : public AttendanceCompanyTest {
protected:
    // The order matters: the base company comes first, then the report templates, the Plant
    // employee who has left, and the two statuses. The statuses end the condition list, so entry 7
    // reads "Sick".
    void SetUp() override {
        AttendanceCompanyTest::SetUp();
        CopyTemplates();
        AddPlantLeaver();
        Statuses({QStringLiteral("Leave"), QStringLiteral("Sick")});
    }
    // Overwrites the come and home times of one employee on one day. It is an UPDATE, so a day
    // without a PersonalCalendar row changes nothing and raises no error. The day goes through
    // DateValue to match the stored date.
    void Times(const QString& code, const QDate& day, const QString& come, const QString& home) {
        db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = ?, TimeHome = ? "
                                    "WHERE EmployeeCode = ? AND PersonalCalendarDate = ?"),
                     {come, home, code, DateValue(day)});
    }
    // Clears first so that only the given positions end up chosen. An empty list leaves nothing
    // selected, and the print then falls back to entry 0, "All Condition".
    static void Select(FormReportEmployeeDetails& window, std::initializer_list<int> positions) {
        window.ComboCondition()->clearSelection();
        for (const int p : positions) {
            window.ComboCondition()->item(p)->setSelected(true);
        }
    }
    // Sets both combos and then presses refresh so the grid relists. In these tests department 0
    // means all, 1 Sales and 2 Plant. Status 0 means everyone and 1 means active only.
    static void Filter(FormReportEmployeeDetails& window, int department, int status) {
        window.ComboDepartment()->setCurrentIndex(department);
        window.ComboStatus()->setCurrentIndex(status);
        window.Panel()->CmdRefresh()->click();
    }
    // The texts of the last preview.
    QStringList Preview() const {
        // Returns an empty list when no preview was shown, so the contains checks fail cleanly
        // instead of calling back() on an empty container.
        return dialogs.previews.empty() ? QStringList() : dialogs.previews.back().Texts();
    }

    // Collects every report preview that a print brings up, in order.
    ScriptedDialogs dialogs;
};

// Both period boxes start on the fixture's today, 15-03-2004. The condition list holds eight
// entries, and only entry 0 is selected.
TEST_F(DetailWindow, OpensWithTheConditionListAndTodaysPeriod) {
    FormReportEmployeeDetails window;
    EXPECT_EQ(window.objectName(), QStringLiteral("FormReportEmployeeDetails"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Employee Detail Report"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblHeading"))->text(),
              QStringLiteral("List Of Employees Detail"));
    EXPECT_EQ(window.CmdPrint(0)->text(), QStringLiteral("Print Employee Detail"));
    EXPECT_EQ(window.CmdPrint(1)->text(), QStringLiteral("Print All Employee Detail"));
    EXPECT_EQ(window.BeginPeriod(), QStringLiteral("15-03-2004"));
    EXPECT_EQ(window.EndPeriod(), QStringLiteral("15-03-2004"));
    QListWidget* list = window.ComboCondition();
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->item(5)->text(), QStringLiteral("Over Time"));
    EXPECT_EQ(list->item(7)->text(), QStringLiteral("Sick"));
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_TRUE(list->item(0)->isSelected());
}

// 1 March 2004 is a Monday, so 1 to 7 March holds the weekdays 1 to 5. Grid row 2 is E2, so the
// report counts five of E2's days, lists none of E1's, and skips the weekend.
TEST_F(DetailWindow, PrintsTheCurrentEmployeesDaysAfterTheQuestion) {
    FormReportEmployeeDetails window;
    window.Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("07-03-2004"));
    Times(QStringLiteral("E2"), QDate(2004, 3, 2), QStringLiteral("08:05"), QStringLiteral("17:30"));
    window.GridEmployee()->SetCurrent(2);
    Select(window, {}); // nothing chosen: "All Condition"
    window.CmdPrint(0)->click();

    // The print puts the selection back on entry 0 when nothing was chosen.
    EXPECT_TRUE(window.ComboCondition()->item(0)->isSelected());
    EXPECT_EQ(prompt.Texts().last(), SeeTheReport);
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("EmployeeDetail"));
    ASSERT_EQ(dialogs.previews.size(), 1u);
    const QStringList texts = Preview();
    EXPECT_TRUE(texts.contains(QStringLiteral("02-03-2004")));
    EXPECT_TRUE(texts.contains(QStringLiteral("08:05")));
    EXPECT_TRUE(texts.contains(QStringLiteral("05-03-2004")));
    EXPECT_FALSE(texts.contains(QStringLiteral("06-03-2004"))); // Saturday
    EXPECT_TRUE(texts.contains(QStringLiteral("Days of E2 : 5")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Days of E1")));
}

// Against the 08:00 to 17:00 times, 08:05 gives 00:05 late and 16:00 gives 01:00 early, so only 3
// March qualifies. On 1 March E1 came and left on time, and the other days have no times, so the
// count is 1.
TEST_F(DetailWindow, ALateConditionShowsOnlyTheLateDaysWithTheConditionTemplate) {
    FormReportEmployeeDetails window;
    window.Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("05-03-2004"));
    Times(QStringLiteral("E1"), QDate(2004, 3, 1), QStringLiteral("08:00"), QStringLiteral("17:00"));
    Times(QStringLiteral("E1"), QDate(2004, 3, 3), QStringLiteral("08:05"), QStringLiteral("16:00"));
    // Any choice other than entry 0 switches to the EmployeeDetail_Condition template.
    Select(window, {1, 3, 4}); // Work, Late Coming, Early Departure: the late or early days
    window.CmdPrint(0)->click();
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("EmployeeDetail_Condition"));
    const QStringList texts = Preview();
    EXPECT_TRUE(texts.contains(QStringLiteral("03-03-2004")));
    EXPECT_TRUE(texts.contains(QStringLiteral("00:05"))); // late
    EXPECT_TRUE(texts.contains(QStringLiteral("01:00"))); // early
    EXPECT_FALSE(texts.contains(QStringLiteral("01-03-2004")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Days of E1 : 1")));
}

// A night shift's departures are read on its own timeline: before midnight and before the end
// the next morning are early, after the end overtime; the report measures them on that timeline.
TEST_F(DetailWindow, ANightShiftsDeparturesAreListedAsTheClassificationMeasuresThem) {
    // The arguments make a shift from 22:00 to 06:00, which crosses midnight. Every calendar day
    // of E1 moves to it.
    admin().AddShift(QStringLiteral("N1"), QStringLiteral("Night"), 22, 0, 6, 0);
    db().Execute(QStringLiteral("UPDATE PersonalCalendar SET ShiftCode = 'N1' WHERE EmployeeCode = 'E1'"));
    // The expected figures come from these times. Leaving at 23:30 is 6:30 before 06:00 the next
    // morning, leaving at 04:00 is 2:00 early, leaving at 06:45 is 0:45 overtime, and leaving at
    // 06:00 exactly is neither.
    Times(QStringLiteral("E1"), QDate(2004, 3, 1), QStringLiteral("21:50"), QStringLiteral("23:30"));
    Times(QStringLiteral("E1"), QDate(2004, 3, 2), QStringLiteral("22:00"), QStringLiteral("04:00"));
    Times(QStringLiteral("E1"), QDate(2004, 3, 3), QStringLiteral("22:00"), QStringLiteral("06:45"));
    Times(QStringLiteral("E1"), QDate(2004, 3, 4), QStringLiteral("22:00"), QStringLiteral("06:00"));
    struct Case {
        const char* name;
        int entry;
        QStringList listed;
        QStringList figures;
    };
    const Case cases[] = {{"Early Departure", 4, {"01-03-2004", "02-03-2004"}, {"06:30", "02:00"}},
                          {"Over Time", 5, {"03-03-2004"}, {"00:45"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormReportEmployeeDetails window;
        window.Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("05-03-2004"));
        Select(window, {c.entry});
        window.CmdPrint(0)->click();
        const QStringList texts = Preview();
        QStringList listed;
        // Collects, in date order, which of the five days appear in the preview, so the exact set
        // of listed days can be compared.
        for (int day = 1; day <= 5; ++day) {
            const QString text = ToDateText(QDate(2004, 3, day));
            if (texts.contains(text)) {
                listed << text;
            }
        }
        EXPECT_EQ(listed, c.listed) << texts.join(QLatin1Char('|')).toStdString();
        for (const QString& figure : c.figures) {
            EXPECT_TRUE(texts.contains(figure)) << figure.toStdString();
        }
        // 17:30 is 23:30 less 06:00 on the same day. It would appear only if the departure were
        // measured without rolling over to the next morning.
        EXPECT_FALSE(texts.contains(QStringLiteral("17:30"))); // 23:30 is no overtime
    }
}

TEST_F(DetailWindow, AllOfADepartmentIncludesInactiveEmployeesWhateverTheStatusFilter) {
    FormReportEmployeeDetails window;
    // E3 is the only Plant employee and has left, so nobody is listed and the empty last row is
    // current.
    Filter(window, 2, 1); // Plant, active only: nobody listed, the empty row current
    const int runs = ReportControl().Runs;
    window.CmdPrint(1)->click();
    window.CmdPrint(0)->click();
    // Neither button starts a report or shows a message while that empty row is current.
    EXPECT_EQ(ReportControl().Runs, runs); // the gate: nothing happens, no message
    EXPECT_TRUE(prompt.messages.empty());

    // Refreshing with status 0 lists E3. Switching the status back to active without refreshing
    // must not take E3 out of the department print.
    Filter(window, 2, 0); // E3 listed
    window.ComboStatus()->setCurrentIndex(1);
    window.CmdPrint(1)->click();
    EXPECT_EQ(ReportControl().Runs, runs + 1);
    const QString text = Preview().join(QLatin1Char(' '));
    // 15-03-2004 is the only day in the default period, so each employee counts one day.
    EXPECT_TRUE(text.contains(QStringLiteral("Days of E3 : 1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Days of E1")));

    Filter(window, 0, 0); // all departments: everyone in code order
    window.CmdPrint(1)->click();
    const QStringList all = Preview();
    // indexOf returns -1 for a missing text. The assert guards E1 because a -1 for E1 would make
    // the first EXPECT_LT pass on its own.
    const auto at = [&](const QString& t) { return all.indexOf(t); };
    ASSERT_GE(at(QStringLiteral("Days of E1 : 1")), 0);
    EXPECT_LT(at(QStringLiteral("Days of E1 : 1")), at(QStringLiteral("Days of E2 : 1")));
    EXPECT_LT(at(QStringLiteral("Days of E2 : 1")), at(QStringLiteral("Days of E3 : 1")));
}

// All cases share one window, so each case's choices carry into the next. That is why the
// deleted-status case first puts a date back into the begin box that the case before it emptied.
TEST_F(DetailWindow, FailuresAreShownAndTheWindowStaysUsable) {
    FormReportEmployeeDetails window;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message; // the start of the one message shown
    };
    const Case cases[] = {
        {"no late day", [&] { Select(window, {3}); }, QStringLiteral("Data was not found")},
        {"a Sunday with All Condition",
         [&] {
             Select(window, {0});
             // 14 March 2004 is a Sunday, so "All Condition" over that one day finds no working
             // day.
             window.Period()->SetPeriod(QStringLiteral("14-03-2004"), QStringLiteral("14-03-2004"));
         },
         QStringLiteral("Data was not found")},
        {"a period box without a date",
         [&] { window.Period()->SetPeriod(QString(), QStringLiteral("15-03-2004")); },
         QStringLiteral("Data was not found")},
        {"a status deleted meanwhile",
         [&] {
             window.Period()->SetPeriod(QStringLiteral("15-03-2004"), QStringLiteral("15-03-2004"));
             Select(window, {7});
             // The status is deleted after it was selected, and the status list is reloaded. The
             // print must then report that the chosen status is gone rather than run.
             db().Execute(QStringLiteral("DELETE FROM StatusWork WHERE StatusName = 'Sick'"));
             admin().LoadStatusWork();
         },
         QStringLiteral("Error Number : -1004 - The status \"Sick\" no longer exists.")},
        {"the database refuses the work table",
         [&] {
             Select(window, {0});
             // The inserted row gives the work table something to delete. The trigger then makes
             // that delete abort, so the print fails while clearing tmpTimeLog.
             db().Execute(QStringLiteral("INSERT INTO tmpTimeLog (EmployeeCode) VALUES ('E1')"));
             db().Execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON tmpTimeLog "
                                         "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
         },
         QStringLiteral("Error Number : ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Cleared after arranging, so the checks see only the messages caused by the click.
        prompt.Clear();
        const std::size_t previews = dialogs.previews.size();
        window.CmdPrint(0)->click();
        ASSERT_FALSE(prompt.messages.empty());
        EXPECT_TRUE(prompt.Texts().last().startsWith(c.message)) << prompt.Texts().last().toStdString();
        EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
        EXPECT_EQ(dialogs.previews.size(), previews);
    }
    // Without dropping the trigger, the final print would fail again. Its success shows the window
    // still works after all five failures.
    db().Execute(QStringLiteral("DROP TRIGGER refuse"));
    Select(window, {0});
    window.CmdPrint(0)->click();
    EXPECT_EQ(prompt.Texts().last(), SeeTheReport);
}

TEST_F(DetailWindow, TheReportMenuOpensIt) {
    ZelkoMain main;
    RegisterReportWindows(main);
    main.show();
    QString opened;
    // DriveModal fires the menu action and hands over the modal report window it opens, so its
    // object name can be recorded.
    DriveModal<ReportWindowFrame>([&] { main.MenuItem(QStringLiteral("MNReportEmployeeDetail"))->trigger(); },
                                  [&](ReportWindowFrame& window) { opened = window.objectName(); });
    EXPECT_EQ(opened, QStringLiteral("FormReportEmployeeDetails"));
}

} // namespace
} // namespace brevola::test
