// The recomputation of arrival and departure from the clock records.
#include "Helpers.h"
#include "LogToolsFixture.h"
#include "RefreshAttendanceTimes.h"
#include "RefreshTimesReference.h"

#include <gtest/gtest.h>
#include <iterator>
#include <vector>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

// One clock record as the tests write it: an ISO date (yyyy-MM-dd), an HH:MM time and a function
// key. The cases show keys 0 and 9 setting the day times, while keys 1, 2 and 4 alone clear them.
struct PunchRow {
    const char* date;
    const char* time;
    int key;
};
// The times one day is expected to carry after the refresh; an empty string means the refresh must
// leave that time empty, not untouched.
struct DayRow {
    const char* date;
    const char* come;
    const char* home;
};
// One scenario. The period goes to RefreshAttendanceTimes in DD-MM-YYYY while punch and expected
// dates are ISO, so a case mixes both forms on purpose.
struct Case {
    const char* name;
    const char* first; // the period, DD-MM-YYYY
    const char* last;
    std::vector<PunchRow> punches;
    std::vector<DayRow> expected; // days not listed keep 11:11 / 22:22
};

class RefreshTimes : public LogToolsTest {};

// The cases pin the rules: the earliest distinct key 0 is the arrival and the latest the
// departure, but only when there are two or more distinct times. Key 9 on day D+1 is the departure
// of day D and wins over key 0. A punched day with no key 0 is cleared. Days without punches keep
// their times. Example: 22:00 key 0 on the 10th and 06:00 key 9 on the 11th give the 10th 22:00 /
// 06:00, and the 11th, holding only key 9, stays 11:11 / 22:22.
TEST_F(RefreshTimes, DayTimesFollowThePunches) {
    const std::vector<Case> cases = {
        {"one key 0",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-10", "08:02", 0}},
         {{"2003-03-10", "08:02", ""}}},
        {"several key 0",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-10", "12:00", 0}, {"2003-03-10", "17:10", 0}, {"2003-03-10", "07:55", 0}},
         {{"2003-03-10", "07:55", "17:10"}}},
        {"two key 0 in one minute",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-10", "08:00", 0}, {"2003-03-10", "08:00", 0}},
         {{"2003-03-10", "08:00", ""}}},
        {"lunch keys only",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-10", "12:00", 1}, {"2003-03-10", "13:00", 2}},
         {{"2003-03-10", "", ""}}},
        {"other keys only",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-10", "10:00", 4}},
         {{"2003-03-10", "", ""}}},
        {"key 9 after midnight closes the night shift",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-10", "22:00", 0}, {"2003-03-11", "06:00", 9}},
         {{"2003-03-10", "22:00", "06:00"}}},
        {"key 9 beats a later key 0 of the shift's day",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-10", "22:00", 0},
          {"2003-03-10", "23:30", 0},
          {"2003-03-11", "05:00", 9},
          {"2003-03-11", "05:30", 9},
          {"2003-03-11", "21:58", 0}},
         {{"2003-03-10", "22:00", "05:30"}, {"2003-03-11", "21:58", ""}}},
        {"key 9 of the day counts for the day before",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-10", "08:00", 0}, {"2003-03-10", "18:00", 0}, {"2003-03-10", "17:00", 9}},
         {{"2003-03-09", "", "17:00"}, {"2003-03-10", "08:00", "18:00"}}},
        {"key 9 the day after a month's end",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-31", "22:00", 0}, {"2003-04-01", "06:10", 9}},
         {{"2003-03-31", "22:00", "06:10"}}},
        {"key 9 the day after a year's end",
         "01-12-2003",
         "31-12-2003",
         {{"2003-12-31", "21:45", 0}, {"2004-01-01", "05:55", 9}},
         {{"2003-12-31", "21:45", "05:55"}}},
        {"key 9 on the first day belongs before the period",
         "01-03-2003",
         "31-03-2003",
         {{"2003-03-01", "07:00", 9}},
         {}},
        {"key 9 the day after the period closes its last day",
         "01-03-2003",
         "10-03-2003",
         {{"2003-03-10", "21:00", 0}, {"2003-03-11", "05:00", 9}, {"2003-03-11", "21:00", 0}},
         {{"2003-03-10", "21:00", "05:00"}}},
        {"both ends of the period are included",
         "10-03-2003",
         "12-03-2003",
         {{"2003-03-10", "08:00", 0},
          {"2003-03-12", "09:00", 0},
          {"2003-03-13", "09:30", 0},
          {"2003-03-09", "07:00", 0}},
         {{"2003-03-10", "08:00", ""}, {"2003-03-12", "09:00", ""}}},
        {"a period without punches", "01-03-2003", "31-03-2003", {{"2003-05-10", "08:00", 0}}, {}},
        {"a first day after the last", "31-03-2003", "01-03-2003", {{"2003-03-10", "08:00", 0}}, {}},
    };
    // Each case starts from an empty log and freshly made days, so no punch or time leaks from one
    // case into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().Execute(QStringLiteral("DELETE FROM PersonalLog"));
        db().Execute(QStringLiteral("DELETE FROM PersonalCalendar"));
        // The employee list is not wiped between cases, only the log and the calendar, so the
        // employee is made once.
        if (AdminObject().Employees().Count() == 0) {
            Employee(QStringLiteral("E01"));
        }
        // The marker times 11:11 / 22:22 run from before March to past the new year. Any day the
        // refresh touches outside the period, such as 28 February, 1 April or 1 January 2004, then
        // shows as a change.
        Days(QStringLiteral("E01"), QStringLiteral("2003-02-25"), QStringLiteral("2004-01-05"),
             QStringLiteral("11:11"), QStringLiteral("22:22"));
        for (const PunchRow& p : c.punches) {
            Punch(QStringLiteral("E01"), QLatin1String(p.date), QLatin1String(p.time), p.key);
        }
        // false limits the refresh to the named employee; the period is inclusive at both ends.
        RefreshAttendanceTimes(false, QStringLiteral("E01"), QLatin1String(c.first), QLatin1String(c.last));

        // Every day of the span is checked, not only the listed ones, so a stray write anywhere
        // fails the case.
        for (QDate d(2003, 2, 25); d <= QDate(2004, 1, 5); d = d.addDays(1)) {
            const QString iso = d.toString(QStringLiteral("yyyy-MM-dd"));
            std::pair<QString, QString> want{QStringLiteral("11:11"), QStringLiteral("22:22")};
            // With no matching row the day must still hold the markers.
            for (const DayRow& e : c.expected) {
                if (iso == QLatin1String(e.date)) {
                    want = {QLatin1String(e.come), QLatin1String(e.home)};
                }
            }
            EXPECT_EQ(Times(QStringLiteral("E01"), iso), want) << iso.toStdString();
        }
    }
}

// The recomputation gives what the benchmark's plain statement gives, on a month of punches of
// every key at every hour, of known and unknown codes, around the ends of the period.
TEST_F(RefreshTimes, MatchesThePlainStatement) {
    // GONE gets calendar days and punches but is never made an employee. The reference must agree
    // on skipping such rows.
    const QStringList codes{QStringLiteral("E01"), QStringLiteral("E02"), QStringLiteral("E03"),
                            QStringLiteral("GONE")};
    for (const QString& code : codes) {
        if (code != QLatin1String("GONE")) {
            Employee(code);
        }
        Days(code, QStringLiteral("2003-02-20"), QStringLiteral("2003-04-10"), QStringLiteral("11:11"),
             QStringLiteral("22:22"));
    }
    // Key 0 is drawn four times in nine and key 9 twice, so most days get both arrivals and
    // night-shift departures.
    const int keys[] = {0, 0, 0, 0, 1, 2, 3, 9, 9};
    // A fixed seed makes the same punches on every run; changing the order of the next() calls
    // changes the data, though not what is compared.
    quint32 seed = 12345;
    const auto next = [&seed](quint32 below) {
        // A linear congruential step. Bits above the lowest eight are used because the low bits of
        // such a generator repeat with short periods; next(5) gives 0 to 4 punches.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    // The punches run from five days before the period to five days after it, so key 9 on 1 March
    // and on 1 April both occur.
    for (QDate d(2003, 2, 25); d <= QDate(2003, 4, 5); d = d.addDays(1)) {
        for (QString code : codes) {
            // On about half the days E02 punches as e02, which must still count for E02.
            if (code == QLatin1String("E02") && next(2) == 0) {
                code = QStringLiteral("e02"); // codes are compared without regard to case
            }
            for (quint32 n = next(5); n > 0; --n) {
                Punch(code, d.toString(QStringLiteral("yyyy-MM-dd")),
                      QStringLiteral("%1:%2").arg(PadTwo(static_cast<int>(next(24))),
                                                  PadTwo(static_cast<int>(next(60)))),
                      keys[next(std::size(keys))]);
            }
        }
    }
    // Rows are sorted by code and date, so two snapshots compare line by line.
    const auto allTimes = [this] {
        QStringList rows;
        Recordset rs =
            db().Query(QStringLiteral("SELECT EmployeeCode, PersonalCalendarDate, TimeCome, TimeHome "
                                      "FROM PersonalCalendar ORDER BY 1, 2"));
        while (rs.Next()) {
            rows << QStringList{rs.Text(0), rs.Text(1), rs.Text(2), rs.Text(3)}.join(QLatin1Char(' '));
        }
        return rows;
    };
    const QStringList before = allTimes();
    QStringList product;
    {
        // Leaving the block without a commit undoes the refresh; the assertion below proves the
        // data is back as before the reference runs.
        Transaction undone(db());
        // true refreshes every employee and ignores the code.
        RefreshAttendanceTimes(true, QString(), QStringLiteral("01-03-2003"), QStringLiteral("31-03-2003"));
        product = allTimes();
    }
    ASSERT_EQ(allTimes(), before);
    {
        Transaction undone(db());
        reference::RefreshAttendanceTimesPlainSql(db(), QStringLiteral("2003-03-01"),
                                                  QStringLiteral("2003-03-31"));
        // Compared inside the transaction, before the reference's changes are undone.
        EXPECT_EQ(product, allTimes());
    }
    // Guards against both sides passing by changing nothing.
    EXPECT_NE(product, before);
}

TEST_F(RefreshTimes, OnlyTheNamedEmployeeChanges) {
    Employee(QStringLiteral("E01"));
    Employee(QStringLiteral("E02"));
    for (const char* code : {"E01", "E02"}) {
        // Days given no times start empty, which is why E01 still reads empty after the first
        // refresh.
        Days(QLatin1String(code), QStringLiteral("2003-03-01"), QStringLiteral("2003-03-31"));
        Punch(QLatin1String(code), QStringLiteral("2003-03-10"), QStringLiteral("08:00"), 0);
        Punch(QLatin1String(code), QStringLiteral("2003-03-10"), QStringLiteral("17:00"), 0);
    }
    RefreshAttendanceTimes(false, QStringLiteral("E02"), QStringLiteral("01-03-2003"),
                           QStringLiteral("31-03-2003"));
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2003-03-10")),
              std::make_pair(QString(), QString()));
    EXPECT_EQ(Times(QStringLiteral("E02"), QStringLiteral("2003-03-10")),
              std::make_pair(QStringLiteral("08:00"), QStringLiteral("17:00")));

    // All employees: the code is not looked at.
    RefreshAttendanceTimes(true, QStringLiteral("E02"), QStringLiteral("01-03-2003"),
                           QStringLiteral("31-03-2003"));
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2003-03-10")),
              std::make_pair(QStringLiteral("08:00"), QStringLiteral("17:00")));
}

TEST_F(RefreshTimes, UnknownEmployeesAndDaysWithoutARowAreSkipped) {
    Employee(QStringLiteral("E01"));
    Days(QStringLiteral("E01"), QStringLiteral("2003-03-10"), QStringLiteral("2003-03-10"));
    // A personal row whose employee is not in the list keeps its times.
    Days(QStringLiteral("GONE"), QStringLiteral("2003-03-10"), QStringLiteral("2003-03-10"),
         QStringLiteral("07:00"));
    // Processing GONE would make its arrival 09:00; the expectation that 07:00 stays proves it is
    // skipped.
    Punch(QStringLiteral("GONE"), QStringLiteral("2003-03-10"), QStringLiteral("09:00"), 0);
    // A punch on a day the employee has no row for.
    Punch(QStringLiteral("E01"), QStringLiteral("2003-03-11"), QStringLiteral("08:00"), 0);
    // The code is looked up without regard to case.
    Punch(QStringLiteral("e01"), QStringLiteral("2003-03-10"), QStringLiteral("08:30"), 0);
    // Counted before the refresh to prove no row is added.
    const qint64 rows = Count(QStringLiteral("PersonalCalendar"));

    RefreshAttendanceTimes(true, QString(), QStringLiteral("01-03-2003"), QStringLiteral("31-03-2003"));
    EXPECT_EQ(Times(QStringLiteral("GONE"), QStringLiteral("2003-03-10")),
              std::make_pair(QStringLiteral("07:00"), QString()));
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2003-03-10")),
              std::make_pair(QStringLiteral("08:30"), QString()));
    EXPECT_EQ(Count(QStringLiteral("PersonalCalendar")), rows);
}

TEST_F(RefreshTimes, AFailureChangesNothing) {
    Employee(QStringLiteral("E01"));
    Employee(QStringLiteral("E02"));
    for (const char* code : {"E01", "E02"}) {
        Days(QLatin1String(code), QStringLiteral("2003-03-10"), QStringLiteral("2003-03-10"),
             QStringLiteral("11:11"));
        Punch(QLatin1String(code), QStringLiteral("2003-03-10"), QStringLiteral("08:00"), 0);
    }
    // A connection-only trigger that aborts any update of an E02 day, making the refresh fail part
    // way.
    db().Execute(
        QStringLiteral("CREATE TEMP TRIGGER FailE02 BEFORE UPDATE ON main.PersonalCalendar "
                       "WHEN NEW.EmployeeCode = 'E02' BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
    EXPECT_THROW(
        RefreshAttendanceTimes(true, QString(), QStringLiteral("01-03-2003"), QStringLiteral("31-03-2003")),
        DatabaseError);
    // E01's day is still 11:11 and no transaction is left open, so the whole refresh is undone as
    // one unit, whatever order the employees were written in.
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2003-03-10")).first, QStringLiteral("11:11"));
    EXPECT_EQ(db().TransactionDepth(), 0);
}

// 31 April does not exist, so the period is refused with DatabaseError instead of being rolled
// over into May.
TEST_F(RefreshTimes, APeriodThatIsNoDateIsRefused) {
    Employee(QStringLiteral("E01"));
    EXPECT_THROW(
        RefreshAttendanceTimes(true, QString(), QStringLiteral("31-04-2003"), QStringLiteral("30-05-2003")),
        DatabaseError);
}

} // namespace
