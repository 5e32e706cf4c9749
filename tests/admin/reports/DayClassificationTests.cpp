// The day classification, case by case: each row of the decision, the time checks and the span.
#include "Admin.h"
#include "DayClassification.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <tuple>

using namespace brevola;

namespace {

// The snapshot's reference date for classification. The "today counts as past" row shows that a
// day equal to it is treated like an earlier day, not as outstanding.
const QDate Today(2024, 3, 13); // a Wednesday

// Two statuses (ids 5 and 7), a day shift, a night shift and a shift that begins and ends at
// 08:00, Saturday and Sunday off.
CompanySnapshot Company() {
    // Shift codes are stored in lower case here, while the cases use "S1", "N1" and "A1". The "s1"
    // row expects the same result as "S1", so shift lookup must ignore letter case.
    CompanySnapshot company;
    company.statusIds = {5, 7};
    company.shifts.insert(QStringLiteral("s1"), ShiftTimeline(8, 0, 17, 0));
    company.shifts.insert(QStringLiteral("n1"), ShiftTimeline(22, 0, 6, 0));
    company.shifts.insert(QStringLiteral("a1"), ShiftTimeline(8, 0, 8, 0));
    // With the numbering from Weekday(), ",1,7," marks Sunday (1) and Saturday (7) as non-working.
    // Monday to Friday (2 to 6) stay working days.
    company.nonWorkingWeekday = NonWorkingWeekdays(QStringLiteral(",1,7,"));
    company.today = Today;
    return company;
}

// Maps Qt's Monday=1..Sunday=7 onto Sunday=1..Saturday=7, the numbering the weekday list uses.
// Wednesday: 3 % 7 + 1 = 4. Sunday: 7 % 7 + 1 = 1.
int Weekday(const QDate& date) {
    return date.dayOfWeek() % 7 + 1;
}

// The non-zero counts, named, e.g. "Working Attendance Late".
QString Summary(const DayCounts& c) {
    // Status counts come first, named by their 1-based position in statusIds rather than by id, so
    // id 7 prints as "Status2". The named counts follow in the fixed order of the table below.
    // Expected strings must list names in that same order.
    QStringList parts;
    for (std::size_t k = 0; k < c.StatusDayCount.size(); ++k) {
        if (c.StatusDayCount[k]) {
            parts << QStringLiteral("Status%1").arg(k + 1);
        }
    }
    // A count of 1 prints as the bare name and any other non-zero count as name=value. A zero
    // count is left out, so a day that counts nothing gives an empty string.
    const std::pair<const char*, int> named[] = {
        {"Working", c.WorkingDayCount},
        {"Attendance", c.AttendanceCount},
        {"Absence", c.AbsenceCount},
        {"PastWorking", c.PastWorkingDayCount},
        {"PastHolidayWork", c.PastHolidayWorkCount},
        {"Outstanding", c.OutstandingDayCount},
        {"OutstandingHolidayWork", c.OutstandingHolidayWorkCount},
        {"Holiday", c.HolidayCount},
        {"MissingArrival", c.MissingArrivalCount},
        {"MissingDeparture", c.MissingDepartureCount},
        {"Late", c.LateArrivalCount},
        {"Early", c.EarlyDepartureCount},
        {"Overtime", c.OvertimeCount},
    };
    for (const auto& [name, value] : named) {
        if (value == 1) {
            parts << QString::fromLatin1(name);
        } else if (value) {
            parts << QStringLiteral("%1=%2").arg(QString::fromLatin1(name)).arg(value);
        }
    }
    return parts.join(QLatin1Char(' '));
}

// A test name from a case's description.
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    // Each character that is not a letter or digit becomes '_'. This turns "08:01 is late" into
    // "08_01_is_late". gtest rejects duplicate parameter names, so two descriptions that differ
    // only in punctuation would collide.
    std::string name;
    for (const char* p = info.param.name; *p; ++p) {
        // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

// One classification scenario: a single day, with the company's holiday name for it and the
// employee's entry for it.
struct DayCase {
    const char* name;
    QDate date;
    const char* holiday;
    // 0 means no status and -1 marks work on a non-working day or holiday. Any other value is a
    // status id, looked up in the company's statusIds.
    int status;
    const char* shift;
    // Arrival and departure as raw text. An empty string means no time was recorded.
    const char* come;
    const char* home;
    // An invalid QDate stands for an unknown hire date; the "no hire date known" row counts the
    // day normally.
    QDate hire;
    const char* recapitulation; // expected summary, recapitulation variant
    const char* statistics;     // expected summary, statistics variant
};

// Past and Sunday lie before Today and count as past. Future and Saturday lie after it and count
// as outstanding.
const QDate Past(2024, 3, 12);     // Tuesday
const QDate Future(2024, 3, 14);   // Thursday
const QDate Sunday(2024, 3, 10);   // past
const QDate Saturday(2024, 3, 16); // future
const QDate EarlyHire(2000, 1, 1);
// Later than every case date, so each day tested with it falls before hire.
const QDate LateHire(2024, 3, 20);

// Text comparison works character by character. "9.15" is above "08:00" because '9' > '0'. "0805"
// is below "08:00" because '0' < ':'. "17.30" is below "17:00" because '.' < ':', yet above
// "08:00", hence Early.
const DayCase DayCases[] = {
    {"ordinary past, on time", Past, "", 0, "S1", "08:00", "17:00", EarlyHire, "Working Attendance",
     "PastWorking"},
    {"ordinary past, no times", Past, "", 0, "S1", "", "", EarlyHire,
     "Working Absence MissingArrival MissingDeparture", "PastWorking MissingArrival MissingDeparture"},
    {"today counts as past", Today, "", 0, "S1", "", "", EarlyHire,
     "Working Absence MissingArrival MissingDeparture", "PastWorking MissingArrival MissingDeparture"},
    {"ordinary future", Future, "", 0, "S1", "", "", EarlyHire, "Working Outstanding", "Outstanding"},
    {"holiday on a working weekday", Past, "New Year", 0, "S1", "08:00", "17:00", EarlyHire, "Holiday",
     "Holiday"},
    {"blank holiday name is no holiday", Past, "   ", 0, "S1", "08:00", "17:00", EarlyHire,
     "Working Attendance", "PastWorking"},
    {"non-working weekday", Sunday, "", 0, "S1", "08:00", "17:00", EarlyHire, "", ""},
    {"holiday on a non-working weekday", Sunday, "Easter", 0, "S1", "", "", EarlyHire, "Holiday", "Holiday"},
    {"ordinary day before hire", Past, "", 0, "S1", "", "", LateHire, "", ""},
    {"holiday before hire still a holiday", Past, "Feast", 0, "S1", "", "", LateHire, "Holiday", "Holiday"},
    {"work on a non-working day, past", Sunday, "", -1, "S1", "08:00", "17:00", EarlyHire,
     "PastWorking PastHolidayWork", "PastWorking PastHolidayWork"},
    {"work on a holiday, past, late and overtime", Past, "Feast", -1, "S1", "08:30", "18:00", EarlyHire,
     "PastWorking PastHolidayWork Late Overtime", "PastWorking PastHolidayWork Late Overtime"},
    {"work on a non-working day, future", Saturday, "", -1, "S1", "", "", EarlyHire,
     "Outstanding OutstandingHolidayWork", "Outstanding OutstandingHolidayWork"},
    {"work on a non-working day before hire", Sunday, "", -1, "S1", "", "", LateHire, "", ""},
    {"status on a working weekday", Past, "", 5, "S1", "", "", EarlyHire, "Status1 Working", "Status1"},
    {"second status", Past, "", 7, "S1", "", "", EarlyHire, "Status2 Working", "Status2"},
    {"status on a Sunday", Sunday, "", 5, "S1", "", "", EarlyHire, "", "Status1"},
    {"status on a named holiday, future", Future, "Feast", 7, "S1", "", "", EarlyHire, "Status2 Working",
     "Status2"},
    {"status before hire", Past, "", 5, "S1", "", "", LateHire, "", "Status1"},
    {"unknown status", Past, "", 99, "S1", "", "", EarlyHire, "Working", ""},
    {"08:01 is late", Past, "", 0, "S1", "08:01", "17:00", EarlyHire, "Working Attendance Late",
     "PastWorking Late"},
    {"departure equal to the end", Past, "", 0, "S1", "07:55", "17:00", EarlyHire, "Working Attendance",
     "PastWorking"},
    {"departure after the end", Past, "", 0, "S1", "07:55", "17:01", EarlyHire, "Working Attendance Overtime",
     "PastWorking Overtime"},
    {"departure before the end", Past, "", 0, "S1", "07:55", "16:59", EarlyHire, "Working Attendance Early",
     "PastWorking Early"},
    {"departure equal to the begin", Past, "", 0, "S1", "07:55", "08:00", EarlyHire, "Working Attendance",
     "PastWorking"},
    {"departure before the begin", Past, "", 0, "S1", "07:00", "07:30", EarlyHire, "Working Attendance",
     "PastWorking"},
    {"night shift, departure in the evening before its begin", Past, "", 0, "N1", "21:00", "21:30", EarlyHire,
     "Working Attendance", "PastWorking"},
    {"arrival only", Past, "", 0, "S1", "08:00", "", EarlyHire, "Working Attendance MissingDeparture",
     "PastWorking MissingDeparture"},
    {"departure only", Past, "", 0, "S1", "", "17:00", EarlyHire, "Working Attendance MissingArrival",
     "PastWorking MissingArrival"},
    {"night shift, departure after its end", Past, "", 0, "N1", "21:55", "06:30", EarlyHire,
     "Working Attendance Overtime", "PastWorking Overtime"},
    {"night shift, departure before its end", Past, "", 0, "N1", "21:55", "05:00", EarlyHire,
     "Working Attendance Early", "PastWorking Early"},
    {"night shift, departure before midnight", Past, "", 0, "N1", "22:00", "23:30", EarlyHire,
     "Working Attendance Early", "PastWorking Early"},
    {"night shift, late after midnight", Past, "", 0, "N1", "00:30", "06:00", EarlyHire,
     "Working Attendance Late", "PastWorking Late"},
    {"begin equals end, departure nine hours later is over time", Past, "", 0, "A1", "08:00", "17:00",
     EarlyHire, "Working Attendance Overtime", "PastWorking Overtime"},
    {"begin equals end, departure before it is no early departure", Past, "", 0, "A1", "07:00", "07:30",
     EarlyHire, "Working Attendance", "PastWorking"},
    {"begin equals end, late arrival", Past, "", 0, "A1", "08:10", "08:00", EarlyHire,
     "Working Attendance Late", "PastWorking Late"},
    {"shift code in other letter case", Past, "", 0, "s1", "08:05", "17:00", EarlyHire,
     "Working Attendance Late", "PastWorking Late"},
    {"shift no longer exists: counted without time comparisons", Past, "", 0, "GONE", "09:00", "", EarlyHire,
     "Working Attendance MissingDeparture", "PastWorking MissingDeparture"},
    {"no hire date known", Past, "", 0, "S1", "08:00", "17:00", QDate(), "Working Attendance", "PastWorking"},
    // A time that is no "HH:MM" is compared as text with the shift's "HH:MM" begin and end.
    {"arrival that is no time, above the begin as text", Past, "", 0, "S1", "9.15", "17:00", EarlyHire,
     "Working Attendance Late", "PastWorking Late"},
    {"arrival of four digits, below the begin as text", Past, "", 0, "S1", "0805", "17:00", EarlyHire,
     "Working Attendance", "PastWorking"},
    {"departure that is no time, above the end as text", Past, "", 0, "S1", "08:00", "20:24: PM", EarlyHire,
     "Working Attendance Overtime", "PastWorking Overtime"},
    {"departure that is no time, between begin and end as text", Past, "", 0, "S1", "08:00", "17.30",
     EarlyHire, "Working Attendance Early", "PastWorking Early"},
    {"night shift, departure that is no time, below both as text", Past, "", 0, "N1", "22:00", "05.30",
     EarlyHire, "Working Attendance", "PastWorking"},
};

class DayCaseTest : public ::testing::TestWithParam<DayCase> {};

// Only c.date gets a company day and a personal day, so the other six days of the ±3-day span have
// no entries and are skipped. The summary therefore reflects that one day.
TEST_P(DayCaseTest, CountsTheDayAsEachVariantDoes) {
    const DayCase& c = GetParam();
    CompanySnapshot company = Company();
    // fromLatin1 of "" gives an empty holiday name. The "   " row shows that a name of only blanks
    // is also no holiday.
    company.days.insert(c.date, CompanyDay{Weekday(c.date), QString::fromLatin1(c.holiday)});
    EmployeeSnapshot employee;
    employee.hireDate = c.hire;
    employee.days.insert(c.date, PersonalDay{c.status, QString::fromLatin1(c.shift),
                                             QString::fromLatin1(c.come), QString::fromLatin1(c.home)});
    // The span brackets the day on both sides to show that neighbouring days without entries add
    // nothing.
    const QDate first = c.date.addDays(-3);
    const QDate last = c.date.addDays(3);
    EXPECT_EQ(Summary(ClassifyDays(company, employee, first, last, CountingVariant::Recapitulation)),
              QString::fromLatin1(c.recapitulation));
    EXPECT_EQ(Summary(ClassifyDays(company, employee, first, last, CountingVariant::Statistics)),
              QString::fromLatin1(c.statistics));
    // The year view differs from the statistics only for a status that no longer exists.
    if (c.status == 0 || c.status == -1 || StatusPosition(c.status, company.statusIds) > 0) {
        // Runs for no status, holiday work, and known ids, where StatusPosition is above 0.
        // Unknown ids are checked separately by UnknownStatusTest, since the year view counts them
        // as outstanding.
        EXPECT_EQ(Summary(ClassifyDays(company, employee, first, last, CountingVariant::YearAtGlance)),
                  QString::fromLatin1(c.statistics));
    }
}

// CaseName<DayCase> turns each row's description into its test name.
INSTANTIATE_TEST_SUITE_P(Days, DayCaseTest, ::testing::ValuesIn(DayCases), CaseName<DayCase>);

// A status that no longer exists: the year view counts the day as outstanding whatever its period
// and weekday; the other variants count it under no status.
struct UnknownStatusCase {
    const char* name;
    QDate date;
    QDate hire;
};

// Covers past, today, future, a non-working weekday and a day before hire. The year view is
// expected to report Outstanding in all five.
const UnknownStatusCase UnknownStatusCases[] = {
    {"past working day", Past, EarlyHire},     {"today", Today, EarlyHire},
    {"future working day", Future, EarlyHire}, {"non-working weekday", Sunday, EarlyHire},
    {"before hire", Past, LateHire},
};

class UnknownStatusTest : public ::testing::TestWithParam<UnknownStatusCase> {};

TEST_P(UnknownStatusTest, IsOutstandingOnlyInTheYearView) {
    const UnknownStatusCase& c = GetParam();
    CompanySnapshot company = Company();
    company.days.insert(c.date, CompanyDay{Weekday(c.date), QString()});
    EmployeeSnapshot employee;
    employee.hireDate = c.hire;
    // 99 is not among the company's ids {5, 7}, so StatusPosition finds no position for it.
    employee.days.insert(c.date, PersonalDay{99, QStringLiteral("S1"), QStringLiteral("08:00"), QString()});
    // The span is the single day c.date, so nothing else can add to the counts.
    EXPECT_EQ(Summary(ClassifyDays(company, employee, c.date, c.date, CountingVariant::YearAtGlance)),
              QStringLiteral("Outstanding"));
    EXPECT_EQ(Summary(ClassifyDays(company, employee, c.date, c.date, CountingVariant::Statistics)),
              QString());
}

INSTANTIATE_TEST_SUITE_P(Days, UnknownStatusTest, ::testing::ValuesIn(UnknownStatusCases),
                         CaseName<UnknownStatusCase>);

TEST(DayClassification, DaysWithoutCompanyOrPersonalDayAreSkipped) {
    CompanySnapshot company = Company();
    EmployeeSnapshot employee;
    // Past has only a company day and Future only a personal day, and Today between them has
    // neither. No day has both, so nothing is counted.
    company.days.insert(Past, CompanyDay{Weekday(Past), QString()});
    employee.days.insert(Future, PersonalDay{0, QStringLiteral("S1"), QString(), QString()});
    const DayCounts counts = ClassifyDays(company, employee, Past, Future, CountingVariant::Recapitulation);
    EXPECT_EQ(Summary(counts), QString());
    // The status vector is sized by the number of statusIds, here 2, even when no day was counted.
    EXPECT_EQ(counts.StatusDayCount.size(), 2u);
}

// Every day of the span is an ordinary day worked on time; every weekday works.
struct Span {
    CompanySnapshot company;
    EmployeeSnapshot employee;
};
// Builds an employee who worked every day from `from` to `to`, both included, on shift S1 from
// 08:00 to 17:00.
Span WorkedSpan(const QDate& from, const QDate& to) {
    Span span{Company(), {}};
    // Clearing the list makes every weekday a working day, so weekends also count as Working.
    span.company.nonWorkingWeekday = {};
    // Moves the reference date past every span tested. Each day is then past and counts as worked
    // rather than outstanding.
    span.company.today = QDate(2030, 1, 1);
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        span.company.days.insert(d, CompanyDay{Weekday(d), QString()});
        span.employee.days.insert(
            d, PersonalDay{0, QStringLiteral("S1"), QStringLiteral("08:00"), QStringLiteral("17:00")});
    }
    return span;
}

struct SpanCase {
    const char* name;
    QDate first;
    QDate last;
    // Expected number of days, both ends included. From 2023-03-15 to 2025-02-10 is 698 days
    // apart, since it passes 2024-02-29, so 699 with both ends counted.
    int days;
};

// "end before begin" expects 0: a last day before the first yields no days instead of a reversed
// walk.
const SpanCase SpanCases[] = {
    {"one day", QDate(2024, 5, 6), QDate(2024, 5, 6), 1},
    {"within a month", QDate(2024, 5, 6), QDate(2024, 5, 20), 15},
    {"across a year boundary", QDate(2023, 12, 30), QDate(2024, 1, 2), 4},
    {"over several years", QDate(2023, 3, 15), QDate(2025, 2, 10), 699},
    {"through a leap day", QDate(2024, 2, 28), QDate(2024, 3, 1), 3},
    {"end before begin", QDate(2024, 5, 6), QDate(2024, 5, 5), 0},
};

class SpanCaseTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanCaseTest, WalksFromTheFirstToTheLastDayBothIncluded) {
    const SpanCase& c = GetParam();
    // Covers 2022 to 2026, wide enough for every SpanCase, so each requested day has entries.
    const Span span = WorkedSpan(QDate(2022, 1, 1), QDate(2026, 12, 31));
    const DayCounts counts =
        ClassifyDays(span.company, span.employee, c.first, c.last, CountingVariant::Recapitulation);
    // On each worked day Recapitulation adds one to both Working and Attendance, so both equal the
    // span's day count.
    EXPECT_EQ(counts.WorkingDayCount, c.days);
    EXPECT_EQ(counts.AttendanceCount, c.days);
}

INSTANTIATE_TEST_SUITE_P(Spans, SpanCaseTest, ::testing::ValuesIn(SpanCases), CaseName<SpanCase>);

TEST(DayClassification, StatusesBeyondThirteenKeepTheirOwnCounts) {
    CompanySnapshot company = Company();
    company.statusIds.clear();
    // Fourteen ids, 10 to 140, so id 140 holds position 14.
    for (int id = 1; id <= 14; ++id) {
        company.statusIds.push_back(id * 10);
    }
    EmployeeSnapshot employee;
    company.days.insert(Past, CompanyDay{Weekday(Past), QString()});
    employee.days.insert(Past, PersonalDay{140, QStringLiteral("S1"), QString(), QString()});
    const DayCounts counts = ClassifyDays(company, employee, Past, Past, CountingVariant::Recapitulation);
    // The 14th status gets its own count instead of being folded into an earlier slot.
    EXPECT_EQ(counts.StatusDays(14), 1);
    EXPECT_EQ(counts.StatusDays(13), 0);
    // In Recapitulation a status day on a working weekday is also a working day, as in the
    // "Status1 Working" row.
    EXPECT_EQ(counts.WorkingDayCount, 1);
    // Asking for a position beyond the last status yields 0.
    EXPECT_EQ(counts.StatusDays(15), 0);
}

TEST(DayClassification, StatusIdsAboveOneByteFindTheirStatus) {
    // Positions are 1-based in the order of the id vector.
    EXPECT_EQ(StatusPosition(300, std::vector<int>{3, 300, 45}), 2);
    EXPECT_EQ(StatusPosition(45, std::vector<int>{3, 300, 45}), 3);
    // 300 % 256 is 44, which is not in the list. The result 0 shows ids are compared in full, not
    // reduced to a byte.
    EXPECT_EQ(StatusPosition(300 % 256, std::vector<int>{3, 300, 45}), 0);
}

TEST(DayClassification, WeekdayListIsParsedIntoTheNumbersOneToSeven) {
    EXPECT_EQ(ParseWeekdayList(QStringLiteral(",1,7,")), (std::vector<int>{1, 7}));
    EXPECT_EQ(ParseWeekdayList(QStringLiteral(",2,")), (std::vector<int>{2}));
    EXPECT_EQ(ParseWeekdayList(QString()), (std::vector<int>{}));
    // Only 1 survives. "x" is no number, 9 and 0 lie outside 1..7, and "7) OR 1=1" is not a plain
    // number, so it is dropped as well.
    EXPECT_EQ(ParseWeekdayList(QStringLiteral(",1,x,9,0,7) OR 1=1,")), (std::vector<int>{1}));
    const auto days = NonWorkingWeekdays(QStringLiteral(",1,7,"));
    // The result is indexed directly by weekday number, 1 to 7.
    EXPECT_TRUE(days[1]);
    EXPECT_TRUE(days[7]);
    EXPECT_FALSE(days[2]);
}

// Arrival and departure on the shift's timeline: a shift within a day reads every time as a
// time of that day; one past midnight reads a time before its begin as the next morning's,
// unless it lies nearer the begin than the end. A shift that begins when it ends lies within
// its day, as the day counts and the sheet read it.
TEST(ShiftTimeline, MeasuresLatenessEarlyDepartureAndOvertime) {
    // Begin and end are given as hour, minute pairs.
    const ShiftTimeline day(8, 0, 17, 0);
    const ShiftTimeline night(22, 0, 6, 0);
    // Ends at 00:00, so it runs past midnight: a departure at 00:20 is read as 20 minutes of
    // overtime.
    const ShiftTimeline toMidnight(16, 0, 0, 0);
    const ShiftTimeline noLength(8, 0, 8, 0);
    // Begin equals end at midnight, so the whole day lies after the end. A departure at 23:59
    // gives 1439 minutes of overtime.
    const ShiftTimeline midnight(0, 0, 0, 0);
    struct Case {
        const char* name;
        const ShiftTimeline& shift;
        const char* come;
        const char* home;
        // All three values are in minutes.
        ShiftDeviation expected; // late, early, overtime
    };
    // For the night shift, times after midnight move up by 24 hours. 00:15 becomes 24:15, which is
    // 135 minutes late, and the end lies at 30:00. A departure at 13:59 is 479 minutes after the
    // end and 481 before the begin, so it counts as the next morning (overtime 479). At 14:00 the
    // two distances are both 480, and the evening reading wins, giving early 30:00 − 14:00 = 960.
    const Case cases[] = {
        {"day, on time", day, "08:00", "17:00", {0, 0, 0}},
        {"day, late and early", day, "08:10", "16:30", {10, 30, 0}},
        {"day, overtime", day, "07:30", "17:45", {0, 0, 45}},
        {"day, departure before the begin", day, "07:00", "07:30", {0, 570, 0}},
        {"day, a departure after midnight stays on the day", day, "08:00", "00:30", {0, 990, 0}},
        {"day, no times", day, "", "  ", {0, 0, 0}},
        {"night, on time", night, "22:00", "06:00", {0, 0, 0}},
        {"night, arrival shortly before the begin", night, "21:30", "06:00", {0, 0, 0}},
        {"night, late before midnight", night, "22:20", "06:00", {20, 0, 0}},
        {"night, late after midnight", night, "00:15", "06:00", {135, 0, 0}},
        {"night, early before midnight", night, "22:00", "23:30", {0, 390, 0}},
        {"night, early after midnight", night, "22:00", "04:00", {0, 120, 0}},
        {"night, early by half an hour", night, "22:00", "05:30", {0, 30, 0}},
        {"night, overtime", night, "22:00", "06:45", {0, 0, 45}},
        {"night, overtime into the afternoon", night, "22:00", "13:59", {0, 0, 479}},
        {"night, a departure nearer the begin is the evening's", night, "21:00", "14:00", {0, 960, 0}},
        {"night, no departure", night, "22:05", "", {5, 0, 0}},
        {"ending at midnight, early", toMidnight, "16:00", "23:30", {0, 30, 0}},
        {"ending at midnight, overtime", toMidnight, "16:00", "00:20", {0, 0, 20}},
        {"begin equals end, nine hours over time", noLength, "08:00", "17:00", {0, 0, 540}},
        {"begin equals end, late", noLength, "08:30", "08:00", {30, 0, 0}},
        {"begin equals end, a departure before the begin is early", noLength, "07:00", "07:30", {0, 30, 0}},
        {"begin equals end, arrival in the evening is late that day", noLength, "21:00", "", {780, 0, 0}},
        {"midnight to midnight, all of it over time", midnight, "00:00", "23:59", {0, 0, 1439}},
    };
    for (const Case& c : cases) {
        const ShiftDeviation d = c.shift.Measure(QString::fromLatin1(c.come), QString::fromLatin1(c.home));
        // Comparing the three values as one tuple reports all of them in a single failure,
        // labelled with the case name.
        EXPECT_EQ(std::tuple(d.late, d.early, d.overtime),
                  std::tuple(c.expected.late, c.expected.early, c.expected.overtime))
            << c.name;
    }
    EXPECT_FALSE(day.RunsPastMidnight());
    EXPECT_TRUE(night.RunsPastMidnight());
    // The night shift's end sits at 30 × 60 = 1800 minutes, 06:00 on the day after its begin.
    EXPECT_EQ(night.End(), 30 * 60);
    EXPECT_FALSE(noLength.RunsPastMidnight());
    // With begin equal to end, the shift has no length and does not wrap.
    EXPECT_EQ(noLength.End(), noLength.Begin());
    for (const int minute : {0, 7 * 60 + 59, 8 * 60, 23 * 60 + 59}) {
        // Every minute of the day maps to itself, so no time is moved to the next morning.
        EXPECT_EQ(noLength.Position(minute), minute) << minute;
    }
}

} // namespace
