// The recapitulation, statistic, break-time, employee and terminal-closing windows: what each
// print button computes, writes and hands to the report, and what it refuses.
#include "AttendanceCompany.h"
#include "EmployeeReportWindows.h"
#include "EmployeeSelectionPanel.h"
#include "ListGrid.h"
#include "ModalDriver.h"
#include "ReportWindows.h"
#include "RunReport.h"
#include "ScriptedDialogs.h"
#include "ShownPointer.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::DriveModal;

namespace {

// The text must match exactly, including the doubled single quotes.
const QString SeeTheReport = QStringLiteral("Please press ''OK'' to see the report");

// The company with a third employee E3 in department D2 "Plant", who has left (status 1).
class Windows : public brevola::test::AttendanceCompanyTest {
protected:
    void SetUp() override {
        AttendanceCompanyTest::SetUp();
        CopyTemplates();
        AddPlantLeaver();
        Statuses({QStringLiteral("Leave"), QStringLiteral("Sick")});
    }
    // Sets both combos and presses refresh so the grid relists with the new filters.
    static void Filter(ReportWindowFrame& window, int department, int status) {
        window.ComboDepartment()->setCurrentIndex(department);
        window.ComboStatus()->setCurrentIndex(status);
        window.Panel()->CmdRefresh()->click();
    }
    // index 0 prints the current row; index 1 prints the listed rows or everyone.
    static void Click(ReportWindowFrame& window, int index) { window.CmdPrint(index)->click(); }
    // Reads the first column of every result row as text.
    QStringList Column(const QString& sql) {
        QStringList values;
        Recordset rs = db().Query(sql);
        while (rs.Next()) {
            values << rs.Text(0);
        }
        return values;
    }
    int Runs() const { return ReportControl().Runs; }
    // The last report bound this value.
    static bool Binds(const QString& value) {
        // Compares each bound value against the string wrapped in a QVariant.
        const Params& values = ReportControl().Values;
        return std::find(values.begin(), values.end(), QVariant(value)) != values.end();
    }

    brevola::test::ScriptedDialogs dialogs;
};

TEST_F(Windows, RecapitulationComputesTheListedRowsOrTheCurrentOne) {
    FormReportEmployeeRekapitulasi window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Employee Recapitulation Report"));
    window.Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("15-03-2004"));

    // With Sales listed, print 1 writes one recapitulation row each for E1 and E2. The description
    // table takes the "Sick" status.
    Filter(window, 1, 0); // Sales: E1, E2
    Click(window, 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT EmployeeCode FROM EmployeeRekapitulasi ORDER BY EmployeeCode")),
              (QStringList{"E1", "E2"}));
    EXPECT_EQ(Column(QStringLiteral("SELECT RekapitulasiDescription2 FROM RekapitulasiDescription")),
              QStringList{"Sick"});
    EXPECT_EQ(prompt.Texts().last(), SeeTheReport);
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("AllEmployeeRekapitulasi"));
    ASSERT_EQ(dialogs.previews.size(), 1u);
    EXPECT_TRUE(dialogs.previews[0].Texts().contains(QStringLiteral("E2")));

    // Row 2 is E2. Print 0 refills the table with E2 alone, so the rows of the earlier run are not
    // kept.
    window.GridEmployee()->SetCurrent(2);
    Click(window, 0);
    EXPECT_EQ(Column(QStringLiteral("SELECT EmployeeCode FROM EmployeeRekapitulasi")), QStringList{"E2"});
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("EmployeeRekapitulasi"));
    EXPECT_EQ(dialogs.previews.size(), 2u);
}

TEST_F(Windows, RecapitulationOfNoListedRowStillRunsAndTheEmptyRowPrintsNothing) {
    FormReportEmployeeRekapitulasi window;
    // Plant with active only lists nobody. Print 0 on the empty row does nothing, while print 1
    // still runs the report over an empty table, writes the one description row and says no data
    // was found.
    Filter(window, 2, 1); // Plant, active: nobody
    const int runs = Runs();
    Click(window, 0);
    EXPECT_EQ(Runs(), runs);
    Click(window, 1);
    EXPECT_EQ(Count(QStringLiteral("EmployeeRekapitulasi")), 0);
    EXPECT_EQ(Count(QStringLiteral("RekapitulasiDescription")), 1);
    EXPECT_EQ(Runs(), runs + 1);
    EXPECT_EQ(prompt.Texts().last(), QStringLiteral("Data was not found"));
}

TEST_F(Windows, AFailedPrintSaysSoAndKeepsThePreviousWorkTables) {
    FormReportEmployeeRekapitulasi window;
    // The first print leaves one row that the failed print must not remove.
    Click(window, 0);
    ASSERT_EQ(Count(QStringLiteral("EmployeeRekapitulasi")), 1);
    // The trigger aborts every insert, so the next print fails while refilling the table. The
    // error text is expected to carry the database message.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON EmployeeRekapitulasi "
                                "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
    prompt.Clear();
    const int runs = Runs();
    Click(window, 1);
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_TRUE(prompt.Texts().last().startsWith(QStringLiteral("Error Number : ")))
        << prompt.Texts().last().toStdString();
    EXPECT_TRUE(prompt.Texts().last().contains(QStringLiteral("database is locked")));
    // The failure stops before the report runs and leaves the earlier row in place. The button
    // stays enabled for another try.
    EXPECT_EQ(Runs(), runs);
    EXPECT_EQ(Count(QStringLiteral("EmployeeRekapitulasi")), 1);
    EXPECT_TRUE(window.CmdPrint(1)->isEnabled());
}

TEST_F(Windows, TheBusyPointerIsGoneBeforeEveryMessageAndAfterThePrint) {
    FormReportEmployeeRekapitulasi recapitulation;
    FormReportStatistic statistic;
    std::vector<std::optional<Qt::CursorShape>> pointers;
    // Records the pointer shape at every message. The checks below expect none, meaning no busy
    // pointer is left over while a box is up, and none after the print either.
    prompt.onMessage = [&](const brevola::test::ShownMessage&) {
        pointers.push_back(brevola::test::ShownPointer());
    };
    struct Case {
        const char* name;
        std::function<void()> print;
    } cases[] = {
        {"recapitulation", [&] { Click(recapitulation, 1); }},
        {"statistic", [&] { Click(statistic, 1); }},
        {"failed recapitulation",
         [&] {
             // The trigger exists only for this last case, so the two cases before it print
             // normally.
             db().Execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON EmployeeRekapitulasi "
                                         "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
             Click(recapitulation, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointers.clear();
        c.print();
        ASSERT_FALSE(pointers.empty());
        for (const std::optional<Qt::CursorShape>& pointer : pointers) {
            EXPECT_EQ(pointer, std::nullopt);
        }
        EXPECT_EQ(brevola::test::ShownPointer(), std::nullopt);
    }
}

TEST_F(Windows, StatisticListsTheYearsAndFiguresAndShowsTheChosenOnes) {
    FormReportStatistic window;
    EXPECT_EQ(window.ComboYear()->count(), 1);
    EXPECT_EQ(window.ComboYear()->currentText(), QStringLiteral("2004"));
    QListWidget* list = window.ListStatus();
    // One leading entry, the two statuses, then ten further figures, for 13 in all. Entry 0 starts
    // selected.
    ASSERT_EQ(list->count(), 1 + 2 + 10);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Leave"));

    Click(window, 1); // every figure of every listed employee
    // Three listed employees, each with twelve figures (2 statuses + 10), give 36 rows. Printing
    // every figure binds no value.
    EXPECT_EQ(Count(QStringLiteral("EmployeeStatistic")), 3 * 12);
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("AllEmployeeStatistic"));
    EXPECT_TRUE(ReportControl().Values.empty());
    EXPECT_EQ(prompt.Texts().last(), SeeTheReport);

    list->item(0)->setSelected(false);
    // Entry 9 replaces entry 0. Only the "Late Coming" figures are then written, with display
    // sequence 9, and the name is bound.
    list->item(9)->setSelected(true); // "Late Coming"
    Click(window, 1);
    EXPECT_EQ(Column(QStringLiteral(
                  "SELECT DISTINCT StatisticName || '/' || DisplaySequence FROM EmployeeStatistic")),
              QStringList{"Late Coming/9"});
    EXPECT_EQ(ReportControl().Values, (Params{QStringLiteral("Late Coming")}));

    // One employee gets all twelve figures written. The bound "Late Coming" is what narrows the
    // report to the chosen figure.
    Click(window, 0); // print one writes every figure; the query chooses
    EXPECT_EQ(Count(QStringLiteral("EmployeeStatistic")), 12);
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("EmployeeStatistic"));
    EXPECT_EQ(ReportControl().Values, (Params{QStringLiteral("Late Coming")}));

    list->clearSelection();
    Click(window, 1);
    // With nothing selected, no figure is written.
    EXPECT_EQ(Count(QStringLiteral("EmployeeStatistic")), 0);
}

TEST_F(Windows, StatisticWithoutYearsPrintsNothing) {
    // Deleting the holidays of 2004 leaves the year combo empty, and then neither button may start
    // a report.
    admin().DeleteYearHoliday(2004);
    FormReportStatistic window;
    EXPECT_EQ(window.ComboYear()->count(), 0);
    const int runs = Runs();
    Click(window, 0);
    Click(window, 1);
    EXPECT_EQ(Runs(), runs);
}

TEST_F(Windows, BreakTimeChoosesByDepartmentWhateverTheStatusFilter) {
    FormReportBreakTime window;
    EXPECT_EQ(window.BeginPeriod(), QStringLiteral("15-03-2004"));
    // Plant with not-active lists E3. The department print binds D2 rather than a status, and the
    // period caption joins the two dates with two spaces either side of s/d.
    Filter(window, 2, 2); // Plant, not active: E3
    Click(window, 1);
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("EmployeeDetail_Break"));
    EXPECT_TRUE(Binds(QStringLiteral("D2")));
    EXPECT_EQ(ReportControl().Captions.value(QStringLiteral("Period")),
              QStringLiteral("15-03-2004  s/d  15-03-2004"));
    Click(window, 0);
    EXPECT_TRUE(Binds(QStringLiteral("E3")));
    // Plant with active only lists nobody, so the empty last row is current and neither button
    // runs.
    Filter(window, 2, 1); // nobody listed: the empty last row is current
    const int runs = Runs();
    Click(window, 0);
    Click(window, 1);
    EXPECT_EQ(Runs(), runs);
}

TEST_F(Windows, EmployeeListingReadsTheFiltersAtTheClick) {
    FormReportEmployee window;
    window.ComboDepartment()->setCurrentIndex(1);
    // The combos change without a refresh, yet the print still binds D1. Active only adds the "no
    // date of leaving" condition to the SQL.
    window.ComboStatus()->setCurrentIndex(1); // not refreshed
    Click(window, 1);
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("AllEmployee"));
    EXPECT_EQ(ReportControl().Values, (Params{QStringLiteral("D1")}));
    EXPECT_TRUE(ReportControl().SQLQuery.contains(QStringLiteral("EmployeeOutDate IS NULL")));
    // Grid row 3 is E3, so print 0 switches to the single-employee template.
    window.GridEmployee()->SetCurrent(3);
    Click(window, 0);
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("EachEmployee"));
    EXPECT_EQ(ReportControl().Values, (Params{QStringLiteral("E3")}));
}

TEST_F(Windows, TerminalClosingsPrintWhateverThePeriod) {
    FormReportAttendanceLog window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Attendance Form Closed Activeties Report"));
    // The period is reversed, yet the report still runs once and ends with the no-data message.
    window.Period()->SetPeriod(QStringLiteral("10-03-2004"), QStringLiteral("01-03-2004"));
    const int runs = Runs();
    Click(window, 0);
    EXPECT_EQ(Runs(), runs + 1);
    EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("AttendanceLog"));
    EXPECT_EQ(prompt.Texts().last(), QStringLiteral("Data was not found"));
}

TEST_F(Windows, ReportMenuOpensTheWindows) {
    ZelkoMain main;
    RegisterReportWindows(main);
    main.show();
    const std::pair<const char*, const char*> modal[] = {
        {"MNReportRekapitulasi", "FormReportEmployeeRekapitulasi"},
        {"MNReportStatistic", "FormReportStatistic"},
        {"MNReportBreakTime", "FormReportBreakTime"},
        {"MNReportEmployee", "FormReportEmployee"}};
    // Each of these menu items must be enabled and must open its window modally, as DriveModal
    // expects.
    for (const auto& [item, form] : modal) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(main.IsMenuItemEnabled(QString::fromLatin1(item)));
        QString opened;
        DriveModal<ReportWindowFrame>([&] { main.MenuItem(QString::fromLatin1(item))->trigger(); },
                                      [&](ReportWindowFrame& window) { opened = window.objectName(); });
        EXPECT_EQ(opened, QString::fromLatin1(form));
    }
    // Triggering the attendance log item twice must leave just one such window in the MDI area.
    main.MenuItem(QStringLiteral("MNReportAttendanceLog"))->trigger();
    main.MenuItem(QStringLiteral("MNReportAttendanceLog"))->trigger();
    int children = 0;
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
        children += sub->widget()->objectName() == QStringLiteral("FormReportAttendanceLog") ? 1 : 0;
    }
    EXPECT_EQ(children, 1);
}

} // namespace
