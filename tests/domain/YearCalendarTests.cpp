// Year calendars: creating, completing, deleting, moving to history, resetting holidays.
#include "AdminFixture.h"
#include "Helpers.h"
#include "Program.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::AdminTest;

namespace {

class YearCalendar : public AdminTest {
protected:
    // Returns the status stored for a company day; on a newly created year this is the weekday
    // number.
    int Weekday(const QString& isoDate) {
        return db()
            .Scalar(QStringLiteral(
                        "SELECT CalendarHolidayStatus FROM CalendarHoliday WHERE CalendarHolidayDate = ?"),
                    {isoDate})
            .toInt();
    }
    // Opens the history file on a fresh connection for each count, so the count reflects what has
    // been written there.
    qint64 HistoryCount(const QString& sql) {
        Connection history(QStringLiteral("historyCheck"));
        history.Open(FolderFile(QStringLiteral("ZelkoTAHistory.mdb")));
        return history.Scalar(sql).toLongLong();
    }
    // The Admin under test; its CalendarHolidays and YearHolidays lists are checked alongside the
    // rows.
    Admin admin;
};

TEST_F(YearCalendar, YearsHaveOneDayPerDateWithItsWeekday) {
    struct Case {
        int year;
        int days;
        const char* day;
        int weekday;
    };
    // Weekday numbers run from Sunday as 1 to Saturday as 7: 2004-02-29 is a Sunday (1) and
    // 2004-01-01 a Thursday (5). 2000 is a leap year because it divides by 400; 1900 is not,
    // because it divides by 100 but not by 400.
    const Case cases[] = {{2004, 366, "2004-02-29", 1},
                          {2004, 366, "2004-01-01", 5},
                          {2003, 365, "2003-12-05", 6},
                          {2000, 366, "2000-02-29", 3},
                          {1900, 365, "1900-03-01", 5}};
    for (const Case& c : cases) {
        // 2004 appears twice in the cases, and the guard creates it only once, so the list count
        // below is 366 + 365 + 366 + 365.
        if (CompanyRows(c.year) == 0) {
            admin.CreateYearCalendar(c.year);
        }
        EXPECT_EQ(CompanyRows(c.year), c.days) << c.year;
        EXPECT_EQ(Weekday(QString::fromLatin1(c.day)), c.weekday) << c.day;
    }
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday WHERE "
                                         "CalendarHolidayStatusDescription <> ''"))
                  .toInt(),
              0);
    // The list is keyed by day-month-year text, while the rows hold ISO dates.
    EXPECT_EQ(admin.CalendarHolidays().Item(QStringLiteral("29-02-2004"))->CalendarHolidayStatus(), 1);
    EXPECT_EQ(admin.CalendarHolidays().Count(), 366 + 365 + 366 + 365);
    EXPECT_EQ(Count(QStringLiteral("PersonalCalendar")), 0); // no employees, only company days
}

// Year 0 means the clock's year: 2005 has 365 days, and no other year is created.
TEST_F(YearCalendar, YearZeroIsTheCurrentYear) {
    clock.Set(QDateTime(QDate(2005, 3, 15), QTime(9, 0)));
    admin.CreateYearCalendar(0);
    EXPECT_EQ(CompanyRows(2005), 365);
    EXPECT_EQ(Count(QStringLiteral("CalendarHoliday")), 365);
}

// B2 has status 1 and still gets every day, on its own shift N2, with status 0 and an empty
// arrival time. The CalendarLoaded flag set beforehand is expected to be cleared.
TEST_F(YearCalendar, EveryEmployeeActiveOrNotGetsTheYearWithTheirShift) {
    InsertEmployeeRow(QStringLiteral("A1"), QStringLiteral("S1"), 0);
    InsertEmployeeRow(QStringLiteral("B2"), QStringLiteral("N2"), 1);
    admin.LoadEmployee();
    admin.Employees().Item(1)->SetCalendarLoaded(true);
    admin.CreateYearCalendar(2004);
    EXPECT_EQ(PersonalRows(QStringLiteral("A1"), 2004), 366);
    EXPECT_EQ(PersonalRows(QStringLiteral("B2"), 2004), 366);
    EXPECT_EQ(
        db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE EmployeeCode = 'B2' AND "
                                   "ShiftCode = 'N2' AND PersonalCalendarStatus = 0 AND TimeCome = ''"))
            .toInt(),
        366);
    EXPECT_FALSE(admin.Employees().Item(1)->CalendarLoaded());
}

TEST_F(YearCalendar, FailureHalfwayLeavesNoPartOfTheYear) {
    InsertEmployeeRow(QStringLiteral("A1"));
    InsertEmployeeRow(QStringLiteral("B2"));
    admin.LoadEmployee();
    // A temporary trigger refuses only B2's personal rows, so the failure comes part way through.
    // Afterwards neither table nor either list may hold anything of 2004.
    db().Execute(
        QStringLiteral("CREATE TEMP TRIGGER NoB2 BEFORE INSERT ON PersonalCalendar WHEN NEW.EmployeeCode = "
                       "'B2' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(admin.AddYearHoliday(2004), DatabaseError);
    EXPECT_EQ(Count(QStringLiteral("CalendarHoliday")), 0);
    EXPECT_EQ(Count(QStringLiteral("PersonalCalendar")), 0);
    EXPECT_EQ(admin.CalendarHolidays().Count(), 0);
    EXPECT_EQ(admin.YearHolidays().Count(), 0);
}

// The existing company day keeps status 3 and the existing personal day keeps status 7. The other
// 365 dates are added, and only those 365 enter the list.
TEST_F(YearCalendar, PartlyPresentYearIsCompletedNeverDoubled) {
    InsertEmployeeRow(QStringLiteral("A1"));
    admin.LoadEmployee();
    db().Execute(QStringLiteral("INSERT INTO CalendarHoliday VALUES ('2004-06-01', 3, 'Kept')"));
    db().Execute(
        QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                       "PersonalCalendarStatus, TimeCome) VALUES ('A1', 'S1', '2004-06-01', 7, '08:00')"));
    admin.CreateYearCalendar(2004);
    EXPECT_EQ(CompanyRows(2004), 366);
    EXPECT_EQ(PersonalRows(QStringLiteral("A1"), 2004), 366);
    EXPECT_EQ(Weekday(QStringLiteral("2004-06-01")), 3);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT PersonalCalendarStatus FROM PersonalCalendar WHERE "
                                         "PersonalCalendarDate = '2004-06-01'"))
                  .toInt(),
              7);
    EXPECT_EQ(admin.CalendarHolidays().Count(), 365); // the day already there was not listed by this call
}

// A second add of 2004 is refused and leaves 366 rows, not 732; -5 and 10000 are also refused as
// years.
TEST_F(YearCalendar, AddYearHolidayListsTheYearOnceAndRefusesItAgain) {
    admin.AddYearHoliday(2004);
    ASSERT_EQ(admin.YearHolidays().Count(), 1);
    EXPECT_EQ(admin.YearHolidays().Item(QStringLiteral("2004"))->Year(), 2004);
    EXPECT_THROW(admin.AddYearHoliday(2004), DatabaseError);
    EXPECT_EQ(CompanyRows(2004), 366);
    EXPECT_THROW(admin.AddYearHoliday(-5), DatabaseError);
    EXPECT_THROW(admin.AddYearHoliday(10000), DatabaseError);
}

TEST_F(YearCalendar, CompletingFillsOnlyEmployeesWithoutDaysInTheYear) {
    admin.CreateYearCalendar(2004);
    InsertEmployeeRow(QStringLiteral("HAS"));
    InsertEmployeeRow(QStringLiteral("NONE"));
    db().Execute(
        QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                       "PersonalCalendarStatus) VALUES ('HAS', 'S1', '2004-08-08', 0)"));
    admin.LoadEmployee();
    // Year 0 uses the clock's year. HAS already has one day in 2004 and keeps just that one, while
    // NONE gets all 366. The second call adds nothing because NONE now has days.
    admin.CompletePersonalCalendars(0); // the clock says 2004
    EXPECT_EQ(PersonalRows(QStringLiteral("HAS"), 2004), 1);
    EXPECT_EQ(PersonalRows(QStringLiteral("NONE"), 2004), 366);
    admin.CompletePersonalCalendars(2004);
    EXPECT_EQ(PersonalRows(QStringLiteral("NONE"), 2004), 366);
}

// Deleting 2003 removes its company and personal days. Adding it again therefore gives A1 365 days
// with no date twice, which the MAX over the per-date counts checks.
TEST_F(YearCalendar, DeletedYearLeavesNoPersonalDaysSoItCanBeAddedAgain) {
    InsertEmployeeRow(QStringLiteral("A1"));
    admin.LoadEmployee();
    admin.AddYearHoliday(2003);
    admin.AddYearHoliday(2004);
    // Loads A1's days so that the deletion has to mark them not loaded.
    admin.Employees().Item(1)->LoadPersonalCalendar();
    admin.DeleteYearHoliday(2003);
    EXPECT_EQ(CompanyRows(2003), 0);
    EXPECT_EQ(PersonalRows(QStringLiteral("A1"), 2003), 0);
    EXPECT_EQ(PersonalRows(QStringLiteral("A1"), 2004), 366);
    EXPECT_EQ(admin.YearHolidays().Count(), 1);
    EXPECT_EQ(admin.CalendarHolidays().Count(), 366);
    EXPECT_FALSE(admin.Employees().Item(1)->CalendarLoaded());
    admin.AddYearHoliday(2003);
    EXPECT_EQ(PersonalRows(QStringLiteral("A1"), 2003), 365);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM PersonalCalendar "
                                         "GROUP BY EmployeeCode, PersonalCalendarDate)"))
                  .toInt(),
              1);
}

// The edited description and the changed personal day, with its quoted reason, must reach the
// history file unchanged, while the PersonalLog and BreakTime rows stay in the main file. The two
// employees give 2 * 365 personal rows.
TEST_F(YearCalendar, MoveToHistoryCopiesTheYearAndRemovesItFromTheMainFile) {
    InsertEmployeeRow(QStringLiteral("A1"));
    InsertEmployeeRow(QStringLiteral("B2"));
    admin.LoadEmployee();
    admin.AddYearHoliday(2003);
    admin.AddYearHoliday(2004);
    admin.CalendarHolidays()
        .Item(QStringLiteral("25-12-2003"))
        ->EditCalendarHoliday(5, QStringLiteral("Christmas"));
    db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = '08:00', TimeHome = '17:00', "
                                "PersonalCalendarStatus = 2, PersonalCalendarReason = 'O''Brien' "
                                "WHERE EmployeeCode = 'A1' AND PersonalCalendarDate = '2003-05-05'"));
    db().Execute(QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey) "
                                "VALUES ('A1', '2003-05-05', '08:00', 0)"));
    db().Execute(QStringLiteral("INSERT INTO BreakTime (PersonalCalendarId, BreakDate, BreakOut) "
                                "VALUES (1, '2003-05-05', '12:00')"));

    admin.MoveYearHoliday(2003);
    EXPECT_EQ(CompanyRows(2003), 0);
    EXPECT_EQ(PersonalRows(QStringLiteral("A1"), 2003), 0);
    EXPECT_EQ(PersonalRows(QStringLiteral("A1"), 2004), 366);
    EXPECT_EQ(admin.YearHolidays().Item(QStringLiteral("2003")), nullptr);
    EXPECT_EQ(admin.CalendarHolidays().Count(), 366);
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 1);
    EXPECT_EQ(Count(QStringLiteral("BreakTime")), 1);

    EXPECT_EQ(HistoryCount(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday")), 365);
    EXPECT_EQ(HistoryCount(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar")), 2 * 365);
    EXPECT_EQ(HistoryCount(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday WHERE CalendarHolidayDate = "
                                          "'2003-12-25' AND CalendarHolidayStatusDescription = 'Christmas'")),
              1);
    EXPECT_EQ(
        HistoryCount(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE EmployeeCode = 'A1' AND "
                                    "PersonalCalendarDate = '2003-05-05' AND TimeCome = '08:00' AND "
                                    "TimeHome = '17:00' AND PersonalCalendarStatus = 2 AND "
                                    "PersonalCalendarReason = 'O''Brien'")),
        1);

    // Moving the year again once it is back leaves one copy in the history file.
    admin.AddYearHoliday(2003);
    admin.MoveYearHoliday(2003);
    EXPECT_EQ(HistoryCount(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday")), 365);
    EXPECT_EQ(HistoryCount(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar")), 2 * 365);
}

// Without the history file, the move fails with FileMissing and names the file. It creates no new
// file and leaves 2003 in both the main file and the list.
TEST_F(YearCalendar, MoveRefusesAMissingHistoryFileOrAYearNotPresent) {
    admin.AddYearHoliday(2003);
    admin.MoveYearHoliday(2003);
    admin.AddYearHoliday(2003);
    ASSERT_TRUE(
        QFile::rename(FolderFile(QStringLiteral("ZelkoTAHistory.mdb")), FolderFile(QStringLiteral("aside"))));
    try {
        admin.MoveYearHoliday(2003);
        FAIL() << "moved without a history file";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Number(), DbErrors::FileMissing);
        EXPECT_TRUE(error.Text().contains(QStringLiteral("ZelkoTAHistory.mdb")));
    }
    EXPECT_FALSE(QFile::exists(FolderFile(QStringLiteral("ZelkoTAHistory.mdb"))));
    EXPECT_EQ(CompanyRows(2003), 365);
    EXPECT_NE(admin.YearHolidays().Item(QStringLiteral("2003")), nullptr);

    ASSERT_TRUE(
        QFile::rename(FolderFile(QStringLiteral("aside")), FolderFile(QStringLiteral("ZelkoTAHistory.mdb"))));
    // A year the main file does not hold would otherwise wipe its earlier copy.
    EXPECT_THROW(admin.MoveYearHoliday(1999), DatabaseError);
    // The 2003 copy from the first move is still there, with its 365 rows.
    EXPECT_EQ(HistoryCount(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday")), 365);
}

TEST_F(YearCalendar, HistoryFileThatIsNotADatabaseChangesNothing) {
    InsertEmployeeRow(QStringLiteral("A1"));
    admin.LoadEmployee();
    admin.AddYearHoliday(2003);
    const QString history = FolderFile(QStringLiteral("ZelkoTAHistory.mdb"));
    ASSERT_TRUE(QFile::remove(history));
    // 4096 'x' bytes are not a database, so the move fails. Nothing is removed, no transaction is
    // left open, and the main file still accepts new years.
    WriteFile(QStringLiteral("ZelkoTAHistory.mdb"), QByteArray(4096, 'x'));
    EXPECT_THROW(admin.MoveYearHoliday(2003), DatabaseError);
    EXPECT_EQ(CompanyRows(2003), 365);
    EXPECT_EQ(PersonalRows(QStringLiteral("A1"), 2003), 365);
    EXPECT_EQ(admin.CalendarHolidays().Count(), 365);
    EXPECT_NE(admin.YearHolidays().Item(QStringLiteral("2003")), nullptr);
    EXPECT_EQ(db().TransactionDepth(), 0);
    // The main file is still writable afterwards.
    admin.AddYearHoliday(2004);
    EXPECT_EQ(CompanyRows(2004), 366);
}

TEST_F(YearCalendar, MoveWhileTheMainFileIsLockedChangesNothing) {
    admin.AddYearHoliday(2003);
    // SetBusyWait(50) bounds how long db() waits for the lock, so the move fails while other holds
    // a write transaction. The history file gets nothing and 2003 stays.
    db().SetBusyWait(50);
    Connection other(QStringLiteral("other"));
    other.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    {
        Transaction hold(other);
        other.Execute(QStringLiteral("INSERT INTO AttendanceLog (UserName) VALUES ('x')"));
        EXPECT_THROW(admin.MoveYearHoliday(2003), DatabaseError);
    }
    EXPECT_EQ(CompanyRows(2003), 365);
    EXPECT_EQ(HistoryCount(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday")), 0);
    EXPECT_NE(admin.YearHolidays().Item(QStringLiteral("2003")), nullptr);
}

TEST_F(YearCalendar, ClearingAndRestoringHolidaysResetsEveryEmployeesDays) {
    InsertEmployeeRow(QStringLiteral("A1"));
    InsertEmployeeRow(QStringLiteral("B2"));
    admin.LoadEmployee();
    admin.AddYearHoliday(2004);
    db().Execute(QStringLiteral("UPDATE CalendarHoliday SET CalendarHolidayStatusDescription = 'Feast' "
                                "WHERE CalendarHolidayDate IN ('2004-03-05', '2004-05-03', '2004-05-04')"));
    db().Execute(QStringLiteral("UPDATE PersonalCalendar SET PersonalCalendarStatus = -1, "
                                "PersonalCalendarReason = 'worked', TimeCome = '08:00', TimeHome = '12:00' "
                                "WHERE PersonalCalendarDate IN ('2004-03-05', '2004-05-03', '2004-05-04')"));

    // Clearing the description of 5 March (keyed 05-03-2004) resets that date's personal status
    // and reason for both employees but keeps their times. The other two descriptions stay.
    admin.ClearHolidayStatusDecription({QStringLiteral("05-03-2004")});
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday WHERE "
                                         "CalendarHolidayStatusDescription = 'Feast'"))
                  .toInt(),
              2);
    EXPECT_EQ(db().Scalar(QStringLiteral(
                              "SELECT COUNT(*) FROM PersonalCalendar WHERE PersonalCalendarDate = "
                              "'2004-03-05' AND PersonalCalendarStatus = 0 AND PersonalCalendarReason = '' "
                              "AND TimeCome = '08:00'"))
                  .toInt(),
              2);
    EXPECT_EQ(admin.CalendarHolidays().Item(QStringLiteral("05-03-2004"))->CalendarHolidayStatusDescription(),
              QString());

    // Restoring resets status, reason and both times for both dates and both employees, four rows
    // in all, and leaves the descriptions alone.
    admin.UnClearHolidayStatusDecription({QStringLiteral("03-05-2004"), QStringLiteral("04-05-2004")});
    EXPECT_EQ(
        db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE PersonalCalendarDate IN "
                                   "('2004-05-03', '2004-05-04') AND PersonalCalendarStatus = 0 AND "
                                   "PersonalCalendarReason = '' AND TimeCome = '' AND TimeHome = ''"))
            .toInt(),
        4);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday WHERE "
                                         "CalendarHolidayStatusDescription = 'Feast'"))
                  .toInt(),
              2);

    // One bad date refuses the whole list.
    EXPECT_THROW(
        admin.UnClearHolidayStatusDecription({QStringLiteral("05-03-2004"), QStringLiteral("#05-03-2004#")}),
        DatabaseError);
    // A1's arrival on 2004-03-05 still reads 08:00, so the valid date listed before the bad one
    // was not applied either.
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT TimeCome FROM PersonalCalendar WHERE PersonalCalendarDate = "
                                         "'2004-03-05' AND EmployeeCode = 'A1'"))
                  .toString(),
              QStringLiteral("08:00"));
}

} // namespace
