// The recapitulation and statistic computations on a real database: what they read, what
// they write to the work tables, and that a failed write keeps the previous print.
#include "AttendanceCompany.h"
#include "AttendanceComputation.h"
#include "Helpers.h"

#include <gtest/gtest.h>

using namespace brevola;

namespace {

// The company of AttendanceCompanyTest; its statuses given by name.
class Computation : public brevola::test::AttendanceCompanyTest {
protected:
    // Overwrites one employee's calendar day; the ASSERT on exactly one changed row fails the test
    // when the calendar has no such date.
    void SetDay(const QString& code, const QString& isoDate, int status, const QString& come = QString(),
                const QString& home = QString(), const QString& shift = QStringLiteral("S1")) {
        ASSERT_EQ(db().Execute(
                      QStringLiteral("UPDATE PersonalCalendar SET PersonalCalendarStatus = ?, TimeCome = ?, "
                                     "TimeHome = ?, ShiftCode = ? WHERE EmployeeCode = ? AND "
                                     "PersonalCalendarDate = ?"),
                      {status, come, home, shift, code, isoDate}),
                  1);
    }
    // Adds a log row at 08:00; flag, user and edit mark are QVariants so a caller can pass a null
    // value apart from an empty string.
    void Punch(const QString& code, const QString& isoDate, int key, const QVariant& flag,
               const QVariant& user, const QVariant& edited) {
        db().Execute(QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, "
                                    "FlagAbsence, UserName, Edited) VALUES (?, ?, '08:00', ?, ?, ?, ?)"),
                     {code, isoDate, key, flag, user, edited});
    }
    qint64 Value(const QString& sql, const Params& params = {}) {
        return db().Scalar(sql, params).toLongLong();
    }
    QString TextValue(const QString& sql, const Params& params = {}) {
        return db().Scalar(sql, params).toString();
    }
};

TEST_F(Computation, EditedPunchesCountOnlyAdministratorEntriesOfKeysZeroAndNine) {
    // A null value, kept apart from QString(): the rows try both for the user name.
    const QVariant none = Null();
    const QString day = QStringLiteral("2004-03-10");
    const QString mark = QStringLiteral("2004-03-12 10:00:00");
    struct Row {
        int key;
        QVariant flag;
        QVariant user;
        QVariant edited;
        const char* date;
    };
    // The counted rows show the rule: key 0 needs an edit mark and either the NoDevice flag or a
    // user name, since a Device row with an empty user is a finger punch. Key 9 rows count for the
    // day before their date, so 16 March belongs to a period ending 15 March and 1 March to 29
    // February.
    const Row rows[] = {
        {0, QStringLiteral("Device"), QStringLiteral("boss"), mark, "2004-03-10"},   // counted
        {0, QStringLiteral("NoDevice"), QString(), mark, "2004-03-01"},              // counted, first day
        {0, QStringLiteral("NoDevice"), none, mark, "2004-03-15"},                   // counted, last day
        {0, QStringLiteral("Device"), QString(), mark, "2004-03-10"},                // finger punch: not
        {0, QStringLiteral("Device"), QStringLiteral("boss"), none, "2004-03-10"},   // no edit mark: not
        {0, QStringLiteral("NoDevice"), QStringLiteral("boss"), none, "2004-03-10"}, // no edit mark: not
        {9, QStringLiteral("NoDevice"), QString(), mark, "2004-03-10"},              // night departure
        {9, QStringLiteral("Device"), QStringLiteral("boss"), mark, "2004-03-11"},   // night departure
        {3, QStringLiteral("NoDevice"), QStringLiteral("boss"), mark, "2004-03-10"}, // other key: not
        {0, QStringLiteral("NoDevice"), QStringLiteral("boss"), mark, "2004-02-29"}, // before: not
        // A going-home punch is the departure of the day before its date.
        {9, QStringLiteral("NoDevice"), QStringLiteral("boss"), mark, "2004-03-16"}, // of the last day
        {9, QStringLiteral("NoDevice"), QStringLiteral("boss"), mark, "2004-03-01"}, // of 29 February: not
        {9, QStringLiteral("NoDevice"), QStringLiteral("boss"), mark, "2004-03-17"}, // after: not
    };
    for (const Row& r : rows) {
        Punch(QStringLiteral("E1"), QString::fromLatin1(r.date), r.key, r.flag, r.user, r.edited);
    }
    // A row E1 would count, filed under E2, shows that the count keeps to the given employee.
    Punch(QStringLiteral("E2"), day, 0, QStringLiteral("NoDevice"), QStringLiteral("boss"), mark);

    const EditedPunches edited =
        CountEditedPunches(QStringLiteral("E1"), QDate(2004, 3, 1), QDate(2004, 3, 15));
    // Arrivals are the first three rows; night departures are the key 9 rows dated 10, 11 and 16
    // March.
    EXPECT_EQ(edited.arrivals, 3);
    EXPECT_EQ(edited.nightDepartures, 3);
    // A period with no rows gives zeros, not an error.
    const EditedPunches none2 =
        CountEditedPunches(QStringLiteral("E1"), QDate(2004, 4, 1), QDate(2004, 4, 30));
    EXPECT_EQ(none2.arrivals, 0);
    EXPECT_EQ(none2.nightDepartures, 0);
}

TEST_F(Computation, RecapitulationRowsAndDescriptionsReplaceThePreviousPrint) {
    // Statuses sort by name, so Leave fills slot 1 and Sick slot 2 of the recapitulation.
    Statuses({QStringLiteral("Leave"), QStringLiteral("Sick")});
    // Week of 8 to 12 March: Monday on time, Tuesday late, Wednesday absent, Thursday sick,
    // Friday a holiday; the weekend off; Monday 15 (today) absent.
    SetDay(QStringLiteral("E1"), QStringLiteral("2004-03-08"), 0, QStringLiteral("08:00"),
           QStringLiteral("17:00"));
    // 08:10 is after the 08:00 start and 17:30 after the 17:00 end, the late and overtime counts
    // in columns 14 and 16.
    SetDay(QStringLiteral("E1"), QStringLiteral("2004-03-09"), 0, QStringLiteral("08:10"),
           QStringLiteral("17:30"));
    SetDay(QStringLiteral("E1"), QStringLiteral("2004-03-11"), StatusId(QStringLiteral("Sick")));
    // A holiday description on Friday 12 March takes that day out of the working days, as
    // WorkingDay 5 shows.
    admin()
        .CalendarHolidays()
        .Item(QStringLiteral("12-03-2004"))
        ->SetCalendarHolidayStatusDescription(QStringLiteral("Feast"));
    // An arrival edited without the device, the one counted in column 17.
    Punch(QStringLiteral("E1"), QStringLiteral("2004-03-09"), 0, QStringLiteral("NoDevice"), QString(),
          QStringLiteral("2004-03-09 12:00:00"));

    // The blank before the begin date and after the end date are dropped, as the period text below
    // shows.
    RecapitulationPrint print(admin(), QStringLiteral(" 08-03-2004"), QStringLiteral("15-03-2004 "));
    print.ComputeRecapitulation(QStringLiteral("E1"), 1);
    print.ComputeRecapitulation(QStringLiteral("E2"), 1);
    // Write puts this print's two employee rows and one description row into the work tables.
    print.Write();

    EXPECT_EQ(Count(QStringLiteral("EmployeeRekapitulasi")), 2);
    const auto col = [&](const char* column, const char* code) {
        return Value(QStringLiteral("SELECT %1 FROM EmployeeRekapitulasi WHERE EmployeeCode = ?")
                         .arg(QString::fromLatin1(column)),
                     {QString::fromLatin1(code)});
    };
    // The six weekdays of 8 to 15 March, less Friday 12, make 5.
    EXPECT_EQ(col("WorkingDay", "E1"), 5);   // Mon, Tue, Wed, Thu (sick), Mon 15
    EXPECT_EQ(col("DoAttendance", "E1"), 2); // Mon, Tue
    // Wednesday has neither times nor a status, and today has no arrival, so both count as absent.
    EXPECT_EQ(col("Absence", "E1"), 2);      // Wed, today
    EXPECT_EQ(col("RekapitulasiName2", "E1"), 1);
    EXPECT_EQ(col("RekapitulasiName1", "E1"), 0);
    EXPECT_EQ(col("RekapitulasiName3", "E1"), 0);
    EXPECT_EQ(col("RekapitulasiName14", "E1"), 1); // late
    EXPECT_EQ(col("RekapitulasiName16", "E1"), 1); // overtime
    EXPECT_EQ(col("RekapitulasiName17", "E1"), 1); // edited arrival
    EXPECT_EQ(col("RekapitulasiName18", "E1"), 0);
    // E2 has no arrivals, so all five working days are absences.
    EXPECT_EQ(col("Absence", "E2"), 5);
    // The period is written as begin, two blanks, "s/d", two blanks, end.
    EXPECT_EQ(TextValue(QStringLiteral("SELECT RekapitulasiPeriod FROM EmployeeRekapitulasi LIMIT 1")),
              QStringLiteral("08-03-2004  s/d  15-03-2004"));
    EXPECT_EQ(Count(QStringLiteral("RekapitulasiDescription")), 1);
    EXPECT_EQ(TextValue(QStringLiteral("SELECT RekapitulasiDescription1 FROM RekapitulasiDescription")),
              QStringLiteral("Leave"));
    EXPECT_EQ(TextValue(QStringLiteral("SELECT RekapitulasiDescription2 FROM RekapitulasiDescription")),
              QStringLiteral("Sick"));
    // A description slot with no status is written as "None".
    EXPECT_EQ(TextValue(QStringLiteral("SELECT RekapitulasiDescription13 FROM RekapitulasiDescription")),
              QStringLiteral("None"));

    // A second print of one day for E2 only leaves E2's single row and one description row: the
    // earlier rows are gone.
    RecapitulationPrint again(admin(), QStringLiteral("08-03-2004"), QStringLiteral("08-03-2004"));
    again.ComputeRecapitulation(QStringLiteral("E2"), 1);
    again.Write();
    EXPECT_EQ(Count(QStringLiteral("EmployeeRekapitulasi")), 1);
    EXPECT_EQ(col("WorkingDay", "E2"), 1);
    EXPECT_EQ(Count(QStringLiteral("RekapitulasiDescription")), 1);
}

TEST_F(Computation, EachPrintReadsTheCalendarAfresh) {
    // The calendar is already held in memory before any print.
    admin().Employees().Item(QStringLiteral("E1"))->LoadPersonalCalendar(); // loaded earlier in the run
    // Each call builds a new print of 8 March for E1 and returns its absence count.
    const auto absences = [&] {
        RecapitulationPrint print(admin(), QStringLiteral("08-03-2004"), QStringLiteral("08-03-2004"));
        print.ComputeRecapitulation(QStringLiteral("E1"), 1);
        return print.Rows().front().counts.AbsenceCount;
    };
    EXPECT_EQ(absences(), 1);
    // The terminal records an arrival meanwhile.
    SetDay(QStringLiteral("E1"), QStringLiteral("2004-03-08"), 0, QStringLiteral("07:59"));
    // The arrival written straight into the database shows in the next print, so a print does not
    // rely on the loaded calendar.
    EXPECT_EQ(absences(), 0);
}

// With the end before the begin no day is walked, yet a row of zeros is written and the period
// keeps the dates as given.
TEST_F(Computation, EndBeforeBeginStillWritesARowOfZeros) {
    Statuses({QStringLiteral("Leave")});
    RecapitulationPrint print(admin(), QStringLiteral("15-03-2004"), QStringLiteral("01-03-2004"));
    print.ComputeRecapitulation(QStringLiteral("E1"), 1);
    print.Write();
    EXPECT_EQ(
        Value(QStringLiteral("SELECT WorkingDay + Absence + RekapitulasiName1 FROM EmployeeRekapitulasi")),
        0);
    EXPECT_EQ(TextValue(QStringLiteral("SELECT RekapitulasiPeriod FROM EmployeeRekapitulasi")),
              QStringLiteral("15-03-2004  s/d  01-03-2004"));
}

TEST_F(Computation, PeriodAcrossYearsIsWalkedToItsEnd) {
    // Calendars for 2005 and 2006, loaded into the employees again, so the walk has days beyond
    // 2004.
    admin().CreateYearCalendar(2005);
    admin().CreateYearCalendar(2006);
    admin().LoadEmployee();
    // Today in 2010 puts the whole period in the past, and the empty non-working list makes every
    // day a working day.
    clock.Set(QDateTime(QDate(2010, 1, 1), QTime(8, 0)));
    SetNonWorkingDayList(QString());
    RecapitulationPrint print(admin(), QStringLiteral("30-12-2004"), QStringLiteral("02-02-2006"));
    print.ComputeRecapitulation(QStringLiteral("E1"), 1);
    // 30 and 31 December 2004, the 365 days of 2005, then 31 January and 2 February days of 2006:
    // 400.
    EXPECT_EQ(print.Rows().front().counts.WorkingDayCount, 2 + 365 + 33);
}

TEST_F(Computation, BadPeriodOrYearTextsAreRefused) {
    // An empty date and 31 February are refused as DatabaseError when the print is built.
    EXPECT_THROW(RecapitulationPrint(admin(), QString(), QStringLiteral("01-03-2004")), DatabaseError);
    EXPECT_THROW(RecapitulationPrint(admin(), QStringLiteral("01-03-2004"), QStringLiteral("31-02-2004")),
                 DatabaseError);
    EXPECT_THROW(StatisticPrint(admin(), QString()), DatabaseError);
    // The year must be written in full: an empty text and "04" are refused.
    EXPECT_THROW(StatisticPrint(admin(), QStringLiteral("04")), DatabaseError);
}

TEST_F(Computation, FailedWriteKeepsThePreviousPrint) {
    // The first print leaves one row for E1 with one working day.
    RecapitulationPrint first(admin(), QStringLiteral("08-03-2004"), QStringLiteral("08-03-2004"));
    first.ComputeRecapitulation(QStringLiteral("E1"), 1);
    first.Write();
    // The temporary trigger aborts the insert of E2's row, partway through the second print's
    // write.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON EmployeeRekapitulasi "
                                "WHEN NEW.EmployeeCode = 'E2' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    RecapitulationPrint second(admin(), QStringLiteral("08-03-2004"), QStringLiteral("09-03-2004"));
    second.ComputeRecapitulation(QStringLiteral("E1"), 1);
    second.ComputeRecapitulation(QStringLiteral("E2"), 1);
    EXPECT_THROW(second.Write(), DatabaseError);
    // Still one row with WorkingDay 1, the first print's: the second print's delete and inserts
    // were undone together.
    EXPECT_EQ(Count(QStringLiteral("EmployeeRekapitulasi")), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT WorkingDay FROM EmployeeRekapitulasi")), 1);
    EXPECT_EQ(Count(QStringLiteral("RekapitulasiDescription")), 1);

    StatisticPrint stats(admin(), QStringLiteral("2004"));
    // With no statuses added, E1's year statistic holds only the ten figures, which the count
    // below finds again after the failed write.
    stats.ComputeYearStatistics(QStringLiteral("E1"), false);
    stats.Write();
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER refuseStat BEFORE INSERT ON EmployeeStatistic "
                                "WHEN NEW.EmployeeCode = 'E2' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    StatisticPrint failing(admin(), QStringLiteral("2004"));
    failing.ComputeYearStatistics(QStringLiteral("E2"), false);
    EXPECT_THROW(failing.Write(), DatabaseError);
    EXPECT_EQ(Count(QStringLiteral("EmployeeStatistic")), 10);
}

// Fifteen statuses named S01 to S15, so name order is the order given.
TEST_F(Computation, ThirteenStatusesAreNamedAndFurtherOnesOnlyCountAsWorkingDays) {
    QStringList names;
    for (int k = 1; k <= 15; ++k) {
        names << QStringLiteral("S%1").arg(k, 2, 10, QLatin1Char('0'));
    }
    Statuses(names);
    // S13, the thirteenth status, has its own column; S14 counts only as a working day, so both
    // days are working days.
    SetDay(QStringLiteral("E1"), QStringLiteral("2004-03-08"), StatusId(QStringLiteral("S13")));
    SetDay(QStringLiteral("E1"), QStringLiteral("2004-03-09"), StatusId(QStringLiteral("S14")));
    RecapitulationPrint print(admin(), QStringLiteral("08-03-2004"), QStringLiteral("09-03-2004"));
    print.ComputeRecapitulation(QStringLiteral("E1"), 1);
    print.Write();
    EXPECT_EQ(Value(QStringLiteral("SELECT RekapitulasiName13 FROM EmployeeRekapitulasi")), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT WorkingDay FROM EmployeeRekapitulasi")), 2);
    EXPECT_EQ(TextValue(QStringLiteral("SELECT RekapitulasiDescription13 FROM RekapitulasiDescription")),
              QStringLiteral("S13"));
}

TEST_F(Computation, StatisticRowsFollowTheStatusesThenTheTenFigures) {
    // Rows run three statuses in name order, then the ten figures, numbered 1 to 13.
    Statuses({QStringLiteral("Leave"), QStringLiteral("Sick"), QStringLiteral("Trip")});
    // Trip on a Sunday still counts under its status.
    SetDay(QStringLiteral("E1"), QStringLiteral("2004-03-07"), StatusId(QStringLiteral("Trip"))); // a Sunday
    StatisticPrint print(admin(), QStringLiteral("2004"));
    print.ComputeYearStatistics(QStringLiteral("E1"), false);
    const auto& rows = print.Rows();
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[2].StatisticName, QStringLiteral("Trip"));
    EXPECT_EQ(rows[2].StatisticValue, 1);
    EXPECT_EQ(rows[3].StatisticName, QStringLiteral("Total Working Days"));
    EXPECT_EQ(rows[3].DisplaySequence, 4);
    EXPECT_EQ(rows[12].StatisticName, QStringLiteral("Holiday"));
    EXPECT_EQ(rows[12].DisplaySequence, 13);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].DisplaySequence, static_cast<int>(i) + 1);
        EXPECT_EQ(rows[i].StatisticYear, QStringLiteral("2004"));
    }
    // 2004 up to Monday 15 March: 53 past weekdays, 209 to come.
    EXPECT_EQ(rows[3].StatisticValue, 53);
    // Through Monday 15 March 2004 there are 22 weekdays in January, 20 in February and 11 in
    // March with today: 53; 2004 has 262 weekdays, so 209 remain.
    EXPECT_EQ(rows[5].StatisticValue, 209);
    print.Write();
    EXPECT_EQ(Count(QStringLiteral("EmployeeStatistic")), 13);
}

TEST_F(Computation, StatisticKeepsOnlyTheChosenFiguresAndTheQueryShowsThem) {
    Statuses({QStringLiteral("Leave"), QStringLiteral("Holiday")});
    // The list holds "All Condition", the statuses in name order, then the ten figures, the last
    // of which is also named Holiday.
    const QStringList entries = StatisticListEntries(admin());
    ASSERT_EQ(entries.size(), 1 + 2 + 10);
    EXPECT_EQ(entries[0], QStringLiteral("All Condition"));
    EXPECT_EQ(entries[1], QStringLiteral("Holiday")); // statuses in name order
    EXPECT_EQ(entries[12], QStringLiteral("Holiday"));

    struct Case {
        const char* name;
        std::vector<int> chosen; // entry positions
        QStringList expected;    // names written for E1, in order
    };
    // Entry 9 is Late Coming; with the filter on only chosen names are written, so choosing
    // nothing writes no rows.
    const Case cases[] = {
        {"late coming only", {9}, {QStringLiteral("Late Coming")}},
        {"nothing chosen", {}, {}},
        // The status entry named "Holiday" comes first and decides both rows of that name.
        {"status named like a figure", {1}, {QStringLiteral("Holiday"), QStringLiteral("Holiday")}},
        {"figure named like a status", {12}, {}},
    };
    for (const Case& c : cases) {
        // selected is indexed by entry position, and the callback looks up each row's name in it.
        std::vector<bool> selected(entries.size(), false);
        for (const int i : c.chosen) {
            selected[static_cast<std::size_t>(i)] = true;
        }
        StatisticPrint print(admin(), QStringLiteral("2004"));
        print.ComputeYearStatistics(QStringLiteral("E1"), true, [&](const QString& name) {
            return IsStatisticSelected(entries, selected, name);
        });
        QStringList written;
        for (const auto& row : print.Rows()) {
            written << row.StatisticName;
        }
        EXPECT_EQ(written, c.expected) << c.name;
    }

    // Names match with blanks trimmed and case ignored, and a selection list shorter than the
    // entries still reaches entry 9.
    EXPECT_TRUE(IsStatisticSelected(entries,
                                    {false, false, false, false, false, false, false, false, false, true},
                                    QStringLiteral("  late COMING ")));
    // A name missing from the list is not selected, here even with "All Condition" chosen.
    EXPECT_FALSE(IsStatisticSelected(entries, {true}, QStringLiteral("Unknown")));

    // Print one writes every figure; the query keeps the chosen names.
    StatisticPrint one(admin(), QStringLiteral("2004"));
    // Without the filter all twelve rows of E1 are written: two statuses and ten figures.
    one.ComputeYearStatistics(QStringLiteral("E1"), false);
    one.Write();
    // Counts the rows a query returns.
    const auto rowsOf = [&](const QString& query, const Params& names) {
        Recordset rs = db().Query(query, names);
        int n = 0;
        while (rs.Next()) {
            ++n;
        }
        return n;
    };
    // With true the query returns every row; with false it keeps rows matching the given number of
    // bound names, so no names give no rows.
    EXPECT_EQ(rowsOf(StatisticPrint::ReportQuery(true, 0), {}), 12);
    EXPECT_EQ(rowsOf(StatisticPrint::ReportQuery(false, 1), {QStringLiteral("Late Coming")}), 1);
    EXPECT_EQ(rowsOf(StatisticPrint::ReportQuery(false, 2),
                     {QStringLiteral("Late Coming"), QStringLiteral("Leave")}),
              2);
    EXPECT_EQ(rowsOf(StatisticPrint::ReportQuery(false, 0), {}), 0);
}

TEST_F(Computation, EmployeeOfAVanishedDepartmentStaysInTheRecapitulationReport) {
    RecapitulationPrint print(admin(), QStringLiteral("08-03-2004"), QStringLiteral("08-03-2004"));
    print.ComputeRecapitulation(QStringLiteral("E1"), 1);
    print.ComputeRecapitulation(QStringLiteral("E2"), 1);
    print.Write();
    // After the write, E2's department becomes a code with no department.
    db().Execute(QStringLiteral("UPDATE Employee SET DepartmentCode = 'GONE' WHERE EmployeeCode = 'E2'"));
    Recordset rs = db().Query(RecapitulationPrint::ReportQuery());
    QStringList codes;
    while (rs.Next()) {
        codes << rs.Text(QStringLiteral("EmployeeCode")) + QLatin1Char('/') +
                     rs.Text(QStringLiteral("DepartmentName"));
    }
    // E2 stays in the report with an empty department name and comes before E1.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("E2/"), QStringLiteral("E1/Sales")}));
}

TEST_F(Computation, StatisticOfAnEmployeeHiredMidYear) {
    Statuses({QStringLiteral("Leave")});
    // E1 is hired on 1 March; LoadEmployee reloads the employees so the statistic sees the new
    // date.
    db().Execute(
        QStringLiteral("UPDATE Employee SET EmployeeHireDate = '2004-03-01' WHERE EmployeeCode = 'E1'"));
    admin().LoadEmployee();
    SetDay(QStringLiteral("E1"), QStringLiteral("2004-02-10"), StatusId(QStringLiteral("Leave")));
    admin()
        .CalendarHolidays()
        .Item(QStringLiteral("01-01-2004"))
        ->SetCalendarHolidayStatusDescription(QStringLiteral("New Year"));
    StatisticPrint print(admin(), QStringLiteral("2004"));
    print.ComputeYearStatistics(QStringLiteral("E1"), false);
    // With one status, row 0 is Leave, row 1 Total Working Days and row 10 the Holiday figure.
    const auto& rows = print.Rows();
    EXPECT_EQ(rows[0].StatisticValue, 1);  // the status before the hire day counts
    EXPECT_EQ(rows[10].StatisticValue, 1); // so does the holiday
    // Working days start at the hire date: 1 to 5, 8 to 12 and 15 March make 11.
    EXPECT_EQ(rows[1].StatisticValue, 11); // past weekdays from 1 to 15 March
}

} // namespace
