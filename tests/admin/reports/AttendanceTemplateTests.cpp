// Every template of the recapitulation, statistic, break-time, employee and terminal-closing
// reports lays its query out and renders to PDF.
#include "AttendanceCompany.h"
#include "AttendanceComputation.h"
#include "DayClassification.h"
#include "EmployeeReportStatements.h"
#include "Helpers.h"
#include "Report.h"
#include "ReportOutput.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brevola;

namespace {

// Fixture on the attendance company: the report templates copied in, two statuses, and one day of
// attendance data that the break-time and terminal-closing cases print.
class Templates : public brevola::test::AttendanceCompanyTest {
protected:
    void SetUp() override {
        AttendanceCompanyTest::SetUp();
        // Copied before any case, since each case loads its template by name through
        // ReportTemplate::Load.
        CopyTemplates();
        Statuses({QStringLiteral("Sick"), QStringLiteral("Leave")});
        // Gives 2004-03-09 its come and home times, so that day falls inside the break-time case's
        // period of 8 to 12 March.
        db().Execute(
            QStringLiteral("UPDATE PersonalCalendar SET TimeCome = '08:05', TimeHome = '17:00' WHERE "
                           "PersonalCalendarDate = '2004-03-09'"));
        // One 12:00 to 12:40 break per calendar row of 2004-03-09; the break-time case expects
        // "12:40" on its first page.
        db().Execute(
            QStringLiteral("INSERT INTO BreakTime (PersonalCalendarId, BreakDate, BreakOut, BreakIn) "
                           "SELECT PersonalCalendarId, PersonalCalendarDate, '12:00', '12:40' FROM "
                           "PersonalCalendar WHERE PersonalCalendarDate = '2004-03-09'"));
        // A single closing by "boss" at 18:30, the two texts the terminal-closings case looks for.
        db().Execute(QStringLiteral("INSERT INTO AttendanceLog VALUES ('boss', '2004-03-09', '18:30')"));
    }
};

// One report under test: prepare does whatever computing the report reads, then returns its
// template name, SQL and parameters.
struct TemplateCase {
    const char* name;
    std::function<ReportStatement(Admin&)> prepare;
    QStringList expected; // texts somewhere on the first page
};

TEST_F(Templates, EachLaysOutItsQueryAndRendersToPdf) {
    // Computes each given code over 1 to 15 March, then calls Write before returning, so the
    // Report built later runs its query after the write.
    const auto recapitulation = [](Admin& admin, const QStringList& codes, const char* name) {
        RecapitulationPrint print(admin, QStringLiteral("01-03-2004"), QStringLiteral("15-03-2004"));
        for (const QString& code : codes) {
            print.ComputeRecapitulation(code, 1);
        }
        print.Write();
        return ReportStatement{QString::fromLatin1(name), RecapitulationPrint::ReportQuery(), {}};
    };
    const auto statistic = [](Admin& admin, const QStringList& codes, const char* name) {
        StatisticPrint print(admin, QStringLiteral("2004"));
        for (const QString& code : codes) {
            print.ComputeYearStatistics(code, false);
        }
        print.Write();
        return ReportStatement{QString::fromLatin1(name), StatisticPrint::ReportQuery(true, 0), {}};
    };
    const TemplateCase cases[] = {
        {"one recapitulation",
         [&](Admin& a) { return recapitulation(a, {QStringLiteral("E1")}, "EmployeeRekapitulasi"); },
         {QStringLiteral("Employee Recapitulation Report"),
          QStringLiteral("Period : 01-03-2004  s/d  15-03-2004"), QStringLiteral("S1 : Leave")}},
        {"all recapitulations",
         [&](Admin& a) {
             // Both codes are computed, so the second employee appears beside the first.
             return recapitulation(a, {QStringLiteral("E1"), QStringLiteral("E2")},
                                   "AllEmployeeRekapitulasi");
         },
         {QStringLiteral("Department : Sales"), QStringLiteral("E2"), QStringLiteral("S13 : None")}},
        {"one statistic",
         [&](Admin& a) { return statistic(a, {QStringLiteral("E1")}, "EmployeeStatistic"); },
         {QStringLiteral("Year : 2004"), QStringLiteral("Total Working Days"), QStringLiteral("Holiday")}},
        {"all statistics",
         [&](Admin& a) {
             return statistic(a, {QStringLiteral("E1"), QStringLiteral("E2")}, "AllEmployeeStatistic");
         },
         {QStringLiteral("Late Coming"), QStringLiteral("Sick")}},
        {"break time",
         [](Admin&) {
             // Empty first argument, 8 to 12 March, and the non-working weekdays parsed from their
             // list.
             return BreakTimeStatement({}, QDate(2004, 3, 8), QDate(2004, 3, 12),
                                       ParseWeekdayList(NonWorkingDayList()));
         },
         {QStringLiteral("09-03-2004"), QStringLiteral("12:40"), QStringLiteral("Day"),
          QStringLiteral("Period : 08-03-2004  s/d  12-03-2004")}},
        {"each employee",
         [](Admin&) { return EachEmployeeStatement(QStringLiteral("E1")); },
         {QStringLiteral("Sales"), QStringLiteral("01-02-2000")}},
        {"all employees",
         [](Admin&) { return AllEmployeeStatement(QString(), 0); },
         {QStringLiteral("Department : Sales"), QStringLiteral("E2")}},
        {"terminal closings",
         [](Admin&) { return AttendanceLogStatement(QDate(2004, 3, 1), QDate(2004, 3, 31)); },
         {QStringLiteral("boss"), QStringLiteral("18:30")}},
    };
    // Every case goes through the same steps: build the report, check its first page, then export
    // it.
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportStatement statement = c.prepare(admin());
        // Every case gets the same Period caption; only the break-time case expects its text.
        Report report(db(), ReportTemplate::Load(statement.templateName), statement.sql, statement.params,
                      {{QStringLiteral("Period"), QStringLiteral("08-03-2004  s/d  12-03-2004")}});
        // An ASSERT here returns from the whole test, so the remaining cases do not run.
        ASSERT_GE(report.PageCount(), 1);
        // Joined with '|', so an expected text can match inside any single text on the page.
        const QString texts = report.Page(1).Texts().join(QLatin1Char('|'));
        for (const QString& expected : c.expected) {
            EXPECT_TRUE(texts.contains(expected))
                << expected.toStdString() << " not in " << texts.toStdString();
        }
        // Each case writes its own file, named after its template.
        const QString pdf = FolderFile(statement.templateName + QStringLiteral(".pdf"));
        ExportReportPdf(report, pdf);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Reads at most five bytes and checks for the PDF header.
        EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    }
}

} // namespace
