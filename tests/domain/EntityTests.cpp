// Entity edits, status pictures, the employee and its personal calendar.
#include "AdminFixture.h"
#include "Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::AdminTest;

namespace {

// EditShift writes the row first and changes the held fields only after that write succeeds. The
// shift code is never among the values it takes. A trigger that aborts every update lets the test
// show that a failed write leaves the object as it was.
TEST_F(AdminTest, EditShiftKeepsTheCodeAndChangesFieldsOnlyAfterTheWrite) {
    Admin admin;
    admin.AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
    auto shift = admin.Shifts().Item(1);
    // The name holds an apostrophe and double quotes. The reload below checks that it comes back
    // unchanged, so the write must carry quote characters through intact.
    shift->EditShift(QStringLiteral("Late 'n' \"long\""), 9, 30, 18, 45);
    EXPECT_EQ(shift->ShiftCode(), QStringLiteral("S1"));
    // LoadShift rebuilds the list from the table. The checks that follow therefore read the stored
    // row, not the object edited above.
    admin.LoadShift();
    const auto stored = admin.Shifts().Item(QStringLiteral("S1"));
    EXPECT_EQ(stored->ShiftName(), QStringLiteral("Late 'n' \"long\""));
    EXPECT_EQ(stored->ShiftBeginHour(), 9);
    EXPECT_EQ(stored->ShiftBeginMinute(), 30);
    EXPECT_EQ(stored->ShiftEndHour(), 18);
    EXPECT_EQ(stored->ShiftEndMinute(), 45);

    // A failing write leaves the object as it was.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER NoShiftEdits BEFORE UPDATE ON Shift "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // With the temporary trigger in place, any UPDATE on Shift aborts, so EditShift throws
    // DatabaseError. The two checks after it show that the held name and begin hour did not move
    // to the new values.
    EXPECT_THROW(stored->EditShift(QStringLiteral("Never"), 1, 1, 1, 1), DatabaseError);
    EXPECT_EQ(stored->ShiftName(), QStringLiteral("Late 'n' \"long\""));
    EXPECT_EQ(stored->ShiftBeginHour(), 9);
}

// CreateYearCalendar makes one row per day of the year. The list is keyed by day-month-year text
// such as "05-03-2004", while the table holds ISO text, so the queries use '2004-03-05'.
TEST_F(AdminTest, CalendarDayEditFindsItsOwnDayAndStoresAnEmptyName) {
    Admin admin;
    admin.CreateYearCalendar(2004);
    auto march5 = admin.CalendarHolidays().Item(QStringLiteral("05-03-2004"));
    ASSERT_NE(march5, nullptr);
    march5->EditCalendarHoliday(6, QStringLiteral("Founders' Day"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT CalendarHolidayStatusDescription FROM CalendarHoliday "
                                         "WHERE CalendarHolidayDate = '2004-03-05'"))
                  .toString(),
              QStringLiteral("Founders' Day"));
    // Only one row has a non-empty description after the edit, so the edit reached this day's row
    // and no other.
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday WHERE "
                                         "CalendarHolidayStatusDescription <> ''"))
                  .toInt(),
              1);
    // A null QString passed as the name is stored as an empty text, not as SQL NULL; both checks
    // below rely on that.
    march5->EditCalendarHoliday(6, QString());
    const QVariant name = db().Scalar(QStringLiteral("SELECT CalendarHolidayStatusDescription FROM CalendarHoliday "
                                                     "WHERE CalendarHolidayDate = '2004-03-05'"));
    EXPECT_FALSE(name.isNull());
    EXPECT_EQ(name.toString(), QStringLiteral(""));
}

// Each test starts with one status whose active picture holds "ACTIVE" (6 bytes) and whose plain
// picture holds "PLAIN" (5 bytes). These byte counts let later checks tell which file was written.
class StatusEdit : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        admin.AddStatusWork(QStringLiteral("Sick"), WriteFile(QStringLiteral("a.ico"), "ACTIVE"),
                            WriteFile(QStringLiteral("n.ico"), "PLAIN"));
        // Item(1) is by position, and this status is the only one so far.
        status = admin.StatusWorks().Item(1);
    }
    Admin admin;
    std::shared_ptr<StatusWork> status;
};

TEST_F(StatusEdit, RenameMovesThePictureFilesAndKeepsUnreplacedPictures) {
    const QString oldPlain = status->StatusPicture();
    const QString oldActive = status->StatusPictureActive();
    // The editor passes the current files for pictures the user did not replace.
    status->EditStatusWork(QStringLiteral("Ill"), WriteFile(QStringLiteral("a2.ico"), "ACTIVE2"), oldPlain);
    // The files are named by the status's id: a rename leaves none of the old name behind.
    EXPECT_EQ(status->StatusPicture(), oldPlain);
    EXPECT_EQ(status->StatusPictureActive(), oldActive);
    // Two files remain in the status folder, the plain and active pictures of the one status. The
    // rename wrote over them in place and left no copies under the old name.
    EXPECT_EQ(QDir(PictureFolder(PictureKind::Status)).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(status->StatusName(), QStringLiteral("Ill"));
    EXPECT_EQ(ReadFile(status->StatusPicture()), QByteArray("PLAIN"));
    EXPECT_EQ(ReadFile(status->StatusPictureActive()), QByteArray("ACTIVE2"));
    // "ACTIVE2" is seven bytes long. The length is held on the object and stored in the column,
    // which the query below reads back.
    EXPECT_EQ(status->StatusPictureActiveLength(), 7);
    EXPECT_EQ(status->StatusPicture(), StatusWork::PictureFile(status->StatusId(), false));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT StatusName FROM StatusWork")).toString(), QStringLiteral("Ill"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT StatusPictureActiveLength FROM StatusWork")).toInt(), 7);
    // The object keeps its old key; the window re-files it.
    EXPECT_NE(admin.StatusWorks().Item(QStringLiteral("Sick")), nullptr);
}

// The table gets the trimmed name "sick", while the object keeps "  sick  " exactly as passed. The
// second edit still succeeds, which shows the row is found by id rather than by the held name.
TEST_F(StatusEdit, NameWithBlanksIsStoredTrimmedAndHeldAsPassed) {
    // The current picture paths are passed as the new ones, so each file is written from itself
    // and keeps its bytes, as the reads below confirm.
    status->EditStatusWork(QStringLiteral("  sick  "), status->StatusPictureActive(), status->StatusPicture());
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT StatusName FROM StatusWork")).toString(), QStringLiteral("sick"));
    EXPECT_EQ(status->StatusName(), QStringLiteral("  sick  "));
    EXPECT_EQ(ReadFile(status->StatusPicture()), QByteArray("PLAIN"));
    EXPECT_EQ(ReadFile(status->StatusPictureActive()), QByteArray("ACTIVE"));
    // The next edit finds the row by its id although the held name has blanks around it.
    status->EditStatusWork(QStringLiteral("Sick"), status->StatusPictureActive(), status->StatusPicture());
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT StatusName FROM StatusWork")).toString(), QStringLiteral("Sick"));
    EXPECT_EQ(status->StatusName(), QStringLiteral("Sick"));
}

TEST_F(StatusEdit, MissingPictureFileKeepsTheStoredPicture) {
    status->EditStatusWork(QStringLiteral("Sick"), FolderFile(QStringLiteral("gone.ico")), status->StatusPicture());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.messages[0].text.endsWith(QStringLiteral("gone.ico empty or not found.")));
    EXPECT_EQ(ReadFile(status->StatusPictureActive()), QByteArray("ACTIVE"));
    EXPECT_EQ(status->StatusPictureActiveLength(), 6);
}

// Two edits are refused. One is on a status with no stored row. The other renames to "LEAVE" while
// "Leave" exists, so the name check ignores case. Both throw DatabaseError and leave the held
// name, the picture file and the row as they were.
TEST_F(StatusEdit, UnknownStatusOrTakenNameWritesNothing) {
    // A default-constructed StatusWork was never added, so no row matches it and its edit throws.
    StatusWork stranger;
    stranger.SetStatusName(QStringLiteral("Nobody"));
    EXPECT_THROW(stranger.EditStatusWork(QStringLiteral("X"), status->StatusPictureActive(), status->StatusPicture()),
                 DatabaseError);
    admin.AddStatusWork(QStringLiteral("Leave"), status->StatusPictureActive(), status->StatusPicture());
    EXPECT_THROW(status->EditStatusWork(QStringLiteral("LEAVE"), status->StatusPictureActive(), status->StatusPicture()),
                 DatabaseError);
    // The held name is still "Sick" after the refused rename, so the object changes only once a
    // write has gone through.
    EXPECT_EQ(status->StatusName(), QStringLiteral("Sick"));
    EXPECT_TRUE(QFile::exists(status->StatusPicture()));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM StatusWork WHERE StatusName = 'Sick'")).toInt(), 1);
}

// EmployeeName puts a non-blank last name first followed by ", ", then joins the non-blank middle
// and first names with one space. Parts made only of spaces are dropped. For example, "Smith",
// "Lee", "John" gives "Smith, Lee John", and "Smith" alone gives "Smith, " with its trailing
// blank.
TEST(EmployeeName, JoinsTheNonBlankParts) {
    struct Case {
        const char *last, *middle, *first, *expected;
    };
    const Case cases[] = {
        {"Smith", "", "John", "Smith, John"},
        {"", "", "John", "John"},
        {"", "Lee", "John", "Lee John"},
        {"Smith", "Lee", "John", "Smith, Lee John"},
        {"  ", " ", "", ""},
        {"Smith", "", "", "Smith, "},
    };
    for (const Case& c : cases) {
        Employee e;
        e.SetEmployeeLastName(QString::fromUtf8(c.last));
        e.SetEmployeeMiddleName(QString::fromUtf8(c.middle));
        e.SetEmployeeFirstName(QString::fromUtf8(c.first));
        // All cases run in one test, so the three streamed parts identify the failing case in the
        // output.
        EXPECT_EQ(e.EmployeeName(), QString::fromUtf8(c.expected)) << c.last << "|" << c.middle << "|" << c.first;
    }
}

// Each test has calendars for 2004 and 2005 and one employee "E1" on shift "S1". The later tests
// show that adding the employee fills one personal day per calendar day with S1.
class EmployeeEdit : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        // Both years exist before the employee is added, so the personal days cover 366 + 365 =
        // 731 dates.
        admin.CreateYearCalendar(2004);
        admin.CreateYearCalendar(2005);
        AddEmployee(admin, QStringLiteral("E1"), QStringLiteral("S1"));
        employee = admin.Employees().Item(1);
    }
    // Every field gets a fixed value except the shift, out date, status, shift-move date and birth
    // date. The last name "O'Neil" carries an apostrophe through the write.
    void Edit(const QString& shift, const QDate& outDate, int status, const QDate& fromDate,
              const QDate& birth = QDate(1970, 12, 5)) {
        employee->EditEmployee({.employeeId = 42,
                                .shiftCode = shift,
                                .firstName = QStringLiteral("Ann"),
                                .middleName = QStringLiteral("M"),
                                .lastName = QStringLiteral("O'Neil"),
                                .address = QStringLiteral("Road 2"),
                                .departmentCode = QStringLiteral("D2"),
                                .title = QStringLiteral("Chief"),
                                .gender = QStringLiteral("Female"),
                                .birthDate = birth,
                                .hireDate = QDate(2001, 3, 2),
                                .outDate = outDate,
                                .city = QStringLiteral("Town"),
                                .state = QStringLiteral("ST"),
                                .country = QStringLiteral("CO"),
                                .postalCode = QStringLiteral("111"),
                                .homePhone = QStringLiteral("222"),
                                .extention = QStringLiteral("33"),
                                .handPhone = QStringLiteral("444"),
                                .email = QStringLiteral("e@x"),
                                .status = status,
                                .notes = QStringLiteral("note")},
                               fromDate);
    }
    // Returns E1's shift code on one day. The date is given as ISO text, as the table stores it,
    // and is bound as a parameter.
    QString ShiftOn(const QString& isoDate) {
        return db()
            .Scalar(QStringLiteral("SELECT ShiftCode FROM PersonalCalendar WHERE EmployeeCode = 'E1' "
                                   "AND PersonalCalendarDate = ?"),
                    {isoDate})
            .toString();
    }
    Admin admin;
    std::shared_ptr<Employee> employee;
};

// With an invalid shift-move date, the new shift "S9" is ignored: the object, the Employee row and
// a day in 2005 all keep S1. Every other field is written, as the reload shows.
TEST_F(EmployeeEdit, WithoutAShiftDateTheShiftStays) {
    Edit(QStringLiteral("S9"), {}, 0, {});
    EXPECT_EQ(employee->ShiftCode(), QStringLiteral("S1"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT ShiftCode FROM Employee")).toString(), QStringLiteral("S1"));
    EXPECT_EQ(ShiftOn(QStringLiteral("2005-06-01")), QStringLiteral("S1"));
    EXPECT_EQ(employee->EmployeeLastName(), QStringLiteral("O'Neil"));
    EXPECT_EQ(employee->EmployeeID(), 42);
    EXPECT_EQ(employee->DepartmentCode(), QStringLiteral("D2"));
    admin.LoadEmployee();
    const auto stored = admin.Employees().Item(1);
    EXPECT_EQ(stored->EmployeeLastName(), QStringLiteral("O'Neil"));
    // The hire date passed as QDate(2001, 3, 2) is read back as the day-month-year text
    // "02-03-2001".
    EXPECT_EQ(stored->EmployeeHireDate(), QStringLiteral("02-03-2001"));
    EXPECT_EQ(stored->EmployeeHandPhone(), QStringLiteral("444"));
    EXPECT_EQ(stored->EmployeeNotes(), QStringLiteral("note"));
}

// A move dated 30 Dec 2004 rewrites that day and every later one. That is 30 and 31 Dec 2004 plus
// all 365 days of 2005, 367 rows on S2 in total, while 29 Dec keeps S1.
TEST_F(EmployeeEdit, ShiftMoveAcrossAYearBoundaryMovesTheDayAndEveryLaterDay) {
    // The days are loaded before the edit so the test can show that the edit does not refresh days
    // already held.
    employee->LoadPersonalCalendar();
    Edit(QStringLiteral("S2"), {}, 0, QDate(2004, 12, 30));
    EXPECT_EQ(ShiftOn(QStringLiteral("2004-12-29")), QStringLiteral("S1"));
    EXPECT_EQ(ShiftOn(QStringLiteral("2004-12-30")), QStringLiteral("S2"));
    EXPECT_EQ(ShiftOn(QStringLiteral("2005-01-01")), QStringLiteral("S2"));
    EXPECT_EQ(ShiftOn(QStringLiteral("2005-12-31")), QStringLiteral("S2"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE ShiftCode = 'S2'")).toInt(),
              2 + 365);
    EXPECT_EQ(employee->ShiftCode(), QStringLiteral("S2"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT ShiftCode FROM Employee")).toString(), QStringLiteral("S2"));
    // Days already loaded keep their shift until they are loaded again.
    EXPECT_EQ(employee->CalendarPersonals().Item(QStringLiteral("01-01-2005"))->ShiftCode(), QStringLiteral("S1"));
    employee->LoadPersonalCalendar();
    EXPECT_EQ(employee->CalendarPersonals().Item(QStringLiteral("01-01-2005"))->ShiftCode(), QStringLiteral("S2"));
}

// An out date is stored as ISO text. An invalid QDate clears the column to SQL NULL, which
// LoadEmployee reads back as a null QString.
TEST_F(EmployeeEdit, OutDateIsWrittenAndClearedToNull) {
    Edit(QStringLiteral("S1"), QDate(2005, 1, 31), 1, {});
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT EmployeeOutDate FROM Employee")).toString(),
              QStringLiteral("2005-01-31"));
    EXPECT_EQ(employee->EmployeeStatus(), 1);
    Edit(QStringLiteral("S1"), {}, 0, {});
    EXPECT_TRUE(db().Scalar(QStringLiteral("SELECT EmployeeOutDate FROM Employee")).isNull());
    admin.LoadEmployee();
    EXPECT_EQ(admin.Employees().Item(1)->EmployeeOutDate(), QString());
}

// The trigger aborts the shift update on PersonalCalendar, and the whole edit is undone with it.
// The Employee row keeps its last name "Last" and shift S1, and the object keeps both as well.
TEST_F(EmployeeEdit, FailingShiftMoveUndoesTheWholeEdit) {
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER NoMoves BEFORE UPDATE OF ShiftCode ON PersonalCalendar "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(Edit(QStringLiteral("S2"), {}, 0, QDate(2004, 6, 1)), DatabaseError);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT EmployeeLastName FROM Employee")).toString(), QStringLiteral("Last"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT ShiftCode FROM Employee")).toString(), QStringLiteral("S1"));
    EXPECT_EQ(employee->EmployeeLastName(), QStringLiteral("Last"));
    EXPECT_EQ(employee->ShiftCode(), QStringLiteral("S1"));
}

// An invalid birth date makes EditEmployee throw before any write. The stored name, the held id
// and name, and a day after the move date all stay unchanged.
TEST_F(EmployeeEdit, BadDatesAreRefusedBeforeAnythingIsWritten) {
    const qint32 id = employee->EmployeeID();
    EXPECT_THROW(Edit(QStringLiteral("S2"), {}, 0, QDate(2004, 6, 1), QDate()), DatabaseError);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT EmployeeLastName FROM Employee")).toString(), QStringLiteral("Last"));
    EXPECT_EQ(employee->EmployeeID(), id);
    EXPECT_EQ(ShiftOn(QStringLiteral("2004-12-31")), QStringLiteral("S1"));
    EXPECT_EQ(employee->EmployeeLastName(), QStringLiteral("Last"));
}

// IdleEmployee writes the given status to the Employee row and to the held object.
TEST_F(EmployeeEdit, IdleEmployeeWritesOnlyTheStatus) {
    employee->IdleEmployee(1);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT EmployeeStatus FROM Employee")).toInt(), 1);
    EXPECT_EQ(employee->EmployeeStatus(), 1);
}

// Before LoadPersonalCalendar the list is empty and marked not loaded. Afterwards it holds 731
// days in date order, keyed by day-month-year text. A NULL TimeHome becomes a null QString, and
// the reason ' flu ' is trimmed to "flu".
TEST_F(EmployeeEdit, PersonalCalendarLoadsEveryDayInDateOrder) {
    EXPECT_FALSE(employee->CalendarLoaded());
    EXPECT_EQ(employee->CalendarPersonals().Count(), 0);
    db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = '08:01', TimeHome = NULL, "
                                "PersonalCalendarStatus = 3, PersonalCalendarReason = ' flu ' "
                                "WHERE PersonalCalendarDate = '2004-02-29'"));
    employee->LoadPersonalCalendar();
    EXPECT_TRUE(employee->CalendarLoaded());
    auto& days = employee->CalendarPersonals();
    // 2004 is a leap year, so 366 + 365 = 731.
    ASSERT_EQ(days.Count(), 731);
    EXPECT_EQ(days.Item(1)->PersonalCalendarDate(), QStringLiteral("01-01-2004"));
    EXPECT_EQ(days.Item(731)->PersonalCalendarDate(), QStringLiteral("31-12-2005"));
    const auto leap = days.Item(QStringLiteral("29-02-2004"));
    ASSERT_NE(leap, nullptr);
    EXPECT_EQ(leap->TimeCome(), QStringLiteral("08:01"));
    EXPECT_EQ(leap->TimeHome(), QString());
    EXPECT_EQ(leap->PersonalCalendarStatus(), 3);
    EXPECT_EQ(leap->PersonalCalendarReason(), QStringLiteral("flu"));
    EXPECT_EQ(leap->EmployeeCode(), QStringLiteral("E1"));
    EXPECT_EQ(leap->ShiftCode(), QStringLiteral("S1"));
    EXPECT_GT(leap->PersonalCalendarId(), 0);
}

// LoadPersonalCalendarPeriod builds a separate list of one employee's days, with both end dates
// included. From 30 Dec 2004 to 2 Jan 2005 that is four days in date order. E2's rows on S2 are
// left out, and E1's own list stays empty.
TEST_F(EmployeeEdit, PeriodLoadReadsOnlyThatEmployeesDaysOfThePeriod) {
    AddEmployee(admin, QStringLiteral("E2"), QStringLiteral("S2"));
    db().Execute(
        QStringLiteral("UPDATE PersonalCalendar SET TimeCome = '07:59', PersonalCalendarReason = 'late' "
                       "WHERE EmployeeCode = 'E1' AND PersonalCalendarDate = '2004-12-31'"));
    const CalendarPersonals days =
        LoadPersonalCalendarPeriod(QStringLiteral("E1"), QDate(2004, 12, 30), QDate(2005, 1, 2));
    ASSERT_EQ(days.Count(), 4);
    const QStringList order{QStringLiteral("30-12-2004"), QStringLiteral("31-12-2004"),
                            QStringLiteral("01-01-2005"), QStringLiteral("02-01-2005")};
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(days.Item(i + 1)->PersonalCalendarDate(), order[i]);
        EXPECT_EQ(days.Item(i + 1)->EmployeeCode(), QStringLiteral("E1"));
        EXPECT_EQ(days.Item(i + 1)->ShiftCode(), QStringLiteral("S1"));
    }
    EXPECT_EQ(days.Item(QStringLiteral("31-12-2004"))->TimeCome(), QStringLiteral("07:59"));
    EXPECT_EQ(days.Item(QStringLiteral("31-12-2004"))->PersonalCalendarReason(), QStringLiteral("late"));
    // The employee's own list is not touched.
    EXPECT_FALSE(employee->CalendarLoaded());
    EXPECT_EQ(employee->CalendarPersonals().Count(), 0);

    // The code as the database compares it; one day; no day; a whole year.
    EXPECT_EQ(
        LoadPersonalCalendarPeriod(QStringLiteral(" e1 "), QDate(2004, 12, 30), QDate(2005, 1, 2)).Count(),
        4);
    EXPECT_EQ(
        LoadPersonalCalendarPeriod(QStringLiteral("E2"), QDate(2004, 2, 29), QDate(2004, 2, 29)).Count(), 1);
    // A start date after the end date gives an empty list rather than an error, and an unknown
    // code also gives none.
    EXPECT_EQ(
        LoadPersonalCalendarPeriod(QStringLiteral("E1"), QDate(2005, 1, 2), QDate(2004, 12, 30)).Count(), 0);
    EXPECT_EQ(
        LoadPersonalCalendarPeriod(QStringLiteral("E9"), QDate(2004, 1, 1), QDate(2005, 12, 31)).Count(), 0);
    // 2004 has 366 days, so a full-year period returns that many for E2.
    EXPECT_EQ(
        LoadPersonalCalendarPeriod(QStringLiteral("E2"), QDate(2004, 1, 1), QDate(2004, 12, 31)).Count(),
        366);
    // An invalid QDate at either end throws DatabaseError instead of returning an empty list.
    EXPECT_THROW(LoadPersonalCalendarPeriod(QStringLiteral("E1"), QDate(), QDate(2005, 1, 2)), DatabaseError);
    EXPECT_THROW(LoadPersonalCalendarPeriod(QStringLiteral("E1"), QDate(2004, 1, 1), QDate()), DatabaseError);
}

// Each loaded day holds its own row's values, however many different texts the rows hold, and a
// day kept by a caller stays whole after the list is loaded again.
TEST_F(EmployeeEdit, LoadedDaysHoldTheirOwnRowsValues) {
    // Each row gets values derived from its id, so neighbouring rows differ. For id 61: TimeCome
    // is '13:01' (61 % 24, 61 % 60), and TimeHome is '13:07' (12 + 61 % 12, 427 % 60). The reason
    // is the long padded text (61 % 3 = 1), and the status is 0 (61 % 5 − 1).
    db().Execute(QStringLiteral(
        "UPDATE PersonalCalendar SET TimeCome = printf('%02d:%02d', PersonalCalendarId % 24, "
        "PersonalCalendarId % 60), TimeHome = printf('%02d:%02d', 12 + PersonalCalendarId % 12, "
        "(PersonalCalendarId * 7) % 60), PersonalCalendarReason = CASE "
        "WHEN PersonalCalendarId % 3 = 0 THEN 'r' || PersonalCalendarId "
        "WHEN PersonalCalendarId % 3 = 1 THEN ' a reason that is rather long ' "
        "ELSE NULL END, PersonalCalendarStatus = PersonalCalendarId % 5 - 1"));
    employee->LoadPersonalCalendar();
    const auto& days = employee->CalendarPersonals();
    ASSERT_EQ(days.Count(), 731);
    Recordset rs = db().Query(QStringLiteral("SELECT * FROM PersonalCalendar WHERE EmployeeCode = 'E1' "
                                             "ORDER BY PersonalCalendarDate"));
    int position = 0;
    // The loop walks the rows in the same date order, comparing the list's day at each position.
    // It also checks that looking a day up by its date key returns that same object.
    while (rs.Next()) {
        const auto day = days.Item(++position);
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->PersonalCalendarId(), rs.Int(QStringLiteral("PersonalCalendarId")));
        EXPECT_EQ(day->PersonalCalendarDate(), rs.DateText(QStringLiteral("PersonalCalendarDate")));
        EXPECT_EQ(day->TimeCome(), rs.Text(QStringLiteral("TimeCome")));
        EXPECT_EQ(day->TimeHome(), rs.Text(QStringLiteral("TimeHome")));
        EXPECT_EQ(day->PersonalCalendarReason(), rs.Text(QStringLiteral("PersonalCalendarReason")));
        EXPECT_EQ(day->PersonalCalendarStatus(), rs.Int(QStringLiteral("PersonalCalendarStatus")));
        EXPECT_EQ(days.Item(day->PersonalCalendarDate()), day);
    }
    EXPECT_EQ(position, 731);
    // The reload replaces the list's objects, but a day the caller still holds keeps its own date
    // and times.
    const auto kept = days.Item(QStringLiteral("29-02-2004"));
    const QString timeCome = kept->TimeCome();
    employee->LoadPersonalCalendar();
    EXPECT_NE(employee->CalendarPersonals().Item(QStringLiteral("29-02-2004")), kept);
    EXPECT_EQ(kept->TimeCome(), timeCome);
    EXPECT_EQ(kept->PersonalCalendarDate(), QStringLiteral("29-02-2004"));
}

// The old days are released before the new ones are read: a read that fails leaves no stale
// days behind, and the list counts as loaded.
TEST_F(EmployeeEdit, AFailedLoadLeavesNoOldDaysBehind) {
    employee->LoadPersonalCalendar();
    ASSERT_EQ(employee->CalendarPersonals().Count(), 731);
    // Closing the connection makes the next load's read fail.
    db().Close();
    EXPECT_THROW(employee->LoadPersonalCalendar(), DatabaseError);
    EXPECT_TRUE(employee->CalendarLoaded());
    EXPECT_EQ(employee->CalendarPersonals().Count(), 0);
}

// EditPersonalCalendar moves the row to 3 May 2004, whose own row was deleted first so that no
// other row holds that date. It writes the status, shift and reason, while TimeCome and TimeHome
// stay. The list still files the day under its old key "05-03-2004".
TEST_F(EmployeeEdit, DayEditMovesTheRowAndKeepsTimes) {
    db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = '08:00', TimeHome = '17:00' "
                                "WHERE PersonalCalendarDate = '2004-03-05'"));
    db().Execute(QStringLiteral("DELETE FROM PersonalCalendar WHERE PersonalCalendarDate = '2004-05-03'"));
    employee->LoadPersonalCalendar();
    auto day = employee->CalendarPersonals().Item(QStringLiteral("05-03-2004"));
    day->EditPersonalCalendar(QStringLiteral("03-05-2004"), 2, QStringLiteral("E1"), QStringLiteral("S3"),
                              QStringLiteral("doctor's note"));
    Recordset rs = db().Query(QStringLiteral("SELECT * FROM PersonalCalendar WHERE PersonalCalendarId = ?"),
                              {day->PersonalCalendarId()});
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(rs.DateText(QStringLiteral("PersonalCalendarDate")), QStringLiteral("03-05-2004"));
    EXPECT_EQ(rs.Text(QStringLiteral("TimeCome")), QStringLiteral("08:00"));
    EXPECT_EQ(rs.Text(QStringLiteral("PersonalCalendarReason")), QStringLiteral("doctor's note"));
    EXPECT_EQ(rs.Int(QStringLiteral("PersonalCalendarStatus")), 2);
    EXPECT_EQ(day->PersonalCalendarDate(), QStringLiteral("03-05-2004"));
    EXPECT_EQ(day->TimeHome(), QStringLiteral("17:00"));
    EXPECT_EQ(employee->CalendarPersonals().Item(QStringLiteral("05-03-2004")), day);
}

TEST_F(EmployeeEdit, AddedDayTakesItsIdFromTheInsertAndDeleteRemovesIt) {
    employee->LoadPersonalCalendar();
    db().Execute(QStringLiteral("DELETE FROM PersonalCalendar WHERE PersonalCalendarDate = '2004-07-04'"));
    // Removing the list entry as well frees the key. The added day then goes to the end of the
    // list.
    employee->CalendarPersonals().Remove(QStringLiteral("04-07-2004"));
    // The new day takes its id from the insert and appears as the last item of the list, with
    // status -1 and shift S5.
    employee->AddPersonalCalendar(QStringLiteral("04-07-2004"), -1, QStringLiteral("S5"));
    auto& days = employee->CalendarPersonals();
    const auto added = days.Item(days.Count());
    EXPECT_EQ(added->PersonalCalendarDate(), QStringLiteral("04-07-2004"));
    const qint64 rowId = db().Scalar(QStringLiteral("SELECT PersonalCalendarId FROM PersonalCalendar WHERE "
                                                    "PersonalCalendarDate = '2004-07-04'"))
                             .toLongLong();
    EXPECT_EQ(added->PersonalCalendarId(), rowId);
    EXPECT_EQ(added->ShiftCode(), QStringLiteral("S5"));
    EXPECT_EQ(added->PersonalCalendarStatus(), -1);
    // A day already present is refused without writing.
    EXPECT_THROW(employee->AddPersonalCalendar(QStringLiteral("04-07-2004"), 0, QStringLiteral("S5")), DatabaseError);
    EXPECT_EQ(PersonalRows(QStringLiteral("E1"), 2004), 366);

    // The delete finds the row by its id given as text, and also removes the day's key from the
    // list.
    employee->DeletePersonalCalendar(QString::number(rowId), QStringLiteral("04-07-2004"));
    EXPECT_EQ(PersonalRows(QStringLiteral("E1"), 2004), 365);
    EXPECT_EQ(days.Item(QStringLiteral("04-07-2004")), nullptr);
    // "1 OR 1=1" is not a number, so the call throws. The unchanged count of 365 shows that no row
    // was deleted.
    EXPECT_THROW(employee->DeletePersonalCalendar(QStringLiteral("1 OR 1=1"), QStringLiteral("01-01-2004")),
                 DatabaseError);
    EXPECT_EQ(PersonalRows(QStringLiteral("E1"), 2004), 365);
}

// EditPicture copies the photo into the employee picture folder under the code "E1" and stores its
// length of 250000. If that copy is later removed, a missing source file gives one prompt and
// writes the stored photo out again. LoadEmployee writes a file only for an employee with a stored
// length.
TEST_F(EmployeeEdit, PhotoIsStoredWrittenAndLoadedOnlyWithALength) {
    const QByteArray photo(250000, 'p');
    employee->EditPicture(WriteFile(QStringLiteral("photo.bmp"), photo));
    EXPECT_EQ(employee->EmployeePictureLength(), 250000);
    EXPECT_EQ(employee->EmployeePicture(), PictureFilePath(PictureKind::Employee, QStringLiteral("E1")));
    EXPECT_EQ(ReadFile(employee->EmployeePicture()), photo);
    QFile::remove(employee->EmployeePicture());

    // A missing file keeps the stored photo and writes it again.
    employee->EditPicture(FolderFile(QStringLiteral("missing.bmp")));
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(ReadFile(employee->EmployeePicture()), photo);

    // E2 has no photo stored, so after LoadEmployee its picture path is empty and no file is made
    // for it.
    AddEmployee(admin, QStringLiteral("E2"));
    QFile::remove(employee->EmployeePicture());
    admin.LoadEmployee();
    EXPECT_EQ(ReadFile(admin.Employees().Item(QStringLiteral("E1"))->EmployeePicture()), photo);
    EXPECT_EQ(admin.Employees().Item(QStringLiteral("E2"))->EmployeePicture(), QString());
    EXPECT_FALSE(QFile::exists(PictureFilePath(PictureKind::Employee, QStringLiteral("E2"))));
}

// A status and an employee both named "X1" keep their pictures in different folders, so neither
// file replaces the other, and each keeps its own bytes.
TEST_F(AdminTest, PictureFilesOfStatusesAndEmployeesLiveInSeparateFolders) {
    Admin admin;
    admin.AddStatusWork(QStringLiteral("X1"), WriteFile(QStringLiteral("i.ico"), "icon"),
                        WriteFile(QStringLiteral("j.ico"), "icon"));
    AddEmployee(admin, QStringLiteral("X1"));
    admin.Employees().Item(1)->EditPicture(WriteFile(QStringLiteral("k.bmp"), "face"));
    const QString statusFile = admin.StatusWorks().Item(1)->StatusPicture();
    const QString photoFile = admin.Employees().Item(1)->EmployeePicture();
    EXPECT_NE(QFileInfo(statusFile).absolutePath(), QFileInfo(photoFile).absolutePath());
    EXPECT_EQ(ReadFile(statusFile), QByteArray("icon"));
    EXPECT_EQ(ReadFile(photoFile), QByteArray("face"));
}

} // namespace
