// Every delivered report template prints each heading and each field whole in its column, at
// the template's font, for values as long as a company's real ones.
#include "Report.h"
#include "ReportFixture.h"
#include "ReportTemplate.h"

#include <QFontMetricsF>
#include <QSet>
#include <cmath>
#include <memory>

namespace brevola::test {
namespace {

// A long but usual value of each column or caption, as stored.
const QHash<QString, QString>& Samples() {
    // Built once on the first call and shared by every later call. Each value should be long for
    // its column but still usual, so a template that cuts it off is too narrow for real data.
    static const QHash<QString, QString> samples{
        {QStringLiteral("EmployeeCode"), QStringLiteral("EMP-00123")},
        {QStringLiteral("EmployeeID"), QStringLiteral("1234")},
        {QStringLiteral("EmployeeFirstName"), QStringLiteral("Christopher")},
        {QStringLiteral("EmployeeMiddleName"), QStringLiteral("J")},
        {QStringLiteral("EmployeeLastName"), QStringLiteral("Wijaya")},
        {QStringLiteral("EmployeeTitle"), QStringLiteral("Supervisor")},
        {QStringLiteral("EmployeeGender"), QStringLiteral("Female")},
        {QStringLiteral("EmployeeAddress"), QStringLiteral("Jl. Merdeka 123")},
        {QStringLiteral("EmployeeCity"), QStringLiteral("Surabaya")},
        {QStringLiteral("EmployeeEmail"), QStringLiteral("c.wijaya@example.com")},
        {QStringLiteral("EmployeeHandPhone"), QStringLiteral("0812-3456-789")},
        {QStringLiteral("EmployeeBirthDate"), QStringLiteral("1980-12-28")},
        {QStringLiteral("EmployeeHireDate"), QStringLiteral("2004-12-28")},
        {QStringLiteral("EmployeeOutDate"), QStringLiteral("2026-12-28")},
        {QStringLiteral("EmployeeAmount"), QStringLiteral("120")},
        {QStringLiteral("DepartmentCode"), QStringLiteral("FIN-01")},
        {QStringLiteral("DepartmentName"), QStringLiteral("Human Resources")},
        {QStringLiteral("DepartmentDescription"), QStringLiteral("Hiring and payroll")},
        {QStringLiteral("ShiftCode"), QStringLiteral("NIGHT")},
        {QStringLiteral("ShiftName"), QStringLiteral("Night shift")},
        {QStringLiteral("ShiftBeginHour"), QStringLiteral("22")},
        {QStringLiteral("ShiftBeginMinute"), QStringLiteral("30")},
        {QStringLiteral("ShiftEndHour"), QStringLiteral("6")},
        {QStringLiteral("ShiftEndMinute"), QStringLiteral("45")},
        {QStringLiteral("CalendarHolidayDate"), QStringLiteral("2026-12-23")},
        {QStringLiteral("CalendarHolidayStatusDescription"), QStringLiteral("Independence Day")},
        {QStringLiteral("PersonalCalendarDate"), QStringLiteral("2026-12-23")},
        {QStringLiteral("PersonalCalendarReason"), QStringLiteral("Sick leave")},
        {QStringLiteral("StatusName"), QStringLiteral("Sick Leave")},
        {QStringLiteral("DateLog"), QStringLiteral("2026-12-23")},
        {QStringLiteral("TimeLog"), QStringLiteral("23:59")},
        {QStringLiteral("TimeCome"), QStringLiteral("23:59")},
        {QStringLiteral("TimeHome"), QStringLiteral("23:59")},
        {QStringLiteral("BreakOut"), QStringLiteral("12:00")},
        {QStringLiteral("BreakIn"), QStringLiteral("13:00")},
        {QStringLiteral("FunctionKey"), QStringLiteral("8")},
        {QStringLiteral("FunctionKeyDescription"), QStringLiteral("Going Home")},
        {QStringLiteral("FlagAbsence"), QStringLiteral("NoDevice")},
        {QStringLiteral("Edited"), QStringLiteral("2026-10-28 09:30:00")},
        {QStringLiteral("UserName"), QStringLiteral("ADMINISTRATOR")},
        {QStringLiteral("WorkingDay"), QStringLiteral("365")},
        {QStringLiteral("DoAttendance"), QStringLiteral("365")},
        {QStringLiteral("Absence"), QStringLiteral("365")},
        {QStringLiteral("StatisticName"), QStringLiteral("Total Working Days")},
        {QStringLiteral("StatisticValue"), QStringLiteral("365")},
        {QStringLiteral("CompanyName"), QStringLiteral("PT Sinar Jaya Abadi")},
        {QStringLiteral("EmployeeNotes"), QStringLiteral("Night shifts only")},
        {QStringLiteral("EmployeeExtention"), QStringLiteral("214")},
        {QStringLiteral("EmployeeHomePhone"), QStringLiteral("031-5551234")},
        {QStringLiteral("EmployeeCountry"), QStringLiteral("Indonesia")},
        {QStringLiteral("EmployeeState"), QStringLiteral("East Java")},
        {QStringLiteral("EmployeePostalCode"), QStringLiteral("60271")},
        {QStringLiteral("Period"), QStringLiteral("01-12-2026 to 31-12-2026")},
        {QStringLiteral("Year"), QStringLiteral("2026")},
        {QStringLiteral("StatisticYear"), QStringLiteral("2026")},
    };
    return samples;
}

// A value for a name the table does not list: recapitulation counts and their descriptions.
QString SampleOf(const QString& name) {
    // The table is checked before the prefixes, so a listed name never falls through to a prefix
    // rule.
    if (Samples().contains(name)) {
        return Samples().value(name);
    }
    // This test must come before the shorter "Rekapitulasi" prefix, because every
    // "RekapitulasiName…" name also starts with "Rekapitulasi". Swapped, a name such as
    // "RekapitulasiName3" would get "Sick" instead of "31".
    if (name.startsWith(QLatin1String("RekapitulasiName"))) {
        return QStringLiteral("31");
    }
    if (name.startsWith(QLatin1String("Rekapitulasi"))) {
        return QStringLiteral("Sick");
    }
    // An empty result means the name has no sample. Callers report it through
    // EXPECT_FALSE(isEmpty()) with the name, so an unlisted column shows up as a failure.
    return {};
}

// Width in points of a text as the renderer draws it (a point is a pixel on the page).
double TextWidth(const PageItem& item) {
    // The text is measured in DejaVu Sans, the face the comment above takes the renderer to draw
    // with.
    QFont font(QStringLiteral("DejaVu Sans"));
    // The point size is rounded and used as a pixel size, since a point is a pixel on the page.
    // For example, 8.5 becomes 9, and anything under 0.5 rounds to 0 and is raised to 1, the
    // smallest size QFont accepts.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(item.pointSize))));
    font.setBold(item.bold);
    // horizontalAdvance measures the whole string in one run, the room it needs when drawn on one
    // line.
    return QFontMetricsF(font).horizontalAdvance(item.text);
}

// The fixture builds reports over the fixture's database from a generated query, so no table data
// is needed. Every row and caption is fed from the samples above.
class TemplateFit : public ReportFixture {
protected:
    // The template printed over `rows` rows that all hold the sample values, `values` taking their
    // place where it names a column.
    std::unique_ptr<Report> PrintSamples(const QString& name, const QHash<QString, QString>& values = {},
                                         int rows = 1) {
        const ReportTemplate tmpl = ReportTemplate::Load(name);
        // The report fills these names itself. They get neither a query column nor a caption value
        // from the test.
        const QStringList ownCaptions{QStringLiteral("Count"),      QStringLiteral("Page"),
                                      QStringLiteral("Pages"),      QStringLiteral("Title"),
                                      QStringLiteral("PrintDate"),  QStringLiteral("PrintTime"),
                                      QStringLiteral("CompanyName")};
        // An entry in `values` overrides the sample for the same column.
        const auto valueOf = [&](const QString& column) { return values.value(column, SampleOf(column)); };
        QStringList columns;
        // The first parameter binds the `?` that limits the recursive count to `rows`. The column
        // values follow in the same order as their `?` in the SELECT list, so params and columns
        // must be appended together.
        Params params{rows};
        // One query column is added for each name the template reads from a row.
        for (const QString& column : tmpl.RowNamesUsed()) {
            if (ownCaptions.contains(column)) {
                continue;
            }
            // This is a non-fatal check, so a missing sample still adds the column, with an empty
            // value, and the remaining columns are still checked.
            EXPECT_FALSE(valueOf(column).isEmpty()) << "no sample of " << column.toStdString();
            // "? AS Name" turns the bound value into a constant column under the name the template
            // reads.
            columns << QStringLiteral("? AS %1").arg(column);
            params.push_back(valueOf(column));
        }
        // Every override must name a column the template shows. Otherwise a case in the tests
        // below would pass without printing the long value it means to test.
        for (auto value = values.cbegin(); value != values.cend(); ++value) {
            EXPECT_TRUE(tmpl.RowNamesUsed().contains(value.key()))
                << name.toStdString() << " shows no " << value.key().toStdString();
        }
        // Placeholders in the headers and footers become captions only if no other source fills
        // them: not the report itself, not a template field, not a row column.
        QHash<QString, QString> captions;
        // All four header and footer texts are searched. The order does not matter, because a
        // placeholder repeated in several texts inserts the same value again.
        QStringList captionTexts = tmpl.pageHeader + tmpl.reportHeader;
        captionTexts << tmpl.reportFooter << tmpl.pageFooter;
        for (const QString& text : captionTexts) {
            for (const QString& placeholder : ReportTemplate::Placeholders(text)) {
                if (!ownCaptions.contains(placeholder) && !tmpl.fields.contains(placeholder) &&
                    !tmpl.RowNamesUsed().contains(placeholder)) {
                    EXPECT_FALSE(SampleOf(placeholder).isEmpty())
                        << "no sample of " << placeholder.toStdString();
                    captions.insert(placeholder, SampleOf(placeholder));
                }
            }
        }
        // With `rows` = 1 the recursive part stops at once and yields one row. With 150 it yields
        // rows 1 to 150, each carrying the same bound values. For example: "… SELECT ? AS
        // EmployeeCode, ? AS DepartmentName FROM n" with params {150, "EMP-00123", "Human
        // Resources"}.
        return std::make_unique<Report>(
            db(), tmpl,
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT ") +
                columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM n"),
            params, captions);
    }

    // Prints one row of the template with the sample values, `values` taking their place where it
    // names a column, checks that every text on the page is whole and returns the page's texts.
    QStringList ExpectEveryTextWhole(const QString& name, const QHash<QString, QString>& values = {}) {
        // Only page 1 of a one-row print is checked, which holds every heading, one row of fields
        // and the captions.
        const ReportPage page = PrintSamples(name, values)->Page(1);
        int texts = 0;
        for (const PageItem& item : page.items) {
            // Lines, boxes and empty texts take no room for text, so they are neither measured nor
            // counted.
            if (item.kind != PageItem::Kind::Text || item.text.isEmpty()) {
                continue;
            }
            ++texts;
            const double width = TextWidth(item);
            // The 0.01 point slack absorbs rounding between the measured width and the laid-out
            // rectangle. A width of 120.004 in a 120.0 rectangle passes.
            EXPECT_LE(width, item.rect.width() + 0.01) << "\"" << item.text.toStdString() << "\" needs "
                                                       << width << " points, has " << item.rect.width();
        }
        // Each template column must show at least a heading and one field. With 6 columns, at
        // least 12 texts are needed. Captions count too, so this is a lower bound that catches
        // fields dropped from the page.
        EXPECT_GE(texts, 2 * static_cast<int>(ReportTemplate::Load(name).columns.size()))
            << "every heading and every field";
        // The page's texts are returned so callers can look for whole expected strings in them.
        return page.Texts();
    }
};

// The group headings at the top of a page, above its first row, top to bottom.
QStringList HeadingsAtTheTop(const ReportPage& page) {
    // The search starts at the page bottom, so if the page has no row item, every qualifying text
    // on the page counts as above the first row.
    double firstRow = page.size.height();
    for (const PageItem& item : page.items) {
        // Row texts are the non-bold items inside a column. The smallest top among them marks
        // where the first row begins.
        if (item.column >= 0 && !item.bold) {
            firstRow = std::min(firstRow, item.rect.top());
        }
    }
    ReportPage top;
    for (const PageItem& item : page.items) {
        // Group heading texts are bold, outside any column, at point size 9 and above the first
        // row. Column headings and row fields are excluded because they have a column.
        if (item.bold && item.column < 0 && item.pointSize == 9 && item.rect.top() < firstRow) {
            top.items.push_back(item);
        }
    }
    return top.Texts();
}

TEST_F(TemplateFit, EveryHeadingAndFieldFitsItsColumn) {
    // Every *.Rpt file beside the test binary is a delivered template. BREVOLA_TEST_BIN_DIR names
    // that directory.
    const QStringList names = QDir(QStringLiteral(BREVOLA_TEST_BIN_DIR)).entryList({QStringLiteral("*.Rpt")});
    // At least 19 templates must be found, so a wrong or empty directory fails instead of passing
    // with nothing checked.
    ASSERT_GE(names.size(), 19);
    for (QString name : names) {
        // chop(4) strips ".Rpt", because ReportTemplate::Load takes the bare name.
        name.chop(4);
        SCOPED_TRACE(name.toStdString());
        ExpectEveryTextWhole(name);
    }
}

// Values of ordinary length print whole, with the room that the other columns leave.
TEST_F(TemplateFit, OrdinaryValuesPrintWhole) {
    // These overrides give a longer middle and last name than the samples. They are merged with
    // extra fields per case.
    const QHash<QString, QString> longName{
        {QStringLiteral("EmployeeFirstName"), QStringLiteral("Christopher")},
        {QStringLiteral("EmployeeMiddleName"), QStringLiteral("Adi")},
        {QStringLiteral("EmployeeLastName"), QStringLiteral("Wijayakusuma")}};
    // `values` is taken by copy, so `longName` stays unchanged. insert overwrites keys that are in
    // both hashes and returns the merged copy. For example, with(longName, {EmployeeTitle}) holds
    // four entries.
    const auto with = [](QHash<QString, QString> values, const QHash<QString, QString>& more) {
        values.insert(more);
        return values;
    };
    const QString department = QStringLiteral("Administration, Finance and Accounting");
    const QString morningShift = QStringLiteral("Morning Production");
    const QString longHoliday = QStringLiteral("Anniversary of the Founding of the Republic of Indonesia");
    // AllDepartment and EachDepartment share this row, so both must show all three columns, or
    // PrintSamples reports the unshown one.
    const QHash<QString, QString> departmentRow{
        {QStringLiteral("DepartmentName"), department},
        {QStringLiteral("ShiftName"), morningShift},
        {QStringLiteral("DepartmentDescription"), QStringLiteral("Bookkeeping, payroll and purchasing")}};
    const struct {
        const char* report;
        QHash<QString, QString> values;
    } cases[] = {
        {"AllEmployee",
         with(longName, {{QStringLiteral("EmployeeTitle"), QStringLiteral("Senior Technician")},
                         {QStringLiteral("ShiftName"), QStringLiteral("Office Hours")}})},
        {"EachEmployee",
         {{QStringLiteral("EmployeeTitle"), QStringLiteral("Senior Technician")},
          {QStringLiteral("DepartmentName"), department},
          {QStringLiteral("ShiftName"), morningShift}}},
        {"AllDepartment", departmentRow},
        {"EachDepartment", departmentRow},
        {"AllEmployeeRekapitulasi", longName},
        {"EmployeeBirthDate",
         with(longName, {{QStringLiteral("EmployeeTitle"), QStringLiteral("Warehouse Supervisor")}})},
        {"Anniversary",
         with(longName, {{QStringLiteral("EmployeeTitle"), QStringLiteral("Warehouse Supervisor")}})},
        {"AllAnniversary",
         with(longName, {{QStringLiteral("EmployeeTitle"), QStringLiteral("Warehouse Supervisor")}})},
        {"EmployeeDetail",
         {{QStringLiteral("ShiftName"), morningShift},
          {QStringLiteral("CalendarHolidayStatusDescription"), longHoliday}}},
        {"EmployeeDetail_Condition", {{QStringLiteral("ShiftName"), morningShift}}},
        // A closing's time as the terminal writes it.
        {"AttendanceLog", {{QStringLiteral("TimeLog"), QStringLiteral("23:59: PM")}}},
        {"EmployeeDetail_Break",
         {{QStringLiteral("ShiftName"), morningShift},
          {QStringLiteral("CalendarHolidayStatusDescription"), longHoliday}}},
    };
    // Each template prints one row with its overrides, and every text on page 1 must fit its
    // column.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        ExpectEveryTextWhole(QString::fromLatin1(c.report), c.values);
    }
}

// A group heading prints every field: a heading too long for one line goes on the next at a gap
// between its fields, so a long name or department never drops the fields after it.
TEST_F(TemplateFit, GroupHeadingsPrintEveryField) {
    const QString department = QStringLiteral("Administration, Finance and Human Resources");
    // The values are long enough that a group heading cannot hold them on one line.
    const QHash<QString, QString> longValues{
        {QStringLiteral("EmployeeFirstName"), QStringLiteral("Montgomery-Fairweather")},
        {QStringLiteral("EmployeeMiddleName"), QStringLiteral("J")},
        {QStringLiteral("EmployeeLastName"), QStringLiteral("Alexandrina")},
        {QStringLiteral("EmployeeTitle"), QStringLiteral("Senior Warehouse Supervisor")},
        {QStringLiteral("DepartmentName"), department}};
    // Only the overrides each template shows are passed on, because PrintSamples flags any
    // override its template does not show. A name not in `longValues` would be overridden with an
    // empty string.
    const auto only = [&](const QStringList& names) {
        QHash<QString, QString> values;
        for (const QString& name : names) {
            values.insert(name, longValues.value(name));
        }
        return values;
    };
    // This is the employee part of the heading as expected: the code sample, " - ", then the
    // first, middle and last names joined by spaces.
    const QString name = QStringLiteral("EMP-00123 - Montgomery-Fairweather J Alexandrina");
    const QString inDepartment = QStringLiteral("Department : ") + department;
    const QStringList everyone{QStringLiteral("EmployeeFirstName"), QStringLiteral("EmployeeMiddleName"),
                               QStringLiteral("EmployeeLastName"), QStringLiteral("DepartmentName")};
    // The title is added only for the templates whose heading shows it.
    const QStringList withTitle = everyone + QStringList{QStringLiteral("EmployeeTitle")};
    const struct {
        const char* report;
        QHash<QString, QString> values;
        // Each listed text must appear, whole, inside some text on page 1.
        QStringList fields;
    } cases[] = {
        {"AllEmployeeStatistic", only(everyone), {name, inDepartment, QStringLiteral("Year : 2026")}},
        // A department wider than the page goes on in further lines, nothing of it cut; the fields
        // around it stay whole, the next one on its last line.
        {"AllEmployeeStatistic",
         {{QStringLiteral("DepartmentName"), department.repeated(4)}},
         {QStringLiteral("EMP-00123 - Christopher J Wijaya"), inDepartment + QStringLiteral("Administration"),
          QStringLiteral("Resources    Year : 2026")}},
        {"EmployeeDetail_Log",
         only(withTitle),
         {name, QStringLiteral("Senior Warehouse Supervisor"), inDepartment,
          QStringLiteral("Hire Date : 28-12-2004")}},
        {"EmployeeDetail",
         only(withTitle),
         {name, QStringLiteral("Senior Warehouse Supervisor"), inDepartment}},
        {"EmployeeDetail_Condition",
         only(withTitle),
         {name, QStringLiteral("Senior Warehouse Supervisor"), inDepartment}},
        {"EmployeeDetail_Break",
         only(withTitle),
         {name, QStringLiteral("Senior Warehouse Supervisor"), inDepartment}},
        {"AllEmployee", only({QStringLiteral("DepartmentName")}), {inDepartment}},
        {"AllEmployeeRekapitulasi", only({QStringLiteral("DepartmentName")}), {inDepartment}},
        {"EmployeeBirthDate", only({QStringLiteral("DepartmentName")}), {inDepartment}},
    };
    // Each case prints one row and runs the usual width check before the heading checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const QStringList texts = ExpectEveryTextWhole(QString::fromLatin1(c.report), c.values);
        // No text may hold an ellipsis (U+2026), so nothing was shortened to fit.
        EXPECT_TRUE(texts.filter(QStringLiteral("\u2026")).isEmpty()) << texts.join(QLatin1Char('\n')).toStdString();
        // filter matches substrings. A field counts as present only if one text holds all of it,
        // so a field split across two lines fails.
        for (const QString& field : c.fields) {
            EXPECT_FALSE(texts.filter(field).isEmpty()) << "no \"" << field.toStdString() << "\" in\n"
                                                        << texts.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// A page that continues a group begins with the group's whole heading, every field of it, marked
// as continued; the group's first page shows the same heading unmarked. Every grouped template is
// listed, with its values as usual and as long as they come, where the heading takes more lines.
TEST_F(TemplateFit, APageThatContinuesAGroupRepeatsItsWholeHeading) {
    // These are the heading parts as page 1 prints them, first with the sample values and then
    // with the long ones.
    const QString employee = QStringLiteral("EMP-00123 - Christopher J Wijaya");
    const QString department = QStringLiteral("Department : Human Resources");
    const QString longDepartment = QStringLiteral("Department : Administration, Finance and Human Resources");
    const QString longName = QStringLiteral("EMP-00123 - Montgomery-Fairweather J Alexandrina");
    const QHash<QString, QString> longValues{
        {QStringLiteral("EmployeeFirstName"), QStringLiteral("Montgomery-Fairweather")},
        {QStringLiteral("EmployeeLastName"), QStringLiteral("Alexandrina")},
        {QStringLiteral("EmployeeTitle"), QStringLiteral("Senior Warehouse Operations Supervisor")},
        {QStringLiteral("DepartmentName"), QStringLiteral("Administration, Finance and Human Resources")}};
    // AllEmployeeStatistic does not show the title, so its long case drops EmployeeTitle to keep
    // the check in PrintSamples from flagging it.
    QHash<QString, QString> longNoTitle = longValues;
    longNoTitle.remove(QStringLiteral("EmployeeTitle"));
    const QString title = QStringLiteral("Senior Warehouse Operations Supervisor");
    const QHash<QString, QString> longDepartmentOnly{
        {QStringLiteral("DepartmentName"), QStringLiteral("Administration, Finance and Human Resources")}};
    const struct {
        const char* report;
        QHash<QString, QString> values;
        QStringList heading; // its parts, as the first page shows them
    } cases[] = {
        {"EmployeeDetail", {}, {employee, QStringLiteral("Supervisor"), department}},
        {"EmployeeDetail", longValues, {longName, title, longDepartment}},
        {"EmployeeDetail_Condition", {}, {employee, QStringLiteral("Supervisor"), department}},
        {"EmployeeDetail_Condition", longValues, {longName, title, longDepartment}},
        {"EmployeeDetail_Break", {}, {employee, QStringLiteral("Supervisor"), department}},
        {"EmployeeDetail_Break", longValues, {longName, title, longDepartment}},
        {"EmployeeDetail_Log",
         {},
         {employee, QStringLiteral("Supervisor"), department, QStringLiteral("Hire Date : 28-12-2004")}},
        {"EmployeeDetail_Log",
         longValues,
         {longName, title, longDepartment, QStringLiteral("Hire Date : 28-12-2004")}},
        {"AllEmployeeStatistic", {}, {employee, department, QStringLiteral("Year : 2026")}},
        {"AllEmployeeStatistic", longNoTitle, {longName, longDepartment, QStringLiteral("Year : 2026")}},
        {"AllEmployeeRekapitulasi", {}, {department}},
        {"AllEmployeeRekapitulasi", longDepartmentOnly, {longDepartment}},
        {"AllEmployee", {}, {department}},
        {"AllEmployee", longDepartmentOnly, {longDepartment}},
        {"EmployeeBirthDate", {}, {department}},
        {"Anniversary", {}, {department}},
        {"AllAnniversary", {}, {department}},
        {"AllAnniversary", longDepartmentOnly, {longDepartment}},
    };
    // The heading's texts with every gap as one space: lines break at the gaps.
    const auto spaced = [](const QStringList& texts) { return texts.join(QLatin1Char(' ')).simplified(); };
    // This collects the templates that have at least one case. It is compared at the end against
    // every grouped template.
    QSet<QString> listed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        listed.insert(QString::fromLatin1(c.report));
        // 150 rows are printed so that the group runs over more than one page. The ASSERT below
        // ends the whole test, including the coverage check at the end, if a case fits on one
        // page.
        const std::unique_ptr<Report> report = PrintSamples(QString::fromLatin1(c.report), c.values, 150);
        ASSERT_GE(report->PageCount(), 2);
        // The expected text for page 1 is the parts joined with single spaces. For example:
        // "EMP-00123 - Christopher J Wijaya Supervisor Department : Human Resources". Every later
        // page must show the same text followed by " (continued)".
        const QString fresh = spaced(c.heading);
        const QString continued = fresh + QStringLiteral(" (continued)");
        // Every page is checked, the last one included.
        for (int number = 1; number <= report->PageCount(); ++number) {
            QStringList top = HeadingsAtTheTop(report->Page(number));
            if (number == 1) { // below the report's own header
                // On page 1 the report's own header may also sit above the first row in bold at
                // size 9. Texts are dropped until one starts with the heading's first part. If
                // none does, the list ends up empty and the comparison below fails.
                while (!top.isEmpty() && !top.first().startsWith(c.heading.first())) {
                    top.removeFirst();
                }
            }
            // Both sides are compared after collapsing whitespace, so a heading wrapped over
            // several lines at its gaps still matches the one-line form.
            EXPECT_EQ(spaced(top), number == 1 ? fresh : continued)
                << "page " << number << ": " << top.join(QLatin1Char('|')).toStdString();
        }
    }
    // Every delivered template with groups must appear among the cases, so a new grouped template
    // cannot go untested here.
    for (QString name : QDir(QStringLiteral(BREVOLA_TEST_BIN_DIR)).entryList({QStringLiteral("*.Rpt")})) {
        name.chop(4);
        // A template with at least one group is grouped and must be listed.
        if (!ReportTemplate::Load(name).groups.empty()) {
            EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is grouped and not listed";
        }
    }
}

} // namespace
} // namespace brevola::test
