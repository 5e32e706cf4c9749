// The delivered templates with the statements of the report windows: each renders to PDF, and the
// statements never carry a secret column.
#include "Report.h"
#include "ReportFixture.h"
#include "ReportOutput.h"
#include "ReportQueries.h"
#include "ReportTemplate.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace brevola::test {
namespace {

// Renders each delivered report template against the statement its window uses and checks the
// PDF's extracted text. Each DeliveredCase runs once through RendersToPdfWithItsRows. The template
// is loaded by its name, and the SQL runs with params bound in the order of its placeholders and
// captions filled in. The case passes when every text in shows appears, no text in hides appears
// and everything fits on one page. The tests after the parameterized suite check years of service
// against the print date, the order of birthdays within a department, and that no report statement
// selects a secret or repeated column.
struct DeliveredCase {
    const char* templateName;
    QString sql;
    Params params;
    QHash<QString, QString> captions;
    QStringList shows;
    QStringList hides;
};

// Lets GoogleTest print a case as its template name in test names and failure messages, instead of
// dumping the struct's bytes.
void PrintTo(const DeliveredCase& c, std::ostream* out) {
    *out << c.templateName;
}

// ReportFixture supplies the database; the parameter interface gives each Values entry its own run
// of the test below.
class DeliveredTemplateTest : public ReportFixture, public ::testing::WithParamInterface<DeliveredCase> {};

TEST_P(DeliveredTemplateTest, RendersToPdfWithItsRows) {
    const DeliveredCase& c = GetParam();
    const QString name = QString::fromUtf8(c.templateName);
    Report report(db(), ReportTemplate::Load(name), c.sql, c.params, c.captions);
    // The PDF is written to a file named after the template and then read back as text, so the
    // checks see what was actually rendered.
    const QString path = FolderFile(name + QStringLiteral(".pdf"));
    ExportReportPdf(report, path);
    const QString text = PdfText(path);
    // On a missing text the whole extracted text is printed, so the failure shows what was
    // rendered instead.
    for (const QString& expected : c.shows) {
        EXPECT_TRUE(text.contains(expected))
            << name.toStdString() << " lacks \"" << expected.toStdString() << "\"\n"
            << text.toStdString();
    }
    for (const QString& absent : c.hides) {
        EXPECT_FALSE(text.contains(absent))
            << name.toStdString() << " shows \"" << absent.toStdString() << "\"";
    }
    // A case whose rows overflowed onto a second page would read "Page 1 of 2" and fail here.
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1"))) << name.toStdString();
}

// Shared by the log case, which expects it printed as "Period : 05-03-2004 to 13-03-2004".
const QHash<QString, QString> Period{{QStringLiteral("Period"), QStringLiteral("05-03-2004 to 13-03-2004")}};

// In the log case the bound dates are 5 and 13 March, so 04-03-2004 and 14-03-2004 must not
// appear, while "05-03-2004" and "13-03-2004" must. The stored form "2004-03-06" must likewise be
// absent, because the edit time is shown as "06-03-2004 09:00:00".
INSTANTIATE_TEST_SUITE_P(
    Delivered, DeliveredTemplateTest,
    ::testing::Values(
        DeliveredCase{"EachDepartment",
                      ReportQueries::EachDepartment,
                      {QStringLiteral("D1")},
                      {},
                      {"Department Report", "Finance", "Morning", "07:05", "17:00", "Money matters"},
                      {"Plant"}},
        // A department whose shift is gone is printed with empty shift cells.
        DeliveredCase{"AllDepartment",
                      ReportQueries::AllDepartments,
                      {},
                      {},
                      {"Finance", "Plant", "Night", "22:00", "06:30", "Lost", "Departments : 3"},
                      {}},
        DeliveredCase{"EachShift",
                      ReportQueries::EachShift,
                      {QStringLiteral("S2")},
                      {},
                      {"Shift Report", "Night", "22:00", "06:30"},
                      {"Morning"}},
        DeliveredCase{
            "AllShift", ReportQueries::AllShifts, {}, {}, {"Morning", "07:05", "Night", "Shifts : 2"}, {}},
        DeliveredCase{"CompanyHoliday",
                      ReportQueries::CompanyHolidays,
                      {QDate(2004, 1, 1), QDate(2004, 12, 31)},
                      {{QStringLiteral("Year"), QStringLiteral("2004")}},
                      {"Company Holiday Report", "Year : 2004", "01-01-2004", "Thursday", "New Year",
                       "17-08-2004", "Independence Day", "Holidays : 2"},
                      {"Christmas", "02-01-2004", "2005"}},
        DeliveredCase{"EmployeeBirthDate",
                      ReportQueries::AllEmployeesWithDepartment,
                      {},
                      {},
                      {"Employee Birth Date Report", "Department : Finance", "Ann B Lee", "20-03-1970",
                       "20 March", "Cy Moe", "Department : Plant", "Bob Ray", "Dee Orphan",
                       "All employees : 4"},
                      {"hashA", "1;2;3;"}},
        DeliveredCase{"Anniversary",
                      ReportQueries::DepartmentEmployeesWithDepartment,
                      {QStringLiteral("D1")},
                      {},
                      {"Employee Anniversary Report", "Ann B Lee", "01-03-1995", "01 March", "Cy Moe",
                       "31-12-2003", "Employees : 2"},
                      {"Bob"}},
        DeliveredCase{"AllAnniversary",
                      ReportQueries::AllEmployeesWithDepartment,
                      {},
                      {},
                      {"Ann B Lee", "Bob Ray", "Cy Moe", "Dee Orphan", "All employees : 4"},
                      {}},
        DeliveredCase{"EmployeeDetail_Log",
                      ReportQueries::EmployeeLogOfAll,
                      {QDate(2004, 3, 5), QDate(2004, 3, 13)},
                      Period,
                      {"Employee Log Report", "Period : 05-03-2004 to 13-03-2004", "E1 - Ann B Lee", "Clerk",
                       "Department : Finance", "01-03-1995", "05-03-2004", "08:01", "Lunch Out", "NoDevice",
                       "06-03-2004 09:00:00", "ADMIN", "13-03-2004", "17:02", "E2 - Bob Ray", "E3 - Cy Moe",
                       "All records : 5"},
                      {"04-03-2004", "14-03-2004", "23:00", "Dee", "2004-03-06"}}));

// Years of service and ages count to the print date (the test clock says 15-03-2004).
TEST_F(ReportFixture, YearsOfServiceCountToThePrintDate) {
    // No captions are passed, so only the template's own texts and the rows are printed.
    Report report(db(), ReportTemplate::Load(QStringLiteral("AllAnniversary")),
                  ReportQueries::AllEmployeesWithDepartment, {});
    const ReportPage page = report.Page(1);
    // value(5) is the sixth text on the employee's line. Counted to 15-03-2004, 01-03-1995 gives 9
    // full years. 16-03-1990 gives 13, not 14, because 16 March has not yet come. 15-06-2000 gives
    // 3.
    EXPECT_EQ(page.LineOf(QStringLiteral("Ann B Lee")).value(5), QStringLiteral("9")); // hired 01-03-1995
    EXPECT_EQ(page.LineOf(QStringLiteral("Cy Moe")).value(5), QStringLiteral("13"));   // hired 16-03-1990
    EXPECT_EQ(page.LineOf(QStringLiteral("Bob Ray")).value(5), QStringLiteral("3"));   // hired 15-06-2000
}

// Birthdays are listed by month and day within each department.
TEST_F(ReportFixture, BirthdaysFollowTheCalendarWithinADepartment) {
    // Eve is born later than the others but on the earliest calendar day, so her coming first
    // shows that the order goes by month and day, not by full date.
    EmployeeRow("E5").Department("D1").FirstName("Eve").BirthDate(QDate(1999, 1, 15)).AddTo(db());
    Report report(db(), ReportTemplate::Load(QStringLiteral("EmployeeBirthDate")),
                  ReportQueries::DepartmentEmployeesWithDepartment, {QStringLiteral("D1")});
    // Only texts equal to one of the three names are kept, so the comparison ignores every other
    // text on the page.
    const QStringList names =
        report.Page(1).Texts().filter(QRegularExpression(QStringLiteral("^(Eve|Ann B Lee|Cy Moe)$")));
    EXPECT_EQ(names, (QStringList{"Eve", "Ann B Lee", "Cy Moe"}));
}

// No report statement hands a password, a fingerprint template or a photo to a report, and no
// two of its columns share a name.
TEST_F(ReportFixture, StatementsSelectNoSecretAndNoRepeatedColumn) {
    const std::vector<std::pair<const char*, QString>> statements{
        {"AllDepartments", ReportQueries::AllDepartments},
        {"EachDepartment", ReportQueries::EachDepartment},
        {"AllShifts", ReportQueries::AllShifts},
        {"EachShift", ReportQueries::EachShift},
        {"CompanyHolidays", ReportQueries::CompanyHolidays},
        {"AllEmployeesWithDepartment", ReportQueries::AllEmployeesWithDepartment},
        {"DepartmentEmployeesWithDepartment", ReportQueries::DepartmentEmployeesWithDepartment},
        {"EmployeeLogOfEmployee", ReportQueries::EmployeeLogOfEmployee},
        {"EmployeeLogOfAll", ReportQueries::EmployeeLogOfAll},
        {"EmployeeLogOfDepartment", ReportQueries::EmployeeLogOfDepartment},
    };
    // Matched against the column names the statement returns, in any letter case.
    const QRegularExpression secret(QStringLiteral("Password|minutiae|Picture"),
                                    QRegularExpression::CaseInsensitiveOption);
    for (const auto& [name, sql] : statements) {
        QSqlQuery query(db().Db());
        ASSERT_TRUE(query.prepare(sql)) << name;
        // A star would return every column of a table, including any secret one, without the
        // statement naming it.
        EXPECT_FALSE(sql.contains(QLatin1Char('*'))) << name;
        // Each '?' gets a null. Comparisons with null match no row, yet after exec the record
        // still lists the result columns.
        for (int i = 0; i < sql.count(QLatin1Char('?')); ++i) {
            query.bindValue(i, QVariant()); // null values: no rows, but the columns are known
        }
        ASSERT_TRUE(query.exec()) << name;
        const QSqlRecord record = query.record();
        // A name seen twice fails, which catches two joined tables each returning a column of the
        // same name.
        QSet<QString> seen;
        for (int i = 0; i < record.count(); ++i) {
            EXPECT_FALSE(secret.match(record.fieldName(i)).hasMatch())
                << name << ": " << record.fieldName(i).toStdString();
            EXPECT_FALSE(seen.contains(record.fieldName(i)))
                << name << " repeats " << record.fieldName(i).toStdString();
            seen.insert(record.fieldName(i));
        }
    }
}

} // namespace
} // namespace brevola::test
