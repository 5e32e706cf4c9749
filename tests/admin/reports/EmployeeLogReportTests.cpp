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
    EXPECT_EQ(form.GridEmployee()->Rows(), 6);
    EXPECT_EQ(form.GridEmployee()->Row(), 1);
}

// A scope's code, then the values of the period from 5 to 13 March 2004.
Params March5To13(const QString& code) {
    Params values{code};
    const Params period = PunchesOfDaysValues(QDate(2004, 3, 5), QDate(2004, 3, 13));
    values.insert(values.end(), period.begin(), period.end());
    return values;
}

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

TEST_F(EmployeeLogTest, EachScopePrintsItsRecordsOfTheWholePeriod) {
    const std::vector<ScopeCase> cases{
        {"one employee",
         "E1",
         2,
         0,
         ReportQueries::EmployeeLogOfEmployee,
         March5To13(QStringLiteral("E1")),
         {"05-03-2004", "13-03-2004", "Lunch Out", "All records : 3"},
         {"04-03-2004", "14-03-2004", "Bob Ray"}},
        {"everyone",
         "E2",
         0,
         1,
         ReportQueries::EmployeeLogOfAll,
         PunchesOfDaysValues(QDate(2004, 3, 5), QDate(2004, 3, 13)),
         {"E1 - Ann B Lee", "E2 - Bob Ray", "E3 - Cy Moe", "All records : 5"},
         {"Dee", "23:00"}},
        {"a department, chosen without refreshing",
         "E2",
         1,
         1,
         ReportQueries::EmployeeLogOfDepartment,
         March5To13(QStringLiteral("D1")),
         {"E1 - Ann B Lee", "E3 - Cy Moe", "All records : 4"},
         {"Bob Ray"}},
    };
    for (const ScopeCase& c : cases) {
        FormReportEmployeeLog form;
        form.Period()->SetPeriod(QStringLiteral("05-03-2004"), QStringLiteral("13-03-2004"));
        form.GridEmployee()->SetCurrent(RowOf(form, c.employee));
        form.ComboDepartment()->setCurrentIndex(c.department);
        form.ComboStatus()->setCurrentIndex(1); // "Active": no part in printing
        const std::size_t previews = dialogs.previews.size();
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
    EXPECT_TRUE(prompt.messages.empty());
}

// A going-home punch is listed with the day whose departure it is: the one made the morning after
// the last day is in the period, the one made on the first day is not.
TEST_F(EmployeeLogTest, GoingHomePunchesBelongToTheDayBefore) {
    Run("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence) "
        "VALUES ('E2', '2004-03-05', '06:01', 9, 'Device'), ('E2', '2004-03-14', '06:02', 9, 'Device'), "
        "('E2', '2004-03-14', '22:03', 0, 'Device')");
    FormReportEmployeeLog form;
    form.Period()->SetPeriod(QStringLiteral("05-03-2004"), QStringLiteral("13-03-2004"));
    form.GridEmployee()->SetCurrent(RowOf(form, QStringLiteral("E2")));
    form.PrintClicked(0);
    ASSERT_FALSE(dialogs.previews.empty());
    const QStringList texts = dialogs.previews.back().Texts();
    const QString all = texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("06:02"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("06:01")));
    EXPECT_FALSE(all.contains(QStringLiteral("22:03")));
    EXPECT_TRUE(texts.contains(QStringLiteral("All records : 2")));
}

TEST_F(EmployeeLogTest, ABeginAfterTheEndFindsNothing) {
    FormReportEmployeeLog form;
    form.Period()->SetPeriod(QStringLiteral("13-03-2004"), QStringLiteral("05-03-2004"));
    form.PrintClicked(1);
    ASSERT_EQ(prompt.messages.size(), 1U);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Data was not found"));
    EXPECT_TRUE(dialogs.previews.empty());
}

TEST_F(EmployeeLogTest, NoEmployeeRowNoPrint) {
    FormReportEmployeeLog form;
    form.Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("31-03-2004"));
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
