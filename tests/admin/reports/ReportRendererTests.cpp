// The report renderer: templates, formats, sorting, grouping, pages and output.
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "Helpers.h"
#include "Program.h"
#include "Report.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>

namespace brevola::test {
namespace {

QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        return QStringLiteral("<pdftotext failed>");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// ---------------------------------------------------------------------------------------------
// Template files

struct BadTemplate {
    const char* why;
    // The whole template text handed to FromJson; it may be cut short on purpose, as in the "not
    // JSON" case.
    const char* json;
    const char* message; // part of the description
};

// A parameterised fixture: every BadTemplate in the list below runs IsRefusedWithItsReason once.
class TemplateErrorTest : public ::testing::TestWithParam<BadTemplate> {};

// Each bad template must throw a ReportError numbered TemplateInvalid. The description begins with
// the name given to FromJson plus the ".Rpt" extension ("Sample" becomes "Sample.Rpt"), and it
// contains the case's message fragment somewhere after that opening.
TEST_P(TemplateErrorTest, IsRefusedWithItsReason) {
    const BadTemplate& bad = GetParam();
    try {
        ReportTemplate::FromJson(QByteArray(bad.json), QStringLiteral("Sample"));
        // FAIL returns from the test body, so this line is reached only when FromJson returns
        // instead of throwing.
        FAIL() << bad.why << ": accepted";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Number(), ReportErrors::TemplateInvalid) << bad.why;
        EXPECT_TRUE(
            error.Description().startsWith(QStringLiteral("The report template Sample.Rpt cannot be used")))
            << error.Description().toStdString();
        EXPECT_TRUE(error.Description().contains(QString::fromUtf8(bad.message)))
            << error.Description().toStdString();
    }
}

// Each case breaks one rule and keeps the rest valid. Texts that would read as SQL ("a; DROP TABLE
// Shift", "A DESC, (SELECT 1)") are refused as column names in columns and sort keys alike.
// "minutes" and "difference" are refused like "roman", as unknown formats. A field that lacks one
// of its column keys is named in the message together with that key, e.g. "field F needs a column
// name in \"minute\"".
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateErrorTest,
    ::testing::Values(
        BadTemplate{"not JSON", "{\"title\": ", "offset"},
        BadTemplate{"a list", "[1, 2]", "does not hold an object"},
        BadTemplate{"no columns", "{\"title\": \"x\"}", "names no columns"},
        BadTemplate{"empty columns", "{\"columns\": []}", "names no columns"},
        BadTemplate{"column without a value", "{\"columns\": [{\"heading\": \"A\"}]}",
                    "a column needs a column name"},
        BadTemplate{"column naming SQL", "{\"columns\": [{\"value\": \"a; DROP TABLE Shift\"}]}",
                    "column name"},
        BadTemplate{"zero width", "{\"columns\": [{\"value\": \"A\", \"width\": 0}]}", "has no width"},
        BadTemplate{"alignment", "{\"columns\": [{\"value\": \"A\", \"align\": \"middle\"}]}",
                    "unknown alignment"},
        BadTemplate{"orientation", "{\"orientation\": \"sideways\", \"columns\": [{\"value\": \"A\"}]}",
                    "unknown orientation"},
        BadTemplate{"unknown format",
                    "{\"fields\": {\"F\": {\"format\": \"roman\", \"column\": \"A\"}}, \"columns\": "
                    "[{\"value\": \"F\"}]}",
                    "unknown format \"roman\""},
        BadTemplate{"minutes",
                    "{\"fields\": {\"F\": {\"format\": \"minutes\", \"column\": \"A\"}}, \"columns\": "
                    "[{\"value\": \"F\"}]}",
                    "unknown format \"minutes\""},
        BadTemplate{"difference",
                    "{\"fields\": {\"F\": {\"format\": \"difference\", \"from\": \"A\", \"to\": \"B\"}}, "
                    "\"columns\": [{\"value\": \"F\"}]}",
                    "unknown format \"difference\""},
        BadTemplate{
            "hour without minute",
            "{\"fields\": {\"F\": {\"format\": \"hourMinute\", \"hour\": \"H\"}}, \"columns\": [{\"value\": "
            "\"F\"}]}",
            "field F needs a column name in \"minute\""},
        BadTemplate{"deviation without the shift's end",
                    "{\"fields\": {\"F\": {\"format\": \"lateIn\", \"column\": \"T\", \"beginHour\": "
                    "\"BH\", \"beginMinute\": \"BM\", \"endHour\": \"EH\"}}, \"columns\": [{\"value\": "
                    "\"F\"}]}",
                    "field F needs a column name in \"endMinute\""},
        BadTemplate{"join of nothing",
                    "{\"fields\": {\"F\": {\"format\": \"join\", \"columns\": []}}, \"columns\": "
                    "[{\"value\": \"F\"}]}",
                    "joins no columns"},
        BadTemplate{
            "sort part",
            "{\"columns\": [{\"value\": \"A\"}], \"sort\": [{\"column\": \"A\", \"part\": \"week\"}]}",
            "unknown sort part"},
        BadTemplate{"sort on an expression",
                    "{\"columns\": [{\"value\": \"A\"}], \"sort\": [{\"column\": \"A DESC, (SELECT 1)\"}]}",
                    "a sort key needs a column name"},
        BadTemplate{"group without key",
                    "{\"columns\": [{\"value\": \"A\"}], \"groups\": [{\"header\": \"x\"}]}",
                    "a group needs a column name"}),
    [](const ::testing::TestParamInfo<BadTemplate>& info) {
        // Builds the case name from `why` with every non-letter removed, e.g. "not JSON" becomes
        // "notJSON". Generated names must be unique, so no two `why` texts may be equal once
        // spaces and punctuation are dropped.
        return QString::fromUtf8(info.param.why)
            .replace(QRegularExpression(QStringLiteral("[^A-Za-z]")), QString())
            .toStdString();
    });

// Template files live in the folder that FolderFile points into; Load and FilePath resolve names
// there.
class TemplateFileTest : public ProgramFolderTest {};

TEST_F(TemplateFileTest, MissingOrBadlyNamedTemplateIsTheMissingTemplateError) {
    // An unknown name, a name that climbs out of the folder with "..", and an empty name must each
    // throw TemplateMissing, never TemplateInvalid or a successful load.
    for (const QString& name : {QStringLiteral("NoSuchReport"), QStringLiteral("../ZelkoTA"), QString()}) {
        try {
            ReportTemplate::Load(name);
            FAIL() << name.toStdString();
        } catch (const ReportError& error) {
            EXPECT_EQ(error.Number(), ReportErrors::TemplateMissing) << name.toStdString();
        }
    }
}

// Writes a minimal template file, then loads it by its bare name. Load adds the ".Rpt" extension
// and fills every key the file leaves out with its default.
TEST_F(TemplateFileTest, LoadsFromTheProgramFolderWithDefaults) {
    QFile file(FolderFile(QStringLiteral("Small.Rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"title": "Small", "columns": [{"heading": "Code", "value": "ShiftCode"}]})");
    file.close();
    const ReportTemplate loaded = ReportTemplate::Load(QStringLiteral("Small"));
    EXPECT_EQ(loaded.title, QStringLiteral("Small"));
    // With no pageHeader given, the header is the single line "{Title}"; the footer defaults to
    // "Page {Page} of {Pages}" and the orientation to portrait.
    EXPECT_EQ(loaded.pageHeader, QStringList{QStringLiteral("{Title}")});
    EXPECT_EQ(loaded.pageFooter, QStringLiteral("Page {Page} of {Pages}"));
    EXPECT_FALSE(loaded.landscape);
    // FilePath maps a bare name to the folder path plus ".Rpt", the same file that the write above
    // created.
    EXPECT_EQ(ReportTemplate::FilePath(QStringLiteral("Small")), FolderFile(QStringLiteral("Small.Rpt")));
}

// ---------------------------------------------------------------------------------------------
// Formats

struct FormatCase {
    const char* why;
    const char* field; // JSON of the field
    // One text per column name the field reads, in the order the field names them. Deviation
    // fields, for example, take the time, then begin hour, begin minute, end hour and end minute.
    QStringList values;
    // The printed text; an empty string means the field prints nothing for these values.
    QString expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

// Parses the case's field as the only field of a one-column template and formats it. QDate(2004,
// 3, 15) is the reference day for yearsSince: a 1990-03-16 birth gives 13 and 1990-03-15 gives 14.
TEST_P(FormatTest, ShowsTheValue) {
    const FormatCase& c = GetParam();
    // For the date case this builds {"fields": {"F": {"format": "date", "column": "D"}},
    // "columns": [{"value": "F"}]}; the column must name the field so that parsing succeeds.
    const QByteArray json =
        QByteArray("{\"fields\": {\"F\": ") + c.field + "}, \"columns\": [{\"value\": \"F\"}]}";
    const ReportTemplate parsed = ReportTemplate::FromJson(json);
    EXPECT_EQ(Report::FormatField(parsed.fields.value(QStringLiteral("F")), c.values, QDate(2004, 3, 15)),
              c.expected)
        << c.why;
}

// Deviation fields, reading T against the shift BH:BM to EH:EM.
#define DEVIATION_FIELD(format)                                                                              \
    R"({"format": ")" format                                                                                 \
    R"(", "column": "T", "beginHour": "BH", "beginMinute": "BM", "endHour": "EH", )"                         \
    R"("endMinute": "EM"})"
// Each constant is a single literal: the preprocessor joins the raw string pieces around the
// format name, so all three fields read the same five column names.
constexpr const char* LateField = DEVIATION_FIELD("lateIn");
constexpr const char* EarlyField = DEVIATION_FIELD("earlyDeparture");
constexpr const char* OverField = DEVIATION_FIELD("overTime");
#undef DEVIATION_FIELD

// Deviation cases compare the time with the shift. A shift from 22:00 to 06:00 crosses midnight:
// an arrival at 00:15 lies 2 hours 15 after 22:00, giving "02:15". A departure at 23:30 lies 6
// hours 30 before 06:00, giving "06:30". Leaving at 06:45 is 45 minutes over. Arriving early,
// leaving late for earlyDeparture, or having an empty time prints nothing. A map keeps the raw
// value unless "default" is given; join drops empty parts before joining.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTest,
    ::testing::Values(
        FormatCase{"date", R"({"format": "date", "column": "D"})", {"2004-03-05"}, "05-03-2004"},
        FormatCase{
            "date and time", R"({"format": "date", "column": "D"})", {"2004-03-05 10:11:12"}, "05-03-2004"},
        FormatCase{"date pattern",
                   R"({"format": "date", "column": "D", "pattern": "dd MMMM"})",
                   {"2004-03-05"},
                   "05 March"},
        FormatCase{"no date", R"({"format": "date", "column": "D"})", {""}, ""},
        FormatCase{"time", R"({"format": "time", "column": "T"})", {"08:05"}, "08:05"},
        FormatCase{"time of one hour digit", R"({"format": "time", "column": "T"})", {"7:05"}, "07:05"},
        FormatCase{"time between blanks", R"({"format": "time", "column": "T"})", {" 17:30 "}, "17:30"},
        // A text that is no "HH:MM" prints as it stands, never as another time.
        FormatCase{"time without colon stays", R"({"format": "time", "column": "T"})", {"late"}, "late"},
        FormatCase{"time of four digits stays", R"({"format": "time", "column": "T"})", {"0805"}, "0805"},
        FormatCase{
            "time of one minute digit stays", R"({"format": "time", "column": "T"})", {"08:5"}, "08:5"},
        FormatCase{"closing time stays", R"({"format": "time", "column": "T"})", {"20:24: PM"}, "20:24: PM"},
        FormatCase{
            "time with seconds stays", R"({"format": "time", "column": "T"})", {"08:05:30"}, "08:05:30"},
        FormatCase{"hour past the day stays", R"({"format": "time", "column": "T"})", {"24:00"}, "24:00"},
        FormatCase{"no time", R"({"format": "time", "column": "T"})", {""}, ""},
        FormatCase{"hour and minute",
                   R"({"format": "hourMinute", "hour": "H", "minute": "M"})",
                   {"7", "5"},
                   "07:05"},
        FormatCase{"hour and minute missing",
                   R"({"format": "hourMinute", "hour": "H", "minute": "M"})",
                   {"", ""},
                   ""},
        // Deviations from the shift: the time, then its begin hour and minute, end hour and minute.
        FormatCase{"late", LateField, {"08:10", "8", "0", "17", "0"}, "00:10"},
        FormatCase{"on time", LateField, {" 07:55 ", "8", "0", "17", "0"}, ""},
        FormatCase{"late after midnight", LateField, {"00:15", "22", "0", "6", "0"}, "02:15"},
        FormatCase{"no arrival", LateField, {"", "8", "0", "17", "0"}, ""},
        FormatCase{"early", EarlyField, {"16:30", "8", "0", "17", "0"}, "00:30"},
        FormatCase{"early before midnight", EarlyField, {"23:30", "22", "0", "6", "0"}, "06:30"},
        FormatCase{"overtime is not early", EarlyField, {"17:40", "8", "0", "17", "0"}, ""},
        FormatCase{"overtime", OverField, {"06:45", "22", "0", "6", "0"}, "00:45"},
        FormatCase{"no departure", OverField, {"", "22", "0", "6", "0"}, ""},
        FormatCase{"joined names skip empty parts",
                   R"({"format": "join", "columns": ["A", "B", "C"]})",
                   {"Ann", "", "Lee"},
                   "Ann Lee"},
        FormatCase{"joined with separator",
                   R"({"format": "join", "columns": ["A", "B"], "separator": ", "})",
                   {"Lee", "Ann"},
                   "Lee, Ann"},
        FormatCase{"years before the anniversary",
                   R"({"format": "yearsSince", "column": "D"})",
                   {"1990-03-16"},
                   "13"},
        FormatCase{
            "years on the anniversary", R"({"format": "yearsSince", "column": "D"})", {"1990-03-15"}, "14"},
        FormatCase{
            "years of a future date", R"({"format": "yearsSince", "column": "D"})", {"2010-01-01"}, "0"},
        FormatCase{"years without a date", R"({"format": "yearsSince", "column": "D"})", {""}, ""},
        FormatCase{"map",
                   R"({"format": "map", "column": "F", "values": {"1": "Device", "0": "NoDevice"}})",
                   {"0"},
                   "NoDevice"},
        FormatCase{"map unknown keeps the value",
                   R"({"format": "map", "column": "F", "values": {"1": "Device"}})",
                   {"7"},
                   "7"},
        FormatCase{"map unknown with default",
                   R"({"format": "map", "column": "F", "values": {}, "default": ""})",
                   {"7"},
                   ""},
        FormatCase{"weekday", R"({"format": "weekday", "column": "D"})", {"2004-03-15"}, "Monday"},
        FormatCase{"number", R"({"format": "number", "column": "N", "decimals": 2})", {"3.14159"}, "3.14"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
        // Same name rule as the template cases: letters of `why` only, so these texts must also
        // stay distinct once spaces and punctuation are stripped.
        return QString::fromUtf8(info.param.why)
            .replace(QRegularExpression(QStringLiteral("[^A-Za-z]")), QString())
            .toStdString();
    });

// A shift's hour and minute print as a text that the time format prints unchanged and that the
// reports read back as the same hour and minute.
TEST(TimeFormats, HourAndMinuteAgreeWithTheTimeFormatAndItsReading) {
    // Wraps one field's JSON into a one-column template and returns its parsed field F.
    const auto field = [](const char* json) {
        return ReportTemplate::FromJson(QByteArray("{\"fields\": {\"F\": ") + json +
                                        "}, \"columns\": [{\"value\": \"F\"}]}")
            .fields.value(QStringLiteral("F"));
    };
    const ReportField hourMinute = field(R"({"format": "hourMinute", "hour": "H", "minute": "M"})");
    const ReportField time = field(R"({"format": "time", "column": "T"})");
    // The pairs cover midnight, a single-digit minute (8:05), the hour just before midnight and
    // minutes up to 59.
    const std::pair<int, int> shifts[] = {{0, 0}, {6, 45}, {8, 0}, {8, 5}, {12, 30}, {22, 30}, {23, 59}};
    for (const auto& [hour, minute] : shifts) {
        // hourMinute pads both parts to two digits, e.g. 8 and 5 print as "08:05". A null date is
        // passed because neither format reads one.
        const QString printed =
            Report::FormatField(hourMinute, {QString::number(hour), QString::number(minute)}, QDate());
        // Feeding the printed text through the time format must change nothing, so hourMinute
        // already prints in the time format's own "HH:MM" form.
        EXPECT_EQ(Report::FormatField(time, {printed}, QDate()), printed);
        // Reading the text back must give the same minutes of the day: "08:05" gives 8 * 60 + 5 =
        // 485.
        EXPECT_EQ(TimeTextToMinutes(printed), hour * 60 + minute) << printed.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Reports over a small database

// A heading that fits on one line is measured as a whole, with or without "(continued)"; the lines
// are those of the part by part fitting at every width, around the heading's own widths too.
TEST(HeadingLines, TheWholeLineShortcutGivesThePlainLines) {
    // Widths are measured in the bold group-heading font, the same metrics that every fitting call
    // below receives.
    const QFontMetricsF metrics(ReportFont(reportlayout::GroupHeadingPointSize, true));
    // The bounds are built from the same metrics and passed as the optional last argument; the
    // lines must not differ from those fitted without them.
    const reportlayout::AsciiBounds bounds(metrics);
    // The headings cover a single part, three parts joined by gaps, an empty part plus a
    // "(continued)" part, and a part of 200 "W"s too wide for any tried line. Each heading has one
    // gap fewer than it has parts.
    const struct {
        QStringList parts;
        QStringList gaps;
    } headings[] = {
        {{QStringLiteral("E0001 - Ann Lee")}, {}},
        {{QStringLiteral("E0001 - Ann Lee"), QStringLiteral("Supervisor"),
          QStringLiteral("Department : Sales")},
         {QStringLiteral("    "), QStringLiteral("    ")}},
        {{QStringLiteral("E0001 - Maximiliana Wolfeschlegelsteinhausenbergerdorff"), QString(),
          QStringLiteral("Department : Research and Development"), QStringLiteral("(continued)")},
         {QStringLiteral("    "), QStringLiteral("  "), QStringLiteral("    ")}},
        {{QString(QStringLiteral("W")).repeated(200), QStringLiteral("Year : 2026")}, {QStringLiteral("  ")}},
    };
    for (const auto& heading : headings) {
        // Joins the parts with the gap between each pair: gap i - 1 stands between parts i - 1 and
        // i.
        QString whole = heading.parts.front();
        for (int i = 1; i < heading.parts.size(); ++i) {
            whole += heading.gaps[i - 1] + heading.parts[i];
        }
        const double full = metrics.horizontalAdvance(whole);
        // Widths half a point under, at and over the one-line width, where fitting switches
        // between one line and several.
        std::vector<double> widths{full - 0.5, full, full + 0.5};
        // Widths every 17 points from 20 up to 40 past the full width, so narrow widths that force
        // parts onto separate lines are tried as well.
        for (double width = 20; width < full + 40; width += 17) {
            widths.push_back(width);
        }
        const QString gap = QStringLiteral("    ");
        const QString more = QStringLiteral("(continued)");
        // The width at which the whole heading plus the gap and "(continued)" just fits on one
        // line.
        widths.push_back(metrics.horizontalAdvance(whole + gap + more));
        for (const double width : widths) {
            // FitHeadingLines, which may take the whole-line shortcut, must give exactly the lines
            // of the part-by-part FitHeadingLinesPlain.
            EXPECT_EQ(reportlayout::FitHeadingLines(heading.parts, heading.gaps, metrics, width),
                      reportlayout::FitHeadingLinesPlain(heading.parts, heading.gaps, metrics, width))
                << whole.toStdString() << " at " << width;
            // FitHeadingLinesAndMore returns two fittings at once: `lines` for the heading alone
            // and `withLast` for the heading followed by the gap and "(continued)". Each must
            // match its plain counterpart.
            const reportlayout::HeadingLinePair both =
                reportlayout::FitHeadingLinesAndMore(heading.parts, heading.gaps, gap, more, metrics, width);
            const reportlayout::HeadingLinePair bounded = reportlayout::FitHeadingLinesAndMore(
                heading.parts, heading.gaps, gap, more, metrics, width, &bounds);
            EXPECT_EQ(bounded.lines, both.lines);
            EXPECT_EQ(bounded.withLast, both.withLast);
            EXPECT_EQ(both.lines,
                      reportlayout::FitHeadingLinesPlain(heading.parts, heading.gaps, metrics, width))
                << whole.toStdString() << " at " << width;
            EXPECT_EQ(both.withLast, reportlayout::FitContinuedHeadingLinesPlain(heading.parts, heading.gaps,
                                                                                 gap, more, metrics, width))
                << whole.toStdString() << " and more at " << width;
        }
    }
}

// Builds reports over the fixture's database; every test fills the tables it needs before it
// constructs a Report.
class ReportTest : public DatabaseTest {
protected:
    void AddShift(const QString& code, const QString& name, int beginHour, int beginMinute) {
        db().Execute(
            QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName, ShiftBeginHour, ShiftBeginMinute, "
                           "ShiftEndHour, ShiftEndMinute) VALUES (?, ?, ?, ?, 17, 0)"),
            {code, name, beginHour, beginMinute});
    }
    // Adds an employee row with the given code, department and names. An empty last name shows the
    // join format dropping empty parts.
    void AddEmployee(const QString& code, const QString& department, const QString& first,
                     const QString& last) {
        EmployeeRow(code)
            .Department(department)
            .FirstName(first)
            .LastName(last)
            .Password("secret")
            .AddTo(db());
    }
    // The template sorts by department, ascending, then by employee code, descending. It groups
    // rows by department with a header and a footer holding the group's row count, and ends with a
    // footer of the total count. QString::arg puts a bare true or false in place of %1, so
    // "newPage" stays a JSON boolean.
    static ReportTemplate EmployeesByDepartment(bool newPage = false) {
        return ReportTemplate::FromJson(QStringLiteral(R"({
            "title": "Employees",
            "fields": {"Name": {"format": "join", "columns": ["EmployeeFirstName", "EmployeeLastName"]}},
            "columns": [{"heading": "Code", "value": "EmployeeCode", "width": 10},
                        {"heading": "Name", "value": "Name", "width": 30}],
            "sort": [{"column": "DepartmentCode"}, {"column": "EmployeeCode", "descending": true}],
            "groups": [{"key": "DepartmentCode", "header": "Department {DepartmentCode}",
                        "footer": "{DepartmentCode} has {Count}", "newPage": %1}],
            "reportFooter": "All : {Count}"
        })")
                                            .arg(newPage ? QStringLiteral("true") : QStringLiteral("false"))
                                            .toUtf8(),
                                        QStringLiteral("Employees"));
    }
    // Returns the four columns the template reads and has no ORDER BY; the row order comes from
    // the template's sort.
    static QString EmployeeQuery() {
        return QStringLiteral(
            "SELECT EmployeeCode, DepartmentCode, EmployeeFirstName, EmployeeLastName FROM Employee");
    }
    // Every text of every page, pages one after the other.
    static QStringList AllTexts(Report& report) {
        QStringList texts;
        report.ForEachPage([&](const ReportPage& page) {
            texts << page.Texts();
            return true;
        });
        return texts;
    }
    // filter keeps every text the pattern matches anywhere inside, which is why callers anchor
    // patterns with ^ and $ when they need whole texts.
    static QStringList Matching(const QStringList& texts, const QString& pattern) {
        return texts.filter(QRegularExpression(pattern));
    }
};

// Three employees in two departments, so both the group footers and the grand total can be checked
// on one page.
TEST_F(ReportTest, SortsGroupsAndCounts) {
    AddEmployee(QStringLiteral("E1"), QStringLiteral("B"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    AddEmployee(QStringLiteral("E2"), QStringLiteral("A"), QStringLiteral("Bob"), QString());
    AddEmployee(QStringLiteral("E3"), QStringLiteral("B"), QStringLiteral("Cy"), QStringLiteral("Moe"));
    Report report(db(), EmployeesByDepartment(), EmployeeQuery(), {});
    ASSERT_EQ(report.PageCount(), 1);
    EXPECT_EQ(report.RowCount(), 3);
    const QStringList texts = report.Page(1).Texts();
    // Skips the title and column headings by starting at the first group heading.
    const QStringList body = texts.mid(texts.indexOf(QStringLiteral("Department A")));
    // Department A comes first. Inside B the codes descend, so E3 comes before E1. E2 prints only
    // the first name because the empty last name is dropped. The grand total, the printed line and
    // the page footer end the page, in that order.
    EXPECT_EQ(body,
              (QStringList{"Department A", "E2", "Bob", "A has 1", "Department B", "E3", "Cy Moe", "E1",
                           "Ann Lee", "B has 2", "All : 3", "Printed 15-03-2004 08:00", "Page 1 of 1"}));
}

TEST_F(ReportTest, PagesCarryHeadingsAndPageXOfY) {
    // 130 employees: E000 to E069 (70 rows) in department A and E070 to E129 (60 rows) in B. arg
    // with width 3 and fill '0' turns 7 into "E007".
    for (int i = 0; i < 130; ++i) {
        AddEmployee(QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')),
                    i < 70 ? QStringLiteral("A") : QStringLiteral("B"), QStringLiteral("N%1").arg(i),
                    QString());
    }
    Report report(db(), EmployeesByDepartment(), EmployeeQuery(), {});
    // 130 rows must need at least three pages, so at least one page in the middle shows neither
    // the report's start nor its end.
    ASSERT_GE(report.PageCount(), 3);
    const int pages = report.PageCount();
    QStringList codes;
    int walked = 0;
    report.ForEachPage([&](const ReportPage& page) {
        ++walked;
        // Page numbers start at 1 and rise by one, and every page carries the same total count.
        EXPECT_EQ(page.number, walked);
        EXPECT_EQ(page.count, pages);
        const QStringList texts = page.Texts();
        // Each page repeats the title first and both column headings, and ends with its "Page X of
        // Y" footer.
        EXPECT_EQ(texts.first(), QStringLiteral("Employees"));
        EXPECT_TRUE(texts.contains(QStringLiteral("Code")) && texts.contains(QStringLiteral("Name")));
        EXPECT_EQ(texts.last(), QStringLiteral("Page %1 of %2").arg(walked).arg(pages));
        // Row codes are collected in page order, to check order and completeness across page
        // breaks.
        codes << Matching(texts, QStringLiteral("^E\\d{3}$"));
        // Nothing is drawn below the footer line or outside the page.
        for (const PageItem& item : page.items) {
            EXPECT_LE(item.rect.bottom(), page.size.height());
            // The right edge gets 0.01 of slack for floating-point rounding in the layout's
            // widths.
            EXPECT_LE(item.rect.right(), page.size.width() + 0.01);
        }
        return true;
    });
    EXPECT_EQ(walked, pages);
    // Each of the 130 rows must appear exactly once; a row repeated or lost at a page break
    // changes this count.
    ASSERT_EQ(codes.size(), 130);                     // every row once
    // Codes descend within a department: A runs E069 down to E000 at index 69, and B starts with
    // E129 at index 70.
    EXPECT_EQ(codes.first(), QStringLiteral("E069")); // department A first, codes descending
    EXPECT_EQ(codes.at(69), QStringLiteral("E000"));
    EXPECT_EQ(codes.at(70), QStringLiteral("E129"));
    const QStringList all = AllTexts(report);
    // Each group footer is drawn once with the group's full count, even though department A spans
    // a page break.
    EXPECT_EQ(Matching(all, QStringLiteral(" has ")), (QStringList{"A has 70", "B has 60"}));
    EXPECT_EQ(Matching(all, QStringLiteral("^All")), QStringList{"All : 130"});
}

// 55 rows leave just the room the grand total draws in: it stays on their page. 56 rows leave
// none: the last row goes over with the footers, so the total never stands alone on a page.
TEST_F(ReportTest, TheGrandTotalStaysWithTheLastGroup) {
    // Each case gives a row count, the pages expected and the number of rows on the last page.
    const struct {
        int rows;
        int pages;
        int rowsOnLastPage;
    } cases[] = {{55, 1, 55}, {56, 2, 1}};
    // `added` carries over between cases, so the 56-row case adds only E055 on top of the 55 rows
    // already present.
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        for (; added < c.rows; ++added) {
            AddEmployee(QStringLiteral("E%1").arg(added, 3, 10, QLatin1Char('0')), QStringLiteral("A"),
                        QStringLiteral("N%1").arg(added), QString());
        }
        // A new Report is built for each case, so it reads every row added so far.
        Report report(db(), EmployeesByDepartment(), EmployeeQuery(), {});
        ASSERT_EQ(report.PageCount(), c.pages);
        // The last page must hold the group footer and the total, both carrying the full row
        // count.
        const ReportPage last = report.Page(c.pages);
        const QStringList texts = last.Texts();
        EXPECT_EQ(Matching(texts, QStringLiteral("^E\\d{3}$")).size(), c.rowsOnLastPage);
        EXPECT_TRUE(texts.contains(QStringLiteral("A has %1").arg(c.rows)));
        EXPECT_TRUE(texts.contains(QStringLiteral("All : %1").arg(c.rows)));
        // Above the page's footer line.
        const double footerLine = last.size.height() - 36 - 14 - 2;
        for (const PageItem& item : last.items) {
            if (item.text.startsWith(QLatin1String("All :"))) {
                EXPECT_LE(item.rect.bottom(), footerLine);
            }
        }
        // Drawn in sequence, the last page is the same.
        QStringList inSequence;
        // The callback overwrites `inSequence` on every page, so when the walk ends it holds the
        // texts of the last page.
        report.ForEachPage([&](const ReportPage& page) {
            inSequence = page.Texts();
            return true;
        });
        EXPECT_EQ(inSequence, texts);
    }
}

TEST_F(ReportTest, APageDrawnOnItsOwnEqualsTheSamePageDrawnInSequence) {
    // 200 employees in departments of 45 by i / 45: D0 to D3 hold 45 rows each and D4 holds 20, so
    // group breaks fall at many points within pages.
    for (int i = 0; i < 200; ++i) {
        AddEmployee(QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("D%1").arg(i / 45),
                    QStringLiteral("N%1").arg(i), QString());
    }
    Report report(db(), EmployeesByDepartment(), EmployeeQuery(), {});
    std::vector<QStringList> inSequence;
    // Draws every page in order once; these texts are the reference for the single-page draws
    // below.
    report.ForEachPage([&](const ReportPage& page) {
        inSequence.push_back(page.Texts());
        return true;
    });
    ASSERT_EQ(static_cast<int>(inSequence.size()), report.PageCount());
    // Backwards, so every page is found from its own starting point.
    for (int number = report.PageCount(); number >= 1; --number) {
        // Page(number) draws one page alone, and its texts must equal the page drawn in sequence,
        // footers and continued headings included.
        EXPECT_EQ(report.Page(number).Texts(), inSequence[static_cast<std::size_t>(number - 1)]) << number;
    }
}

// A page that continues groups begins with their headings, outer first, marked as continued; a
// page that begins with a group's footer names the group the same way.
TEST_F(ReportTest, APageThatContinuesGroupsRepeatsTheirHeadings) {
    // Two nested groups, departments outer and employees inner; each header and footer names its
    // key.
    const ReportTemplate nested = ReportTemplate::FromJson(R"({
        "title": "Days",
        "columns": [{"heading": "Day", "value": "Day"}],
        "groups": [{"key": "Dep", "header": "Department {Dep}", "footer": "{Dep} has {Count}"},
                   {"key": "Emp", "header": "Employee {Emp}", "footer": "{Emp} has {Count}"}]})");
    // The recursive CTE counts i from 0 to rows - 1. The three placeholders take rows, rows per
    // department and rows per employee, in that order. With 160, 80 and 40, i = 95 gives
    // department D1, employee E2 and "day 0095".
    const QString sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
        "SELECT 'D' || (i / ?) AS Dep, 'E' || (i / ?) AS Emp, printf('day %04d', i) AS Day FROM n");
    const struct {
        const char* why;
        int rows;
        int perEmployee;
        int perDepartment;
    } cases[] = {
        {"one long group in another", 120, 120, 120},
        {"groups of 40 rows in departments of 80", 160, 40, 80},
        {"groups of 7 rows", 140, 7, 70},
    };
    // Captures the heading kind, its key and an optional "(continued)" mark, which follows the key
    // after two spaces.
    const QRegularExpression heading(QStringLiteral("^(Department|Employee) (\\w+)(  \\(continued\\))?$"));
    const QRegularExpression footer(QStringLiteral("^(\\w+) has \\d+$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Report report(db(), nested, sql, {c.rows, c.perDepartment, c.perEmployee});
        ASSERT_GE(report.PageCount(), 2);
        int continued = 0;
        // Every page names the department and employee of each of its rows and footers before them;
        // a heading that is not marked continued stands before its group's first row.
        report.ForEachPage([&](const ReportPage& page) {
            const QStringList texts = page.Texts();
            QString department;
            QString employee;
            // Set when the most recent heading was not marked continued; cleared by the first row
            // after it.
            bool fresh = false;
            // Reads only the texts after the "Day" column heading, that is, the page's body.
            for (const QString& text : texts.mid(texts.indexOf(QStringLiteral("Day")) + 1)) {
                if (const auto match = heading.match(text); match.hasMatch()) {
                    (match.captured(1) == QLatin1String("Department") ? department : employee) =
                        match.captured(2);
                    fresh = match.captured(3).isEmpty();
                    continued += fresh ? 0 : 1;
                } else if (text.startsWith(QLatin1String("day "))) {
                    // Recovers the row number from the text, e.g. "day 0095" gives 95, to work out
                    // the department and employee it belongs to.
                    const int row = text.mid(4).toInt();
                    EXPECT_EQ(department, QStringLiteral("D%1").arg(row / c.perDepartment))
                        << text.toStdString();
                    EXPECT_EQ(employee, QStringLiteral("E%1").arg(row / c.perEmployee)) << text.toStdString();
                    if (fresh) {
                        // A heading not marked continued may only stand before a group's first
                        // row, whose number is a multiple of the rows per employee.
                        EXPECT_EQ(row % c.perEmployee, 0) << "a fresh heading before " << text.toStdString();
                    }
                    fresh = false;
                } else if (const auto match = footer.match(text); match.hasMatch()) {
                    // A footer must name the employee or department last named by a heading on the
                    // same page.
                    EXPECT_TRUE(match.captured(1) == employee || match.captured(1) == department)
                        << text.toStdString() << " on page " << page.number;
                }
            }
            return true;
        });
        // With two or more pages in each case, at least one page must open with a continued
        // heading.
        EXPECT_GT(continued, 0);
    }
}

// A group's footer stays with the group's last row: whatever the groups' length against the page's,
// no page opens with its continued heading over nothing but the group's footer.
TEST_F(ReportTest, AGroupsFooterStaysWithItsLastRow) {
    // A single group, so every footer closes one employee's rows.
    const ReportTemplate days = ReportTemplate::FromJson(R"({
        "title": "Days",
        "columns": [{"heading": "Day", "value": "Day"}],
        "groups": [{"key": "Emp", "header": "Employee {Emp}", "footer": "{Emp} has {Count}"}]})");
    const QString sql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                       "SELECT 'E' || (i / ?) AS Emp, printf('day %04d', i) AS Day FROM n");
    const QRegularExpression continued(QStringLiteral("^Employee E\\d+  \\(continued\\)$"));
    // Group lengths from 50 to 62 rows put the page breaks at many different points inside and at
    // the end of groups.
    for (int perEmployee = 50; perEmployee <= 62; ++perEmployee) {
        SCOPED_TRACE(perEmployee);
        // Three groups per case: rows = 3 * perEmployee, and the second value is the group length.
        Report report(db(), days, sql, {3 * perEmployee, perEmployee});
        QStringList footers;
        report.ForEachPage([&](const ReportPage& page) {
            QStringList body = page.Texts();
            body = body.mid(body.indexOf(QStringLiteral("Day")) + 1);
            // Drops the continued headings that open a page, leaving the first real text of its
            // body.
            while (!body.isEmpty() && continued.match(body.first()).hasMatch()) {
                body.removeFirst();
            }
            // After those headings a page must open with a row or with a fresh employee heading,
            // never with a footer.
            EXPECT_TRUE(!body.isEmpty() && (body.first().startsWith(QLatin1String("day ")) ||
                                            body.first().startsWith(QLatin1String("Employee "))))
                << "page " << page.number << " opens with " << body.value(0).toStdString();
            footers << Matching(body, QStringLiteral(" has \\d+$"));
            return true;
        });
        // Three groups give exactly three footers across all pages, so no footer is lost or drawn
        // twice.
        EXPECT_EQ(footers.size(), 3);
    }
}

TEST_F(ReportTest, AGroupOnANewPageStartsAPage) {
    // E0 and E1 are in department A and E2 to E4 in department B.
    for (int i = 0; i < 5; ++i) {
        AddEmployee(QStringLiteral("E%1").arg(i), i < 2 ? QStringLiteral("A") : QStringLiteral("B"),
                    QStringLiteral("N"), QString());
    }
    // With newPage set, department B starts on a fresh page even though all five rows would fit on
    // one.
    Report report(db(), EmployeesByDepartment(true), EmployeeQuery(), {});
    ASSERT_EQ(report.PageCount(), 2);
    EXPECT_TRUE(report.Page(1).Texts().contains(QStringLiteral("A has 2")));
    EXPECT_FALSE(report.Page(1).Texts().contains(QStringLiteral("Department B")));
    EXPECT_TRUE(report.Page(2).Texts().contains(QStringLiteral("Department B")));
    EXPECT_TRUE(report.Page(2).Texts().contains(QStringLiteral("B has 3")));
}

TEST_F(ReportTest, BoundValuesSelectAnInclusivePeriod) {
    // Four log rows: one before the period, one on each of its bounds and one after it.
    db().Execute(QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog) VALUES "
                                "('E1', '2004-03-04', '08:00'), ('E1', '2004-03-05', '08:01'), "
                                "('E1', '2004-03-13', '08:02'), ('E1', '2004-03-14', '08:03')"));
    const ReportTemplate log = ReportTemplate::FromJson(R"({
        "title": "Log", "reportHeader": ["Period : {Period}"],
        "fields": {"Day": {"format": "date", "column": "DateLog"}},
        "columns": [{"heading": "Date", "value": "Day"}, {"heading": "Time", "value": "TimeLog"}]})");
    // The two dates fill the query's placeholders. The named value "Period" fills {Period} in the
    // report header.
    Report report(
        db(), log,
        QStringLiteral("SELECT DateLog, TimeLog FROM PersonalLog WHERE DateLog >= ? AND DateLog <= ? "
                       "ORDER BY DateLog"),
        {QDate(2004, 3, 5), QDate(2004, 3, 13)},
        {{QStringLiteral("Period"), QStringLiteral("05-03-2004 - 13-03-2004")}});
    const QStringList texts = report.Page(1).Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Period : 05-03-2004 - 13-03-2004")));
    // Only the rows on the two bounds are printed, so both bounds are inclusive. Dates print as
    // dd-MM-yyyy when no pattern is given.
    EXPECT_EQ(Matching(texts, QStringLiteral("^\\d\\d-03-2004$")), (QStringList{"05-03-2004", "13-03-2004"}));
}

TEST_F(ReportTest, FailuresCarryTheirNumbers) {
    // One employee, so the failures below come from the query, its values or the template, never
    // from an empty table.
    AddEmployee(QStringLiteral("E1"), QStringLiteral("A"), QStringLiteral("Ann"), QString());
    struct Case {
        const char* why;
        QString sql;
        Params params;
        int number;
        QString text;
    };
    // An empty result gives DataNotFound. A query the database refuses, or one missing a bound
    // value, gives QueryFailed with the database's reason in the description. A query lacking a
    // column the template reads gives TemplateInvalid.
    const std::vector<Case> cases{
        {"no rows",
         EmployeeQuery() + QStringLiteral(" WHERE EmployeeCode = ?"),
         {QStringLiteral("nobody")},
         ReportErrors::DataNotFound,
         QStringLiteral("Data was not found")},
        {"query refused",
         QStringLiteral("SELECT Missing FROM NoTable"),
         {},
         ReportErrors::QueryFailed,
         QStringLiteral("no such table: NoTable")},
        {"values missing",
         EmployeeQuery() + QStringLiteral(" WHERE EmployeeCode = ?"),
         {},
         ReportErrors::QueryFailed,
         QStringLiteral("expects other values")},
        {"column the query lacks",
         QStringLiteral("SELECT EmployeeCode, DepartmentCode FROM Employee"),
         {},
         ReportErrors::TemplateInvalid,
         QStringLiteral("which its query does not return")},
    };
    for (const Case& c : cases) {
        try {
            // The constructor itself must throw. ADD_FAILURE, unlike FAIL, lets the loop go on to
            // the remaining cases.
            Report report(db(), EmployeesByDepartment(), c.sql, c.params);
            ADD_FAILURE() << c.why << ": no failure";
        } catch (const ReportError& error) {
            EXPECT_EQ(error.Number(), c.number) << c.why;
            EXPECT_TRUE(error.Description().contains(c.text))
                << c.why << ": " << error.Description().toStdString();
        }
    }
}

// The report's columns are fitted to the texts of its rows and are the same on every page: a long
// text of a short report takes the room that the columns beside it leave; one long text of a long
// report, among the first rows or further on, goes on in further lines within its row, which grows
// to hold them, and no text of one row overlaps another's.
TEST_F(ReportTest, ColumnsFitTheFirstRowsAndALaterLongerTextWrapsInItsRow) {
    // Four columns with widths 10, 24, 14 and 12.
    const ReportTemplate notes = ReportTemplate::FromJson(R"({
        "title": "Notes",
        "fields": {"Day": {"format": "date", "column": "Stamp"}},
        "columns": [{"heading": "Code", "value": "Code", "width": 10},
                    {"heading": "Name", "value": "Name", "width": 24},
                    {"heading": "Note", "value": "Note", "width": 14},
                    {"heading": "Date", "value": "Day", "width": 12}]})");
    const QString longerThanShare = QStringLiteral("Montgomery-Fairweather Alexandrina Beatrix of Wessex");
    // Four copies of the long name joined by single spaces, wider than the whole page.
    const QString longerThanPage = (longerThanShare + QLatin1Char(' ')).repeated(4).trimmed();
    const QString note = QStringLiteral("Doctor's note");
    const struct {
        const char* why;
        int rows;
        int nameAt;
        QString name;
        bool wraps;
    } cases[] = {
        {"a short report, a name longer than its share", 50, 40, longerThanShare, false},
        {"a long report, one name longer than its share among the first rows: a rare text, it wraps in "
         "its row",
         1200, 500, longerThanShare, true},
        {"a long report, a name longer than the page after the first rows", 1200, 1150, longerThanPage, true},
    };
    // Rows are numbered from 1 to the row count. Name holds the long text at row nameAt and "x"
    // elsewhere; Note holds the note text at the next row and "n" elsewhere.
    const QString sql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "SELECT printf('R%04d', i) AS Code, CASE WHEN i = ? THEN ? ELSE 'x' END AS Name, "
                       "CASE WHEN i = ? THEN ? ELSE 'n' END AS Note, '2004-03-15' AS Stamp FROM n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Placeholders in order: row count, the row with the long name, the name, the row with the
        // note, the note.
        Report report(db(), notes, sql, {c.rows, c.nameAt, c.name, c.nameAt + 1, note});
        ASSERT_EQ(report.RowCount(), c.rows);
        QStringList nameLines;
        QStringList codes;
        // The rectangle of the first "Note" column heading; the heading on every later page must
        // share it, so the columns never change between pages.
        std::optional<QRectF> reportsNoteHeading;
        report.ForEachPage([&](const ReportPage& page) {
            std::map<int, std::vector<double>> tops; // of the cells, by column
            for (const PageItem& item : page.items) {
                // Items outside a column (column < 0) and empty texts are skipped, leaving only
                // headings and cells.
                if (item.column < 0 || item.text.isEmpty()) {
                    continue;
                }
                // Each cell's text, measured in its own font, must fit its rectangle's width, so
                // nothing is cut.
                const double width =
                    QFontMetricsF(ReportFont(item.pointSize, item.bold)).horizontalAdvance(item.text);
                EXPECT_LE(width, item.rect.width())
                    << item.text.toStdString() << " cut on page " << page.number;
                // Bold column items are the column headings; only the "Note" heading is checked,
                // and headings are not counted as rows.
                if (item.bold) {
                    if (item.text == QLatin1String("Note")) {
                        reportsNoteHeading = reportsNoteHeading.value_or(item.rect);
                        EXPECT_EQ(item.rect, *reportsNoteHeading) << "page " << page.number;
                    }
                    continue;
                }
                tops[item.column].push_back(item.rect.top());
                // Every line of the name column other than the "x" filler is a line of the long
                // name, collected in drawing order.
                if (item.column == 1 && item.text != QLatin1String("x")) {
                    nameLines << item.text;
                }
                if (item.column == 0) {
                    codes << item.text;
                }
            }
            // Sorted by top, neighbouring cells of one column must be at least one DetailLineStep
            // apart, so wrapped lines push the next row down rather than overlapping it.
            for (auto& [column, columnTops] : tops) {
                std::sort(columnTops.begin(), columnTops.end());
                for (std::size_t i = 1; i < columnTops.size(); ++i) {
                    EXPECT_GE(columnTops[i] - columnTops[i - 1], reportlayout::DetailLineStep - 0.01)
                        << "column " << column << " on page " << page.number;
                }
            }
            return true;
        });
        EXPECT_EQ(codes.size(), c.rows);
        // The collected lines joined by single spaces must rebuild the name exactly, so wrapping
        // breaks only at spaces and loses no text.
        EXPECT_EQ(nameLines.join(QLatin1Char(' ')), c.name);
        // The long name wraps only in the long reports. In the 50-row report the name column is
        // wide enough to hold it on one line.
        EXPECT_EQ(nameLines.size() > 1, c.wraps) << nameLines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(reportsNoteHeading.has_value());
    }
}

TEST_F(ReportTest, AReportLeavesNoReadOpenSoWritesGoOn) {
    for (int i = 0; i < 100; ++i) {
        AddEmployee(QStringLiteral("E%1").arg(i), QStringLiteral("A"), QStringLiteral("N"), QString());
    }
    Report report(db(), EmployeesByDepartment(), EmployeeQuery(), {});
    // Drawing a page after construction reads from the database; the write transaction below must
    // then be able to commit.
    report.Page(2);
    // A write across every employee row, committed inside a transaction; the test passes if Commit
    // completes after the report has read.
    Transaction transaction(db());
    db().Execute(QStringLiteral("UPDATE Employee SET EmployeeTitle = 'x'"));
    transaction.Commit();
    SUCCEED();
}

// Writes the report as a PDF and reads its text back with pdftotext, so the words are checked in
// the written file.
TEST_F(ReportTest, WritesAPdfWithTheReportsText) {
    AddEmployee(QStringLiteral("E1"), QStringLiteral("A"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    Report report(db(), EmployeesByDepartment(), EmployeeQuery(), {});
    const QString path = FolderFile(QStringLiteral("out.pdf"));
    ExportReportPdf(report, path);
    const QString text = PdfText(path);
    for (const char* expected : {"Employees", "Department A", "Ann Lee", "A has 1", "Page 1 of 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // Once the export succeeds, no file with the ".part" suffix is left beside the output.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));

    try {
        // A path inside a folder that does not exist must throw OutputFailed.
        ExportReportPdf(report, FolderFile(QStringLiteral("no/such/folder/out.pdf")));
        FAIL() << "wrote into a missing folder";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Number(), ReportErrors::OutputFailed);
    }
}

} // namespace
} // namespace brevola::test
