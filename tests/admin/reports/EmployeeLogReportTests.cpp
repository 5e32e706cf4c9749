// The employee log report window: its three scopes over an inclusive period.
#include "Admin.h"
#include "FormReportEmployeeLog.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "ReportFixture.h"
#include "ReportQueries.h"
#include "RunReport.h"
#include "ScriptedDialogs.h"

#include <QComboBox>

namespace brevola::test {
namespace {

class EmployeeLogTest : public ReportWindowFixture {
protected:
    // Scans rows 1 through Rows() - 2, leaving out row 0 and the last row, which is the empty row.
    // It returns 0 when the code is not found.
    static int RowOf(const FormReportEmployeeLog& form, const QString& code) {
        for (int row = 1; row < form.GridEmployee()->Rows() - 1; ++row) {
            if (form.RowEmployeeCode(row) == code) {
                return row;
            }
        }
        return 0;
    }

    ScriptedDialogs dialogs;
};

TEST_F(EmployeeLogTest, OpensOnTodayForEveryone) {
    FormReportEmployeeLog form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Employee Log Report"));
    EXPECT_EQ(form.BeginPeriod(), QStringLiteral("15-03-2004"));
    EXPECT_EQ(form.EndPeriod(), QStringLiteral("15-03-2004"));
    // Six rows in all: the employee rows plus row 0 and the empty last row. Row 1 is current on
    // opening.
    EXPECT_EQ(form.GridEmployee()->Rows(), 6);
    EXPECT_EQ(form.GridEmployee()->Row(), 1);
}

// button 0 prints the current employee. Button 1 prints everyone or one department, depending on
// the ComboDepartment position.
struct ScopeCase {
    const char* why;
    QString employee; // the current row
    int department;   // ComboDepartment position
    int button;
    QString sql;
    Params values;
    QStringList shows;
    QStringList hides;
};

// The bound dates are in yyyy-MM-dd form while the window shows dd-MM-yyyy. Both ends of 05-03 to
// 13-03 are included. In the third case the department is picked without a refresh, yet D1 is
// still bound, so the print reads the combo at the click.
TEST_F(EmployeeLogTest, EachScopePrintsItsRecordsOfTheWholePeriod) {
    const std::vector<ScopeCase> cases{
        {"one employee",
         "E1",
         2,
         0,
         ReportQueries::EmployeeLogOfEmployee,
         {QStringLiteral("E1"), QStringLiteral("2004-03-05"), QStringLiteral("2004-03-13")},
         {"05-03-2004", "13-03-2004", "Lunch Out", "All records : 3"},
         {"04-03-2004", "14-03-2004", "Bob Ray"}},
        {"everyone",
         "E2",
         0,
         1,
         ReportQueries::EmployeeLogOfAll,
         {QStringLiteral("2004-03-05"), QStringLiteral("2004-03-13")},
         {"E1 - Ann B Lee", "E2 - Bob Ray", "E3 - Cy Moe", "All records : 5"},
         {"Dee", "23:00"}},
        {"a department, chosen without refreshing",
         "E2",
         1,
         1,
         ReportQueries::EmployeeLogOfDepartment,
         {QStringLiteral("D1"), QStringLiteral("2004-03-05"), QStringLiteral("2004-03-13")},
         {"E1 - Ann B Lee", "E3 - Cy Moe", "All records : 4"},
         {"Bob Ray"}},
    };
    for (const ScopeCase& c : cases) {
        FormReportEmployeeLog form;
        form.Period()->SetPeriod(QStringLiteral("05-03-2004"), QStringLiteral("13-03-2004"));
        form.GridEmployee()->SetCurrent(RowOf(form, c.employee));
        form.ComboDepartment()->setCurrentIndex(c.department);
        // Status 1 is set only to show that the status filter changes neither the query nor its
        // values.
        form.ComboStatus()->setCurrentIndex(1); // "Active": no part in printing
        const std::size_t previews = dialogs.previews.size();
        // Calls the print slot directly with the button index instead of clicking a button.
        form.PrintClicked(c.button);
        EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("EmployeeDetail_Log")) << c.why;
        EXPECT_EQ(ReportControl().SQLQuery, c.sql) << c.why;
        EXPECT_EQ(ReportControl().Values, c.values) << c.why;
        ASSERT_EQ(dialogs.previews.size(), previews + 1) << c.why;
        const QStringList texts = dialogs.previews.back().Texts();
        const QString all = texts.join(QLatin1Char('\n'));
        EXPECT_TRUE(texts.contains(QStringLiteral("Period : 05-03-2004 to 13-03-2004"))) << c.why;
        for (const QString& text : c.shows) {
            EXPECT_TRUE(all.contains(text)) << c.why << " lacks " << text.toStdString();
        }
        for (const QString& text : c.hides) {
            EXPECT_FALSE(all.contains(text)) << c.why << " shows " << text.toStdString();
        }
    }
    // None of the three scopes shows a message box.
    EXPECT_TRUE(prompt.messages.empty());
}

// Each record is listed on the date it carries, a night shift's going-home punch too: the
// departure made on the morning of 14 March belongs to the report of 14 March, not of 13 March.
TEST_F(EmployeeLogTest, EachRecordIsListedOnItsOwnDate) {
    // Adds two 22:00 to 06:00 style night pairs for E2. Each going-home punch is stored on the
    // next date: 06:02 on 14 March and 06:04 on 15 March.
    Run("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence) "
        "VALUES ('E2', '2004-03-13', '22:01', 0, 'Device'), ('E2', '2004-03-14', '06:02', 9, 'Device'), "
        "('E2', '2004-03-14', '22:03', 0, 'Device'), ('E2', '2004-03-15', '06:04', 9, 'Device')");
    struct Case {
        const char* first;
        const char* last;
        QStringList shows;
        QStringList hides;
        const char* count;
    };
    // The counts follow the stored dates. 13 March holds only 22:01, 14 March holds 06:02 and
    // 22:03, and 13 to 15 March takes all four.
    const Case cases[] = {
        {"13-03-2004", "13-03-2004", {"13-03-2004", "22:01"}, {"14-03-2004", "06:02", "22:03"}, "All records : 1"},
        {"14-03-2004", "14-03-2004", {"14-03-2004", "06:02", "22:03"}, {"13-03-2004", "22:01", "06:04"},
         "All records : 2"},
        {"13-03-2004", "15-03-2004", {"22:01", "06:02", "22:03", "06:04"}, {}, "All records : 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        FormReportEmployeeLog form;
        form.Period()->SetPeriod(QLatin1String(c.first), QLatin1String(c.last));
        form.GridEmployee()->SetCurrent(RowOf(form, QStringLiteral("E2")));
        const std::size_t previews = dialogs.previews.size();
        form.PrintClicked(0);
        ASSERT_EQ(dialogs.previews.size(), previews + 1);
        const QStringList texts = dialogs.previews.back().Texts();
        const QString all = texts.join(QLatin1Char('\n'));
        for (const QString& text : c.shows) {
            EXPECT_TRUE(all.contains(text)) << "lacks " << text.toStdString();
        }
        for (const QString& text : c.hides) {
            EXPECT_FALSE(all.contains(text)) << "shows " << text.toStdString();
        }
        EXPECT_TRUE(texts.contains(QLatin1String(c.count))) << all.toStdString();
    }
}

TEST_F(EmployeeLogTest, ABeginAfterTheEndFindsNothing) {
    FormReportEmployeeLog form;
    // The period runs backwards, from 13 March to 5 March.
    form.Period()->SetPeriod(QStringLiteral("13-03-2004"), QStringLiteral("05-03-2004"));
    // The all-scope print finds no records over the reversed period and shows just the one
    // message.
    form.PrintClicked(1);
    ASSERT_EQ(prompt.messages.size(), 1U);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Data was not found"));
    EXPECT_TRUE(dialogs.previews.empty());
}

TEST_F(EmployeeLogTest, NoEmployeeRowNoPrint) {
    FormReportEmployeeLog form;
    form.Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("31-03-2004"));
    // The last row is the empty one, so neither button may start a report, show a preview or show
    // a message.
    form.GridEmployee()->SetCurrent(form.GridEmployee()->Rows() - 1);
    const int runs = ReportControl().Runs;
    form.PrintClicked(0);
    form.PrintClicked(1);
    EXPECT_EQ(ReportControl().Runs, runs);
    EXPECT_TRUE(dialogs.previews.empty());
    EXPECT_TRUE(prompt.messages.empty());
}

} // namespace
} // namespace brevola::test
