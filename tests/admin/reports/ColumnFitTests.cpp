// The column fit where the page has no room for every text whole: a word no column can hold takes
// no room from the others, and a code stays whole.
#include "DatabaseTest.h"
#include "EmployeeReportStatements.h"
#include "Report.h"
#include "ReportFixture.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"

#include <QFontMetricsF>
#include <QSet>
#include <map>

namespace brevola::test {
namespace {

constexpr double FitRoom = 2 * reportlayout::CellPadding + reportlayout::TextSlack;

// Each column's width, fitted on an upright page to the widest texts and the needs given.
std::vector<double> FittedWidths(const ReportTemplate& tmpl, const std::vector<double>& texts,
                                 const reportlayout::TextNeeds& needs) {
    std::vector<double> widths;
    for (const auto& [left, width] : reportlayout::FitColumns(tmpl, reportlayout::PageSize(false).width(),
                                                              texts, [&] { return needs; })) {
        widths.push_back(width);
    }
    return widths;
}

// A short column and a shift's name on every row beside three long columns, as the detail report's
// date and shift beside its status, reason and holiday, which are mostly empty.
TEST(ColumnFit, AWordNoColumnCanHoldTakesNoRoomFromTheOthers) {
    const ReportTemplate tmpl = ReportTemplate::FromJson(R"({
        "columns": [{"heading": "Date", "value": "A", "width": 9},
                    {"heading": "Shift", "value": "B", "width": 9},
                    {"heading": "Status", "value": "C", "width": 9},
                    {"heading": "Reason", "value": "D", "width": 12},
                    {"heading": "Holiday", "value": "E", "width": 13}]})");
    const struct {
        const char* why;
        double holidayWord; // the holiday's one word, its whole text
        std::vector<double> least;
        std::vector<double> most;
    } cases[] = {
        {"a holiday wider than its column can be beside the others' typical texts is broken where it "
         "stands, and the status and reason share the room with it alike",
         300,
         {50 + FitRoom, 160 + FitRoom, 100, 100, 100},
         {50 + FitRoom, 160 + FitRoom, 102, 102, 102}},
        {"a holiday the column can hold is whole before the others' texts",
         200,
         {50 + FitRoom, 160 + FitRoom, 46 + FitRoom, 44 + FitRoom, 200 + FitRoom},
         {50 + FitRoom, 160 + FitRoom, 47 + FitRoom, 45 + FitRoom, 200 + FitRoom}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<double> got = FittedWidths(tmpl, {50, 160, 120, 120, c.holidayWord},
                                                     {{50, 50, 46, 44, c.holidayWord},
                                                      {50, 160, 0, 0, 0},
                                                      {50, 50, 0, 0, 0},
                                                      {false, false, false, false, true}});
        ASSERT_EQ(got.size(), 5u);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_GE(got[i], c.least[i] - 0.01) << "column " << i;
            EXPECT_LE(got[i], c.most[i] + 0.01) << "column " << i;
        }
    }
}

// A column whose texts are each one word of a code's length (an employee code, an ID) takes them
// whole as a phone's or a date's column does; the same widths with spaces in the texts, or one word
// longer than a code (an e-mail address), are long texts that share the room.
TEST(ColumnFit, ACodeOfOneWordStaysWhole) {
    const ReportTemplate tmpl = ReportTemplate::FromJson(R"({
        "columns": [{"heading": "Code", "value": "A", "width": 8},
                    {"heading": "Name", "value": "B", "width": 16},
                    {"heading": "Title", "value": "C", "width": 10},
                    {"heading": "Address", "value": "D", "width": 12},
                    {"heading": "City", "value": "E", "width": 8},
                    {"heading": "Email", "value": "F", "width": 12}]})");
    const QFontMetricsF cells(ReportFont(reportlayout::DetailPointSize, false));
    const double code = cells.horizontalAdvance(QStringLiteral("E0044-QA-ANNEX-00077"));
    const struct {
        const char* why;
        std::vector<bool> oneWord;
        bool codeWhole;
    } cases[] = {
        {"a code of one word is whole", {true, false, false, false, false, true}, true},
        {"texts of that width with spaces share the room", {false, false, false, false, false, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<double> got = FittedWidths(
            tmpl, {code, 2000, 2000, 2000, 2000, 200},
            {{40, 60, 60, 60, 60, 200}, {60, 400, 400, 400, 400, 150}, {30, 60, 60, 60, 60, 150}, c.oneWord});
        ASSERT_EQ(got.size(), 6u);
        EXPECT_EQ(got[0] >= code + FitRoom - 0.01, c.codeWhole) << got[0];
        EXPECT_LT(got[5], 200 + FitRoom) << "an e-mail address is longer than a code";
    }
}

// Which of a column's texts are rare, by their widths: a tenth of many (at most one row in a
// hundred), and of fewer than ten filled cells only a widest one clearly wider than the others and
// the heading. A column filled on every row is fitted as it was, whatever its texts of known width.
TEST(ColumnFit, ARareTextAmongFewIsClearlyWiderThanTheOthersAndTheHeading) {
    const double heading = 30;
    const struct {
        const char* why;
        qint64 rows;
        std::vector<double> texts;
        qint64 known; // filled cells of a known width beside the texts
        qint64 rare;
        double held; // the width that holds the others
    } cases[] = {
        {"an empty column", 300, {}, 0, 0, 0},
        {"a lone value about as wide as the heading", 300, {36}, 0, 0, 36},
        {"a lone value clearly wider than the heading", 300, {120}, 0, 1, 0},
        {"a lone value in a report of under a hundred rows", 99, {120}, 0, 0, 120},
        {"eight values, one clearly wider", 300, {60, 62, 58, 61, 60, 59, 62, 200}, 0, 1, 62},
        {"eight values, the widest a little wider", 300, {60, 62, 58, 61, 60, 59, 62, 75}, 0, 0, 75},
        {"eight values, two alike clearly wider", 300, {60, 62, 58, 61, 60, 59, 200, 200}, 0, 0, 200},
        {"few values all narrower than the heading but one a little wider", 300, {10, 12, 11, 36}, 0, 0, 36},
        {"few values narrower than the heading and one clearly wider", 300, {10, 12, 11, 80}, 0, 1, 12},
        {"ten values: a tenth of them", 300, {60, 62, 58, 61, 60, 59, 62, 60, 61, 200}, 0, 1, 62},
        {"a lone odd time among many times of a known width", 300, {50}, 290, 0, 50},
        {"a long text among three dates", 300, {120}, 3, 1, 0},
        {"ten values in under a hundred rows", 99, {60, 62, 58, 61, 60, 59, 62, 60, 61, 200}, 0, 0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        reportlayout::TextWidthHistogram widths;
        for (const double text : c.texts) {
            widths.Add(text);
        }
        const auto filled = static_cast<qint64>(c.texts.size()) + c.known;
        EXPECT_EQ(widths.Rare(c.rows, filled, heading), c.rare);
        EXPECT_NEAR(widths.NearlyAll(c.rows, filled, heading), c.held,
                    reportlayout::TextWidthHistogram::Step);
    }
}

// The reports as printed: the rows of a query of literal values laid out by the delivered templates.
// The detail report's rows of `employees` employees' January 2004, up to the day's times: the
// statement's head, which a test ends with its own times, statuses, reasons and holidays.
QString JanuaryDetailHead(int employees) {
    return QStringLiteral(
               "WITH RECURSIVE e(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM e WHERE k < %1), "
               "d(i, Day) AS (SELECT 0, '2004-01-01' UNION ALL SELECT i + 1, date(Day, '+1 day') FROM d "
               "WHERE i < 30) "
               "SELECT printf('E%04d', k) AS EmployeeCode, 'First' AS EmployeeFirstName, '' AS "
               "EmployeeMiddleName, printf('Last%d', k) AS EmployeeLastName, 'Staff' AS EmployeeTitle, "
               "'Plant' AS DepartmentName, Day AS PersonalCalendarDate, "
               "'Early Morning Production Line Shift' AS ShiftName, "
               "8 AS ShiftBeginHour, 0 AS ShiftBeginMinute, 17 AS ShiftEndHour, 0 AS ShiftEndMinute, ")
        .arg(employees - 1);
}

class ColumnFitReport : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        CopyDeliveredTemplates(QDir(folder.path()));
    }

    // Every line of the cells of every page, by column.
    static std::map<int, QSet<QString>> CellLines(Report& report) {
        std::map<int, QSet<QString>> lines;
        report.ForEachPage([&](const ReportPage& page) {
            for (const PageItem& item : page.items) {
                if (item.column >= 0 && !item.bold) {
                    lines[item.column].insert(item.text);
                }
            }
            return true;
        });
        return lines;
    }
};

// A report as printed: its columns' widths (of their headings), its pages, each cell's lines
// joined and every line, by column. A text drawn past its box is a failure.
struct Printed {
    std::vector<double> widths;
    int pages = 0;
    std::map<int, QStringList> cells;
    std::map<int, QSet<QString>> lines;
};

Printed PrintedOf(Report& report) {
    Printed printed;
    report.ForEachPage([&](const ReportPage& page) {
        ++printed.pages;
        int column = -1;
        double top = 0;
        QString cell;
        const auto flush = [&] {
            if (column >= 0) {
                printed.cells[column] << cell;
            }
            cell.clear();
            column = -1;
        };
        for (const PageItem& item : page.items) {
            if (item.column < 0 || item.text.isEmpty()) {
                continue;
            }
            const double drawn =
                QFontMetricsF(ReportFont(item.pointSize, item.bold)).horizontalAdvance(item.text);
            EXPECT_LE(drawn, item.rect.width() + 0.01)
                << "\"" << item.text.toStdString() << "\" past its box on page " << page.number;
            if (item.bold) {
                if (page.number == 1) {
                    printed.widths.resize(std::max<std::size_t>(printed.widths.size(), item.column + 1));
                    printed.widths[static_cast<std::size_t>(item.column)] = item.rect.width();
                }
                continue;
            }
            // A cell's further lines follow one another, a line step apart.
            if (item.column != column ||
                std::abs(item.rect.top() - top - reportlayout::DetailLineStep) > 0.01) {
                flush();
            }
            column = item.column;
            top = item.rect.top();
            cell += item.text;
            printed.lines[column].insert(item.text);
        }
        flush();
        return true;
    });
    return printed;
}

// The employees of the listing: 300 with long names, titles, addresses and e-mails, as the long-text
// company; `column` of one employee (of three for "ShiftCode": their shift's name; of every tenth
// for "EmployeeEmail") holds `value`.
void FillListing(Connection& connection, const QString& column, const QString& value) {
    const auto run = [&](const QString& sql, const Params& params = {}) { connection.Execute(sql, params); };
    run(QStringLiteral("DELETE FROM Employee"));
    run(QStringLiteral("DELETE FROM Shift"));
    run(QStringLiteral("DELETE FROM Department"));
    run(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Early Morning Production Line Shift', 6, 0, 14, 0), "
                       "('S2', 'Late Evening Rota', 14, 0, 22, 0), ('S9', ?, 6, 0, 14, 0)"),
        {column == QLatin1String("ShiftCode") ? value : QStringLiteral("Spare")});
    run(QStringLiteral("INSERT INTO Department VALUES ('D1', 'S1', 'Research and Development', '', 0)"));
    run(QStringLiteral(
            "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 299) "
            "INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, DepartmentCode, EmployeeFirstName, "
            "EmployeeMiddleName, EmployeeLastName, EmployeeTitle, EmployeeAddress, EmployeeCity, "
            "EmployeeHandPhone, EmployeeEmail, EmployeeBirthDate, EmployeeHireDate, EmployeeStatus) "
            "SELECT CASE WHEN k = 250 AND ? = 'EmployeeCode' THEN ? ELSE printf('E%04d', k) END, k + 1, "
            "CASE WHEN k IN (100, 150, 250) AND ? = 'ShiftCode' THEN 'S9' WHEN k % 2 THEN 'S2' ELSE 'S1' "
            "END, 'D1', "
            "CASE k % 4 WHEN 0 THEN 'Evangeline' WHEN 1 THEN 'Bartholomew' WHEN 2 THEN 'Ann' ELSE 'Jeremiah' "
            "END, 'Theodora', "
            "CASE k % 3 WHEN 0 THEN 'Cholmondeley-Warner' WHEN 1 THEN 'Lee' ELSE 'Featherstonehaugh' END, "
            "CASE k % 5 WHEN 0 THEN 'Principal Quality Assurance Engineer' WHEN 1 THEN 'Clerk' "
            "ELSE 'Night Security Officer' END, "
            "printf('Flat %d, %d Kensington Park Gardens Road', k % 90 + 1, k % 300 + 1), "
            "CASE k % 2 WHEN 0 THEN 'Royal Leamington Spa' ELSE 'Leeds' END, "
            "CASE WHEN k = 250 AND ? = 'EmployeeHandPhone' THEN ? ELSE printf('+44 7700 900 %03d', k) END, "
            "CASE WHEN k % 10 = 0 AND ? = 'EmployeeEmail' THEN ? ELSE "
            "printf('%s@example-company.co.uk', CASE k % 3 WHEN 0 THEN 'evangeline.cholmondeley-warner' "
            "ELSE 'ann.lee' END) END, '1970-05-06', '1999-07-08', 0 FROM n"),
        {column, value, column, column, value, column, value});
}

// The listing printed.
Printed PrintedListing(Connection& connection) {
    const ReportStatement statement = AllEmployeeStatement(QString(), 0);
    Report report(connection, ReportTemplate::Load(statement.templateName), statement.sql, statement.params);
    EXPECT_EQ(report.RowCount(), 300);
    return PrintedOf(report);
}

// The listing of FillListing printed, `column` of one employee (see FillListing) holding `value`.
Printed PrintedListing(Connection& connection, const QString& column, const QString& value) {
    FillListing(connection, column, value);
    return PrintedListing(connection);
}

// The listing printed where only a few employees have a value in `column` (an e-mail, a hand
// phone): each of `values` on one employee, spread over the pages.
Printed PrintedSparseListing(Connection& connection, const QString& column, const QStringList& values) {
    FillListing(connection, QStringLiteral("None"), QString());
    connection.Execute(QStringLiteral("UPDATE Employee SET %1 = ''").arg(column));
    for (qsizetype i = 0; i < values.size(); ++i) {
        connection.Execute(QStringLiteral("UPDATE Employee SET %1 = ? WHERE EmployeeID = ?").arg(column),
                           {values[i], 1 + 37 * i});
    }
    return PrintedListing(connection);
}

// The employee listing with one long value of each kind on one employee (or on three, for a shift):
// no column's width moves by more than 2 pt, the pages grow by no more than the value's own lines
// (a page at most), and the value is drawn whole across the lines of its cell.
TEST_F(ColumnFitReport, OneLongValueDoesNotReshapeTheListing) {
    const Printed plain = PrintedListing(db(), QStringLiteral("None"), QString());
    const struct {
        const char* why;
        const char* column;
        QString value;
        qsizetype length;
        int shown; // the template column it shows in
    } cases[] = {
        {"a code of 20 characters with marks", "EmployeeCode", QStringLiteral("E0044-QA-ANNEX-00077"), 20, 0},
        {"a code of 20 characters without marks", "EmployeeCode", QStringLiteral("E0041QAANNEXNORTH077"), 20,
         0},
        {"a hand phone of 30 characters without spaces", "EmployeeHandPhone",
         QStringLiteral("+44770090010144770090010144770"), 30, 10},
        {"a shift name of 50 characters without spaces, of three employees", "ShiftCode",
         QStringLiteral("EarlyMorningProductionLineShiftOfTheNorthAnnexAB50"), 50, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(c.value.size(), c.length);
        const Printed printed = PrintedListing(db(), QString::fromUtf8(c.column), c.value);
        ASSERT_EQ(printed.widths.size(), plain.widths.size());
        for (std::size_t i = 0; i < plain.widths.size(); ++i) {
            EXPECT_NEAR(printed.widths[i], plain.widths[i], 2) << "column " << i;
        }
        EXPECT_LE(printed.pages, plain.pages + 1);
        EXPECT_TRUE(printed.cells.at(c.shown).contains(c.value)) << "drawn whole across its lines";
    }
}

// A stored text holding tabs, in a column narrower than the text is wide with its tabs at their
// stops: each tab shows as a space, so the text is measured, wrapped and drawn alike and no line
// runs past its box (PrintedOf).
TEST_F(ColumnFitReport, ATabInAStoredTextShowsAsASpace) {
    const Printed printed =
        PrintedListing(db(), QStringLiteral("EmployeeEmail"), QStringLiteral("tab\tinside\tthe\ttext"));
    const QStringList& emails = printed.cells.at(11);
    EXPECT_EQ(emails.filter(QStringLiteral("\t")), QStringList()) << "a tab drawn";
    EXPECT_EQ(emails.filter(QStringLiteral("inside")).size(), 30);
}

// The listing where 8 of 300 employees have an e-mail, or a hand phone, one of them long: the columns
// are as wide as for the short ones alone (within the quarter point the widths are counted in),
// each short one prints whole on one line, the long one
// goes on in further lines of its own cell, and the pages grow by no more than its lines.
TEST_F(ColumnFitReport, OneLongValueAmongFewStaysInItsOwnCell) {
    const struct {
        const char* column;
        int shown;          // the template column it shows in
        QString shortValue; // "%1" is the employee's number
        QString longValue;
    } cases[] = {
        {"EmployeeEmail", 11, QStringLiteral("p%1@npc.example"),
         QStringLiteral("bartholomew.featherstonehaugh-cholmondeley@npc.example")},
        {"EmployeeHandPhone", 10, QStringLiteral("+44 7700 900 10%1"),
         QStringLiteral("+44770090010144770090010144770")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        QStringList values;
        for (int i = 0; i < 8; ++i) {
            values << c.shortValue.arg(i);
        }
        const Printed plain = PrintedSparseListing(db(), QString::fromUtf8(c.column), values);
        values[3] = c.longValue;
        const Printed printed = PrintedSparseListing(db(), QString::fromUtf8(c.column), values);
        ASSERT_EQ(printed.widths.size(), plain.widths.size());
        for (std::size_t i = 0; i < plain.widths.size(); ++i) {
            EXPECT_NEAR(printed.widths[i], plain.widths[i], reportlayout::TextWidthHistogram::Step)
                << "column " << i;
        }
        EXPECT_LE(printed.pages, plain.pages + 1);
        for (int i = 0; i < 8; ++i) {
            if (i != 3) {
                EXPECT_TRUE(printed.lines.at(c.shown).contains(values[i]))
                    << values[i].toStdString() << " broken over lines";
            }
        }
        EXPECT_TRUE(printed.cells.at(c.shown).contains(c.longValue)) << "drawn whole across its lines";
        EXPECT_FALSE(plain.cells.at(c.shown).contains(c.longValue));
    }
}

// The detail report of ten employees' January with one unbreakable reason of 45 characters on one
// day, beside an ordinary reason on a seventh of the days, or on only five other days: no column
// moves by more than 2 pt (where few days carry a reason, by no more than the quarter point the
// widths are counted in), the pages grow by no more than its own lines, and it is drawn whole across
// the lines of its cell.
TEST_F(ColumnFitReport, OneLongReasonDoesNotReshapeTheDetailReport) {
    const struct {
        const char* why;
        const char* reasonDay; // the days with a reason and a status, of employee k and day i
        const char* longDay;   // the day of the long reason among them
        double slack;
    } cases[] = {
        {"a reason on a seventh of the days", "(k + i) % 7 = 0", "k = 7 AND i = 21", 2},
        {"a reason on six days", "(k * 31 + i) % 53 = 0", "k * 31 + i = 106",
         reportlayout::TextWidthHistogram::Step},
    };
    const ReportTemplate tmpl = ReportTemplate::Load(QStringLiteral("EmployeeDetail"));
    int reasonColumn = -1;
    for (std::size_t i = 0; i < tmpl.columns.size(); ++i) {
        if (tmpl.columns[i].value == QLatin1String("PersonalCalendarReason")) {
            reasonColumn = static_cast<int>(i);
        }
    }
    ASSERT_GE(reasonColumn, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString sql =
            JanuaryDetailHead(10) +
            QStringLiteral("CASE WHEN %1 THEN '' ELSE '08:01' END AS TimeCome, "
                           "CASE WHEN %1 THEN '' ELSE '17:02' END AS TimeHome, "
                           "CASE WHEN %1 THEN 'Sick Leave' ELSE '' END AS StatusName, "
                           "CASE WHEN %2 THEN ?1 WHEN %1 THEN 'Seasonal influenza, signed off' "
                           "ELSE '' END AS PersonalCalendarReason, "
                           "CASE i WHEN 0 THEN 'New Year Holiday' "
                           "WHEN 18 THEN 'National Remembrance and Company Founders Day' ELSE '' END AS "
                           "CalendarHolidayStatusDescription "
                           "FROM e CROSS JOIN d")
                .arg(QLatin1String(c.reasonDay), QLatin1String(c.longDay));
        const auto printed = [&](const QString& reason) {
            Report report(db(), tmpl, sql, {reason},
                          {{QStringLiteral("Period"), QStringLiteral("01-01-2004 to 31-01-2004")}});
            EXPECT_EQ(report.RowCount(), 310);
            return PrintedOf(report);
        };
        const Printed plain = printed(QStringLiteral("Seasonal influenza, signed off"));
        const QString reason = QStringLiteral("ReturnedFromTheNorthAnnexAfterTheFloodRepairs");
        ASSERT_EQ(reason.size(), 45);
        const Printed withLong = printed(reason);
        ASSERT_EQ(withLong.widths.size(), plain.widths.size());
        for (std::size_t i = 0; i < plain.widths.size(); ++i) {
            EXPECT_NEAR(withLong.widths[i], plain.widths[i], c.slack) << "column " << i;
        }
        EXPECT_LE(withLong.pages, plain.pages + 1);
        EXPECT_TRUE(withLong.cells.at(reasonColumn).contains(reason)) << "drawn whole across its lines";
    }
}

// The detail report of 400 employees' January with one holiday named by a word of 70 characters:
// the holiday is broken in its cell, and no status or reason prints one word a line beside it.
TEST_F(ColumnFitReport, ALongHolidayNameDoesNotSqueezeTheStatus) {
    const QString holiday =
        QStringLiteral("NationalRemembranceAndCompanyFoundersAnniversaryHolidayObservedInMay07");
    ASSERT_EQ(holiday.size(), 70);
    const QString status = QStringLiteral("Sick Leave with Doctor Certificate");
    const QString reason = QStringLiteral("Seasonal influenza, signed off by the GP");
    const QString sql = JanuaryDetailHead(400) + QStringLiteral(
        "CASE WHEN (k + i) % 23 = 0 THEN '' ELSE '08:01' END AS TimeCome, "
        "CASE WHEN (k + i) % 23 = 0 THEN '' ELSE '17:02' END AS TimeHome, "
        "CASE WHEN (k + i) % 23 = 0 THEN ?1 ELSE '' END AS StatusName, "
        "CASE WHEN (k + i) % 23 = 0 THEN ?2 ELSE '' END AS PersonalCalendarReason, "
        "CASE i WHEN 0 THEN 'New Year Holiday' WHEN 18 THEN ?3 ELSE '' END AS "
        "CalendarHolidayStatusDescription "
        "FROM e CROSS JOIN d");
    int statusRows = 0;
    for (int k = 0; k < 400; ++k) {
        for (int i = 0; i <= 30; ++i) {
            statusRows += (k + i) % 23 == 0 ? 1 : 0;
        }
    }
    const ReportTemplate tmpl = ReportTemplate::Load(QStringLiteral("EmployeeDetail"));
    Report report(db(), tmpl, sql, {status, reason, holiday},
                  {{QStringLiteral("Period"), QStringLiteral("01-01-2004 to 31-01-2004")}});
    std::map<int, int> lines; // of the cells, by column
    std::map<int, QString> joined;
    report.ForEachPage([&](const ReportPage& page) {
        for (const PageItem& item : page.items) {
            if (item.column >= 0 && !item.bold && !item.text.isEmpty()) {
                ++lines[item.column];
                joined[item.column] += item.text;
            }
        }
        return true;
    });
    const auto columnOf = [&](const char* value) {
        for (std::size_t i = 0; i < tmpl.columns.size(); ++i) {
            if (tmpl.columns[i].value == QLatin1String(value)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    EXPECT_LE(lines[columnOf("StatusName")], 2 * statusRows) << "statuses print a word a line";
    EXPECT_LE(lines[columnOf("PersonalCalendarReason")], 2 * statusRows) << "reasons print a word a line";
    const int holidays = columnOf("CalendarHolidayStatusDescription");
    EXPECT_GT(lines[holidays], 2 * 400) << "the holiday's name is broken in its cells";
    EXPECT_TRUE(joined[holidays].contains(holiday)) << "and drawn whole";
}

// The employee listing of 300 employees with long names, titles and e-mail addresses, whose codes
// have 20 characters: every code is on one line.
TEST_F(ColumnFitReport, TheListingPrintsEveryCodeOnOneLine) {
    db().Execute(QStringLiteral(
        "INSERT INTO Shift VALUES ('S1', 'Early Morning Production Line Shift', 6, 0, 14, 0)"));
    db().Execute(
        QStringLiteral("INSERT INTO Department VALUES ('D1', 'S1', 'Research and Development', '', 0)"));
    db().Execute(QStringLiteral(
        "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 299) "
        "INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, DepartmentCode, EmployeeFirstName, "
        "EmployeeMiddleName, EmployeeLastName, EmployeeTitle, EmployeeAddress, EmployeeCity, "
        "EmployeeHandPhone, EmployeeEmail, EmployeeBirthDate, EmployeeHireDate, EmployeeStatus) "
        "SELECT printf('E%04d-QA-ANNEX-%05d', k, k * 7), k + 1, 'S1', 'D1', 'Evangeline', 'Theodora', "
        "'Cholmondeley-Warner', 'Principal Quality Assurance Engineer', "
        "printf('Flat %d, 145 Kensington Park Gardens Road', k % 90 + 1), 'Royal Leamington Spa', "
        "printf('+44 7700 900 %03d', k), 'evangeline.cholmondeley-warner@example-company.co.uk', "
        "'1970-05-06', '1999-07-08', 0 FROM n"));
    const ReportStatement statement = AllEmployeeStatement(QString(), 0);
    Report report(db(), ReportTemplate::Load(statement.templateName), statement.sql, statement.params);
    ASSERT_EQ(report.RowCount(), 300);
    const QSet<QString> codes = CellLines(report)[0];
    int whole = 0;
    for (const QString& line : codes) {
        whole += line.size() == 20 ? 1 : 0;
    }
    EXPECT_EQ(whole, 300) << "codes broken over lines";
}

// A page's items (ItemsOf) after its count.
QStringList ItemTextsOf(const ReportPage& page) {
    return QStringList{QString::number(page.count)} + ItemsOf(page);
}

// Every page of a report in order; as many as its page count.
std::vector<QStringList> PagesInOrder(Report& report) {
    std::vector<QStringList> pages;
    report.ForEachPage([&](const ReportPage& page) {
        pages.push_back(ItemTextsOf(page));
        return true;
    });
    EXPECT_EQ(static_cast<int>(pages.size()), report.PageCount());
    return pages;
}

// Sets how many rows the notes take, for as long as it lives.
struct NotedRowsSet {
    explicit NotedRowsSet(qint64 rows) { reportlayout::SetNotedRowsAtMost(rows); }
    ~NotedRowsSet() { reportlayout::SetNotedRowsAtMost(std::nullopt); }
};

// Reports of more rows than are read whole first, whose later rows move the columns (longer codes,
// titles or statuses, beside a long e-mail, an odd date or time, a long reason, a tab, letters
// outside ASCII, empty and null values, a status stored with line breaks about it or within it):
// their pages counted from the notes of the later rows, all of them or the first 150, are those of
// the plain walk that reads every row again from the query,
// and so is each page drawn alone. The report whose column of weekdays is narrower than a weekday
// (its headings leave no room beyond the template's shares) is counted by the plain walk, the notes
// telling no weekday's lines.
TEST_F(ColumnFitReport, ThePagesCountedFromTheNotesAreThoseOfThePlainWalk) {
    db().Execute(QStringLiteral(
        "INSERT INTO Shift VALUES ('S1', 'Early Morning Production Line Shift', 6, 0, 14, 0), "
        "('S2', 'Late Evening Rota', 14, 0, 22, 0)"));
    db().Execute(QStringLiteral("INSERT INTO Department VALUES ('D1', 'S1', 'Research', '', 0), "
                                "('D2', 'S2', 'Goods In', '', 0), ('D3', 'S1', 'Dispatch', '', 0)"));
    db().Execute(QStringLiteral(
        "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 1599) "
        "INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, DepartmentCode, EmployeeFirstName, "
        "EmployeeMiddleName, EmployeeLastName, EmployeeTitle, EmployeeAddress, EmployeeCity, "
        "EmployeeHandPhone, EmployeeEmail, EmployeeBirthDate, EmployeeHireDate, EmployeeStatus) "
        "SELECT printf(CASE WHEN k > 1066 THEN 'E%04d-NORTH-ANNEX' ELSE 'E%04d' END, k), k + 1, "
        "CASE k % 2 WHEN 0 THEN 'S1' ELSE 'S2' END, "
        "printf('D%d', k * 3 / 1600 + 1), "
        "CASE k % 5 WHEN 0 THEN 'Evangeline' WHEN 1 THEN 'Zo\u00eb' WHEN 2 THEN 'Ann' "
        "ELSE 'Bartholomew' END, "
        "CASE k % 3 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE 'Theodora' END, "
        "CASE k % 3 WHEN 0 THEN 'Cholmondeley-Warner' WHEN 1 THEN 'Lee' ELSE '\u00c5ngstr\u00f6m' END, "
        "CASE WHEN k > 1066 THEN 'Regional Logistics and Distribution Planner for the Northern Sites' "
        "WHEN k % 5 = 0 THEN 'Principal Quality Assurance Engineer' WHEN k % 5 = 1 THEN 'Clerk' "
        "ELSE 'Night Security Officer' END, "
        "CASE WHEN k = 1250 THEN 'Flat 7,\tthe\tAnnex' WHEN k > 1066 THEN "
        "printf('Unit %d, Northumberland Park Industrial Estate', k % 40) "
        "ELSE printf('Flat %d, %d Kensington Park Gardens Road', k % 90 + 1, k % 300 + 1) END, "
        "CASE k % 2 WHEN 0 THEN 'Royal Leamington Spa' ELSE 'Leeds' END, "
        "CASE WHEN k % 7 = 0 THEN NULL ELSE printf('+44 7700 900 %03d', k % 1000) END, "
        "CASE WHEN k = 1300 THEN "
        "'bartholomew.featherstonehaugh-cholmondeley-warner-of-the-north-annex@example.com' "
        "WHEN k % 4 = 0 THEN '' ELSE printf('e%d@example-company.co.uk', k) END, "
        "CASE WHEN k = 1200 THEN '6 May 1970' ELSE '1970-05-06' END, '1999-07-08', 0 FROM n"));
    const ReportStatement listing = AllEmployeeStatement(QString(), 0);
    const QString detail = JanuaryDetailHead(40) + QStringLiteral(
        "CASE WHEN (k + i) % 9 = 0 THEN '' WHEN k = 38 AND i = 3 THEN '8:01 AM' ELSE '08:01' END "
        "AS TimeCome, "
        "CASE WHEN (k + i) % 9 = 0 THEN '' ELSE '17:02' END AS TimeHome, "
        "CASE WHEN (k + i) % 9 <> 0 THEN '' "
        "WHEN k = 34 THEN char(10) || ' Sick Leave with Doctor Certificate ' || char(13, 10) "
        "WHEN k = 36 THEN 'Sick Leave' || char(10) || 'with Doctor Certificate' "
        "WHEN k > 32 THEN 'Sick Leave with Doctor Certificate' ELSE 'Sick Leave' END AS StatusName, "
        "CASE WHEN k = 35 AND i = 9 THEN 'ReturnedFromTheNorthAnnexAfterTheFloodRepairs' "
        "WHEN (k + i) % 9 = 0 THEN 'Seasonal influenza, signed off' ELSE '' END AS PersonalCalendarReason, "
        "CASE i WHEN 0 THEN 'New Year Holiday' ELSE '' END AS CalendarHolidayStatusDescription "
        "FROM e CROSS JOIN d");
    const QHash<QString, QString> period{
        {QStringLiteral("Period"), QStringLiteral("01-01-2004 to 31-01-2004")}};
    const ReportTemplate narrow = ReportTemplate::FromJson(R"({
        "fields": {"Weekday": {"format": "weekday", "column": "PersonalCalendarDate"}},
        "columns": [{"heading": "The weekday of the day", "value": "Weekday", "width": 2},
                    {"heading": "The employee's code as registered", "value": "EmployeeCode", "width": 10},
                    {"heading": "The reason the employee gave", "value": "PersonalCalendarReason",
                     "width": 10},
                    {"heading": "The name of the shift worked", "value": "ShiftName", "width": 10},
                    {"heading": "The company's holiday of the day",
                     "value": "CalendarHolidayStatusDescription", "width": 10}],
        "groups": [{"key": "EmployeeCode", "footer": "Days : {Count}"}]})");
    const struct {
        const char* why;
        ReportTemplate tmpl;
        QString sql;
        Params params;
        QHash<QString, QString> captions;
    } reports[] = {
        {"the listing", ReportTemplate::Load(listing.templateName), listing.sql, listing.params, {}},
        {"the detail report", ReportTemplate::Load(QStringLiteral("EmployeeDetail")), detail, {}, period},
        {"weekdays narrower than a weekday", narrow, detail, {}, period},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.why);
        std::vector<QStringList> plain;
        {
            const NotedRowsSet none(0);
            Report report(db(), r.tmpl, r.sql, r.params, r.captions);
            ASSERT_GT(report.RowCount(), reportlayout::MeasuredRows);
            plain = PagesInOrder(report);
        }
        for (const qint64 noted : {reportlayout::NotedRows, qint64{150}}) {
            SCOPED_TRACE(noted);
            const NotedRowsSet set(noted);
            Report report(db(), r.tmpl, r.sql, r.params, r.captions);
            ASSERT_EQ(report.PageCount(), static_cast<int>(plain.size()));
            for (const int number : {report.PageCount(), 1, report.PageCount() / 2}) {
                EXPECT_EQ(ItemTextsOf(report.Page(number)), plain[static_cast<std::size_t>(number - 1)])
                    << "page " << number << " alone";
            }
            EXPECT_EQ(PagesInOrder(report), plain);
        }
    }
}

} // namespace
} // namespace brevola::test
