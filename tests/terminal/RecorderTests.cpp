/*
 * Runs the attendance recorder directly against the fixture's database, a scripted fingerprint
 * matcher and a recorded prompt, and checks each PunchResult field and every row the punch writes.
 * A test sets the fixture clock with SetNow and adds calendar rows with AddDay, then punches by
 * finger through RecordFingerAttendance or by code and password through RecordWithPassword. The
 * punch then passes identification, the day gates and the function key. Only after that are
 * PersonalLog, PersonalCalendar, BreakTime and AttendanceLog written. Without SetNow the clock
 * reads 15 March 2004 at 08:00, as the log row of the no-calendar-day test shows.
 */
#include "AdminAttendance.h"
#include "AttendanceRecorder.h"
#include "LockHolder.h"
#include "TerminalFixture.h"

#include <functional>
#include <gmock/gmock.h>

namespace brevola::test {
namespace {

// Finger's defaults are seed 11, key 0 and ID "7". The fixture's employee E001, "Public, Q John",
// answers to ID 7 and stores the template of seed 11, so Finger() alone is a matching arrival.
class RecorderTest : public TerminalTest {
protected:
    PunchResult Finger(std::uint8_t seed = 11, int key = 0, const QString& id = QStringLiteral("7")) {
        return recorder.RecordFingerAttendance(FakeFingerprint::Template(seed), id, key);
    }
    qint64 LogRows() { return Count(QStringLiteral("PersonalLog")); }

    // Declared before recorder, so it is built first and already exists when the recorder is given
    // its address.
    Admin_Attendance cache;
    // The second argument comes back as the title of the password punch's login-failure box.
    AttendanceRecorder recorder{&cache, QStringLiteral("Acme Works")};
};

// ---- day gates

struct GateCase {
    const char* name;
    QDate date;
    int status;
    const char* holiday;
    const char* reason;
    const char* message; // "" = recorded with the arrival message
};

class DayGates : public RecorderTest, public ::testing::WithParamInterface<GateCase> {};

// Each case punches at 07:55, so a recorded arrival reads 07:55 both in the message and in
// TimeCome. A refusal writes nothing and keeps the typed ID.
TEST_P(DayGates, FingerPunch) {
    const GateCase& c = GetParam();
    AddDay(c.date, QStringLiteral("E001"), c.status, QString::fromUtf8(c.holiday),
           QString::fromUtf8(c.reason));
    SetNow(c.date, QTime(7, 55));
    const PunchResult r = Finger();
    EXPECT_EQ(r.EmpName, QStringLiteral("Public, Q John"));
    if (QString::fromUtf8(c.message).isEmpty()) {
        EXPECT_EQ(r.Message, QStringLiteral("Attendance For Coming Time at 07:55"));
        EXPECT_TRUE(r.Recorded);
        EXPECT_TRUE(r.ClearId);
        EXPECT_EQ(r.Sound, PunchSound::Success);
        EXPECT_EQ(DayValue(c.date, QStringLiteral("TimeCome")), QStringLiteral("07:55"));
        EXPECT_EQ(LogRows(), 1);
    } else {
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
        EXPECT_FALSE(r.Recorded);
        EXPECT_FALSE(r.ClearId);
        EXPECT_EQ(r.Sound, PunchSound::None); // refusals of the finger punch are silent
        EXPECT_EQ(DayValue(c.date, QStringLiteral("TimeCome")), QString());
        EXPECT_EQ(LogRows(), 0);
    }
}

// 15 March 2004 is a Monday, 13 and 14 March are Saturday and Sunday, and 16 March is a Tuesday
// used as the holiday. Status -1 lets a weekend or holiday day record. Status 2 wins over the
// holiday, and status 9 has no description, which leaves two spaces before the reason.
INSTANTIATE_TEST_SUITE_P(
    Terminal, DayGates,
    ::testing::Values(GateCase{"OrdinaryMonday", QDate(2004, 3, 15), 0, "", "", ""},
                      GateCase{"ExcusedByStatus", QDate(2004, 3, 15), 2, "", "flu",
                               "You can not do Attendance due to : Sick (flu)"},
                      GateCase{"StatusWithoutRow", QDate(2004, 3, 15), 9, "", "x",
                               "You can not do Attendance due to :  (x)"},
                      GateCase{"Saturday", QDate(2004, 3, 13), 0, "", "",
                               "You can not do Attendance due to today is non working day"},
                      GateCase{"Holiday", QDate(2004, 3, 16), 0, "Founders Day", "",
                               "You can not do Attendance due to today is holiday (Founders Day)."},
                      GateCase{"WorkOnHolidaySunday", QDate(2004, 3, 14), -1, "Feast", "", ""},
                      GateCase{"WorkOnSaturday", QDate(2004, 3, 13), -1, "", "", ""},
                      GateCase{"ExcusedOnHoliday", QDate(2004, 3, 16), 2, "Feast", "leave",
                               "You can not do Attendance due to : Sick (leave)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero in the non-working list does not stop the Sunday of 14 March from being refused.
TEST_F(RecorderTest, NonWorkingListWithZeroStillMeansSundayAndSaturday) {
    SetNonWorkingDayList(QStringLiteral(",0,1,7,"));
    AddDay(QDate(2004, 3, 14));
    SetNow(QDate(2004, 3, 14), QTime(9, 0));
    EXPECT_EQ(Finger().Message, QStringLiteral("You can not do Attendance due to today is non working day"));
}

// A day the administration program has not made yet: the clock record is kept (so the day's
// times can be rebuilt later), and the employee hears the failure tones and reads why.
TEST_F(RecorderTest, WithoutDayRowOnlyTheClockRecordIsKeptAndTheTonesWarn) {
    // Key 1 with no day row still writes the log row with FunctionKey 1 and FlagAbsence "Device".
    // It adds no BreakTime row and clears the ID, but Recorded stays false.
    const PunchResult r = Finger(11, 1);
    EXPECT_EQ(r.EmpName, QStringLiteral("Public, Q John"));
    EXPECT_EQ(r.Message, QStringLiteral("The punch was kept, but today is missing from the calendar"));
    EXPECT_EQ(r.Sound, PunchSound::Failure);
    EXPECT_FALSE(r.Recorded);
    EXPECT_TRUE(r.ClearId);
    ASSERT_EQ(LogRows(), 1);
    Recordset log = db().Query(QStringLiteral("SELECT * FROM PersonalLog"));
    ASSERT_TRUE(log.Next());
    EXPECT_EQ(log.Text(QStringLiteral("EmployeeCode")), QStringLiteral("E001"));
    EXPECT_EQ(log.DateText(QStringLiteral("DateLog")), QStringLiteral("15-03-2004"));
    EXPECT_EQ(log.Text(QStringLiteral("TimeLog")), QStringLiteral("08:00"));
    EXPECT_EQ(log.Int(QStringLiteral("FunctionKey")), 1);
    EXPECT_EQ(log.Text(QStringLiteral("FlagAbsence")), QStringLiteral("Device"));
    EXPECT_EQ(Count(QStringLiteral("BreakTime")), 0);
}

// The administration program writing at the moment of the punch: the punch waits for it and
// records, for both ways of punching.
TEST_F(RecorderTest, PunchWaitsForAnotherProgramsWriteAndRecords) {
    // The same day serves both cases. The finger punch takes the arrival at 08:00, so the password
    // punch that follows with key 0 becomes the departure.
    AddDay(QDate(2004, 3, 15));
    struct Case {
        const char* name;
        std::function<PunchResult()> punch;
        const char* message;
    };
    const std::vector<Case> cases{
        {"finger", [this] { return Finger(); }, "Attendance For Coming Time at 08:00"},
        {"password",
         [this] { return recorder.RecordWithPassword(QStringLiteral("E001"), QStringLiteral("secret"), 0); },
         "Attendance For Going Home at 08:00"}};
    // The holder keeps the database locked for 400 ms. The punch returning recorded shows it
    // waited out the lock instead of failing, and Join reports that the holder finished.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockHolder other(FolderFile(QStringLiteral("ZelkoTA.mdb")), std::chrono::milliseconds(400),
                         QStringLiteral("admin"));
        const PunchResult r = c.punch();
        EXPECT_TRUE(other.Join());
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
        EXPECT_TRUE(r.Recorded);
        EXPECT_EQ(r.Sound, PunchSound::Success);
    }
    EXPECT_EQ(LogRows(), 2);
    EXPECT_EQ(Count(QStringLiteral("AttendanceLog")), 2);
}

// Another program holding the database longer than the punch waits (a year backed up or
// restored): the punch is refused in words the employee can act on, nothing of it is written,
// the connection keeps its own wait, and the same punch lands once the other program is done.
TEST_F(RecorderTest, PunchRefusedWhileTheDatabaseIsBusyLandsWhenPunchedAgain) {
    const QDate day(2004, 3, 15);
    AddDay(day);
    // A 300 ms busy wait against a lock held for a minute makes the punch give up while the other
    // program still holds the file.
    db().SetBusyWait(300);
    struct Case {
        const char* name;
        std::function<PunchResult()> punch;
        std::size_t matches; // the finger is matched once, however often the write is tried
    };
    const std::vector<Case> cases{
        {"finger", [this] { return Finger(); }, 1},
        {"password",
         [this] { return recorder.RecordWithPassword(QStringLiteral("E001"), QStringLiteral("secret"), 0); },
         0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty day, so the punch after the lock is released is an
        // arrival again.
        db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = NULL"));
        db().Execute(QStringLiteral("DELETE FROM PersonalLog"));
        LockHolder other(FolderFile(QStringLiteral("ZelkoTA.mdb")), std::chrono::minutes(1),
                         QStringLiteral("admin"));
        fingerprint.matchLevels.clear();
        const PunchResult refused = c.punch();
        // The finger is matched once before the failed write, and the password case never reaches
        // the matcher.
        EXPECT_EQ(fingerprint.matchLevels.size(), c.matches);
        EXPECT_EQ(refused.Message,
                  QStringLiteral("The attendance was not recorded: the database is busy with "
                                 "other work. Please punch again."));
        EXPECT_EQ(refused.Sound, PunchSound::Failure);
        EXPECT_FALSE(refused.Recorded);
        EXPECT_FALSE(refused.HoldFinger); // the finger still on the reader punches again
        other.Release();
        EXPECT_TRUE(other.Join());
        // The connection still waits 300 ms afterwards, so the refused punch left the busy wait as
        // it was.
        EXPECT_EQ(db().Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 300);
        EXPECT_EQ(DayValue(day, QStringLiteral("TimeCome")), QString());
        EXPECT_EQ(LogRows(), 0);

        const PunchResult again = c.punch();
        EXPECT_EQ(again.Message, QStringLiteral("Attendance For Coming Time at 08:00"));
        EXPECT_TRUE(again.Recorded);
        EXPECT_EQ(LogRows(), 1);
    }
}

// Only another program's lock is told as a busy database; any other failure keeps its number.
TEST_F(RecorderTest, OnlyALockIsToldAsABusyDatabase) {
    // The first three numbers are told as a busy database. Any other number, DbErrors::InUse among
    // them, shows as "database error N (text)".
    struct Case {
        int number;
        const char* message;
    };
    for (const Case& c :
         {Case{5, "the database is busy with other work. Please punch again."},
          Case{6, "the database is busy with other work. Please punch again."},
          Case{261, "the database is busy with other work. Please punch again."},
          Case{13, "database error 13 (full)"}, Case{DbErrors::InUse, "database error -1008 (full)"}}) {
        EXPECT_EQ(AttendanceRecorder::NotRecordedText(DatabaseError(c.number, QStringLiteral("full"))),
                  QStringLiteral("The attendance was not recorded: ") + QString::fromLatin1(c.message))
            << c.number;
    }
}

// ---- keys

TEST_F(RecorderTest, ArrivalIsLateOnlyAfterTheShiftBegin) {
    // Lateness counts whole minutes past the shift's 08:00: 08:00:59 is on time and 08:01 is late.
    // 00:05 is early, so it is not marked late.
    struct Case {
        QTime time;
        QString message;
    };
    const std::vector<Case> cases{
        {QTime(8, 0), QStringLiteral("Attendance For Coming Time at 08:00")},
        {QTime(8, 0, 59), QStringLiteral("Attendance For Coming Time at 08:00")},
        {QTime(8, 1), QStringLiteral("Attendance For Coming Time at 08:01  (Late - Shift Come = 08:00)")},
        {QTime(0, 5), QStringLiteral("Attendance For Coming Time at 00:05")},
        {QTime(23, 59), QStringLiteral("Attendance For Coming Time at 23:59  (Late - Shift Come = 08:00)")},
    };
    // The calendar is rebuilt on each pass, so every punch is the day's first, an arrival.
    for (const Case& c : cases) {
        db().Execute(QStringLiteral("DELETE FROM PersonalCalendar"));
        AddDay(QDate(2004, 3, 15));
        SetNow(QDate(2004, 3, 15), c.time);
        const PunchResult r = Finger();
        EXPECT_EQ(r.Message, c.message) << c.time.toString().toStdString();
        // The prefix "Attendance For Coming Time at " is 30 characters long. So mid(30, 5) takes
        // the HH:MM, for example "08:01", which must equal TimeCome.
        EXPECT_EQ(DayValue(QDate(2004, 3, 15), QStringLiteral("TimeCome")), c.message.mid(30, 5));
    }
}

// With key 0 the first punch fills TimeCome, and every later one writes TimeHome. 17:30 replaces
// 17:05, while TimeCome keeps 08:00 and each punch adds a log row.
TEST_F(RecorderTest, LaterKeyZeroPunchesSetAndOverwriteTheDeparture) {
    const QDate day(2004, 3, 15);
    AddDay(day);
    SetNow(day, QTime(8, 0));
    EXPECT_EQ(Finger().Message, QStringLiteral("Attendance For Coming Time at 08:00"));
    SetNow(day, QTime(17, 5));
    EXPECT_EQ(Finger().Message, QStringLiteral("Attendance For Going Home at 17:05"));
    EXPECT_EQ(DayValue(day, QStringLiteral("TimeHome")), QStringLiteral("17:05"));
    SetNow(day, QTime(17, 30));
    EXPECT_EQ(Finger().Message, QStringLiteral("Attendance For Going Home at 17:30"));
    EXPECT_EQ(DayValue(day, QStringLiteral("TimeCome")), QStringLiteral("08:00"));
    EXPECT_EQ(DayValue(day, QStringLiteral("TimeHome")), QStringLiteral("17:30"));
    EXPECT_EQ(LogRows(), 3);
}

// Key 8 records as an arrival, and the log row stores its key as 0.
TEST_F(RecorderTest, ResetKeyCountsAsKeyZero) {
    AddDay(QDate(2004, 3, 15));
    EXPECT_EQ(Finger(11, 8).Message, QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT FunctionKey FROM PersonalLog")).toInt(), 0);
}

// Key 1 fills BreakOut only while it is empty. A second key 1 at 12:10 still reports 12:10 but
// leaves 12:00 stored, key 2 fills BreakIn, one BreakTime row holds both, and TimeCome is never
// touched.
TEST_F(RecorderTest, LunchKeysFillTheirColumnOnce) {
    const QDate day(2004, 3, 15);
    AddDay(day);
    const auto breakValue = [this](const char* column) {
        return db()
            .Scalar(
                QStringLiteral("SELECT IFNULL(%1, '<null>') FROM BreakTime").arg(QString::fromLatin1(column)))
            .toString();
    };
    SetNow(day, QTime(12, 0));
    PunchResult r = Finger(11, 1);
    EXPECT_EQ(r.Message, QStringLiteral("Have A Nice Lunch at 12:00"));
    EXPECT_EQ(r.Sound, PunchSound::Success);
    EXPECT_EQ(breakValue("BreakOut"), QStringLiteral("12:00"));
    EXPECT_EQ(breakValue("BreakIn"), QStringLiteral("<null>"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT BreakDate FROM BreakTime")).toString(),
              QStringLiteral("2004-03-15"));

    SetNow(day, QTime(12, 10));
    r = Finger(11, 1);
    EXPECT_EQ(r.Message, QStringLiteral("Have A Nice Lunch at 12:10"));
    EXPECT_EQ(r.Sound, PunchSound::Success);
    EXPECT_EQ(breakValue("BreakOut"), QStringLiteral("12:00"));

    SetNow(day, QTime(12, 45));
    EXPECT_EQ(Finger(11, 2).Message, QStringLiteral("Welcome - After Lunch at 12:45"));
    EXPECT_EQ(breakValue("BreakIn"), QStringLiteral("12:45"));
    EXPECT_EQ(Count(QStringLiteral("BreakTime")), 1);
    EXPECT_EQ(LogRows(), 3);
    EXPECT_EQ(DayValue(day, QStringLiteral("TimeCome")), QString());
}

// A BreakOut of one space is taken as empty and gets 08:00. A BreakIn of empty text is not
// replaced, even by the key 2 punch at the same 08:00.
TEST_F(RecorderTest, LunchColumnHoldingASpaceIsFilledButAnEmptyTextStays) {
    const QDate day(2004, 3, 15);
    AddDay(day);
    const qint64 id =
        db().Scalar(QStringLiteral("SELECT PersonalCalendarId FROM PersonalCalendar")).toLongLong();
    db().Execute(QStringLiteral("INSERT INTO BreakTime (PersonalCalendarId, BreakDate, BreakOut, BreakIn) "
                                "VALUES (?, '2004-03-15', ' ', '')"),
                 {id});
    Finger(11, 1);
    Finger(11, 2);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT BreakOut FROM BreakTime")).toString(),
              QStringLiteral("08:00"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT BreakIn FROM BreakTime")).toString(), QString());
}

// Key 2 with no break row yet adds one whose BreakOut is NULL.
TEST_F(RecorderTest, KeyTwoWithoutKeyOneAddsARowWithBreakInOnly) {
    AddDay(QDate(2004, 3, 15));
    Finger(11, 2);
    EXPECT_TRUE(db().Scalar(QStringLiteral("SELECT BreakOut FROM BreakTime")).isNull());
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT BreakIn FROM BreakTime")).toString(),
              QStringLiteral("08:00"));
}

// Key 5 shows the Description set here, and key 6, whose row is deleted, shows "not defined". Key
// 3 shows an empty description. None of these keys touches the calendar or BreakTime.
TEST_F(RecorderTest, OtherKeysWriteOnlyTheLogRow) {
    db().Execute(QStringLiteral(
        "UPDATE FunctionKey SET Description = 'Meeting', FunctionKeyStatus = 1 WHERE FunctionKey = 5"));
    db().Execute(QStringLiteral("DELETE FROM FunctionKey WHERE FunctionKey = 6"));
    AddDay(QDate(2004, 3, 15));
    struct Case {
        int key;
        QString message;
    };
    for (const Case& c : {Case{5, QStringLiteral("Attendance for Meeting at 08:00")},
                          Case{6, QStringLiteral("Attendance for not defined at 08:00")},
                          Case{3, QStringLiteral("Attendance for  at 08:00")}}) {
        const PunchResult r = Finger(11, c.key);
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(r.Sound, PunchSound::Success);
        EXPECT_EQ(
            db().Scalar(QStringLiteral("SELECT FunctionKey FROM PersonalLog ORDER BY rowid DESC LIMIT 1"))
                .toInt(),
            c.key);
    }
    EXPECT_EQ(DayValue(QDate(2004, 3, 15), QStringLiteral("TimeCome")), QString());
    EXPECT_EQ(Count(QStringLiteral("BreakTime")), 0);
}

struct NightCase {
    const char* name;
    QDate today;
};

class NightShift : public RecorderTest, public ::testing::WithParamInterface<NightCase> {};

// A key 9 punch at 00:20 writes yesterday's TimeHome, while the log row keeps today's date. The
// empty non-working list lets 1 January 2005, a Saturday, pass the gates.
TEST_P(NightShift, KeyNineSetsYesterdaysDeparture) {
    const QDate today = GetParam().today;
    const QDate yesterday = today.addDays(-1);
    SetNonWorkingDayList(QStringLiteral(",")); // every weekday works here
    AddDay(yesterday);
    AddDay(today);
    SetNow(today, QTime(0, 20));
    const PunchResult r = Finger(11, 9);
    EXPECT_EQ(r.Message, QStringLiteral("Attendance For Going Home (Over Night) at 00:20"));
    EXPECT_EQ(r.Sound, PunchSound::Success);
    EXPECT_EQ(DayValue(yesterday, QStringLiteral("TimeHome")), QStringLiteral("00:20"));
    EXPECT_EQ(DayValue(today, QStringLiteral("TimeHome")), QString());
    Recordset log =
        db().Query(QStringLiteral("SELECT DateLog, TimeLog, FunctionKey, FlagAbsence FROM PersonalLog"));
    ASSERT_TRUE(log.Next());
    EXPECT_EQ(log.Date(QStringLiteral("DateLog")), today);
    EXPECT_EQ(log.Text(QStringLiteral("TimeLog")), QStringLiteral("00:20"));
    EXPECT_EQ(log.Int(QStringLiteral("FunctionKey")), 9);
    EXPECT_EQ(log.Text(QStringLiteral("FlagAbsence")), QStringLiteral("Device"));
}

// Each date's previous day crosses a boundary: 31 March, 31 December, the leap day 29 February
// 2004 and 28 February 2005.
INSTANTIATE_TEST_SUITE_P(Terminal, NightShift,
                         ::testing::Values(NightCase{"MonthEnd", QDate(2004, 4, 1)},
                                           NightCase{"YearEnd", QDate(2005, 1, 1)},
                                           NightCase{"LeapDay", QDate(2004, 3, 1)},
                                           NightCase{"NoLeapDay", QDate(2005, 3, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no row for yesterday, key 9 still logs the punch and counts as recorded, but it shows no
// message and sounds no tone.
TEST_F(RecorderTest, KeyNineWithoutYesterdaysRowWritesOnlyTheLogRowSilently) {
    AddDay(QDate(2004, 3, 15));
    const PunchResult r = Finger(11, 9);
    EXPECT_EQ(r.Message, QString());
    EXPECT_EQ(r.Sound, PunchSound::None);
    EXPECT_TRUE(r.Recorded);
    EXPECT_EQ(LogRows(), 1);
}

// Friday's row exists, but the gates judge today, Saturday 13 March, so key 9 is refused and
// Friday's TimeHome stays empty.
TEST_F(RecorderTest, KeyNineIsRefusedByTodaysGates) {
    AddDay(QDate(2004, 3, 12));
    AddDay(QDate(2004, 3, 13)); // Saturday
    SetNow(QDate(2004, 3, 13), QTime(0, 30));
    EXPECT_EQ(Finger(11, 9).Message,
              QStringLiteral("You can not do Attendance due to today is non working day"));
    EXPECT_EQ(DayValue(QDate(2004, 3, 12), QStringLiteral("TimeHome")), QString());
}

// ---- identification

TEST_F(RecorderTest, SecondFingerIsMatchedOnlyWhenFlagged) {
    // Seed 14 is the employee's second finger. It is compared only when EmployeeSecondFinger is 1,
    // so before the update just one template reaches the matcher.
    AddDay(QDate(2004, 3, 15));
    PunchResult r = Finger(14);
    EXPECT_EQ(r.Message, QStringLiteral("Finger print does not match - Verification Fail"));
    EXPECT_EQ(r.EmpName, QStringLiteral("Employee Name not detected"));
    EXPECT_EQ(r.Sound, PunchSound::Failure);
    EXPECT_EQ(fingerprint.matchLevels.size(), 1u); // one stored template of the first finger

    db().Execute(QStringLiteral("UPDATE Employee SET EmployeeSecondFinger = 1"));
    r = Finger(14);
    EXPECT_TRUE(r.Recorded);
    EXPECT_EQ(r.Message, QStringLiteral("Attendance For Coming Time at 08:00"));
}

TEST_F(RecorderTest, IdentificationRefusals) {
    AddDay(QDate(2004, 3, 15));
    // E002 answers to ID 8 and has a template of seed 12 but no password.
    AddEmployee(QStringLiteral("E002"), 8, QString(), {TemplateText(12)}, 0);
    struct Case {
        QString id;
        std::uint8_t seed;
        QString message;
        QString name;
    };
    const std::vector<Case> cases{
        {QStringLiteral("99"), 11, QStringLiteral("There is no employee data in the Database"), QString()},
        {QStringLiteral("7"), 12, QStringLiteral("Finger print does not match - Verification Fail"),
         QStringLiteral("Employee Name not detected")},
        // An employee without a password is never identified by finger.
        {QStringLiteral("8"), 12, QStringLiteral("Finger print does not match - Verification Fail"),
         QStringLiteral("Employee Name not detected")},
        // A capture without minutiae matches nothing.
        {QStringLiteral("7"), 0, QStringLiteral("Finger print does not match - Verification Fail"),
         QStringLiteral("Employee Name not detected")},
    };
    // Every refusal sounds the failure tones, resumes polling and keeps the typed ID, and none of
    // them writes a row or opens a box.
    for (const Case& c : cases) {
        const PunchResult r = Finger(c.seed, 0, c.id);
        EXPECT_EQ(r.Message, c.message) << c.id.toStdString();
        EXPECT_EQ(r.EmpName, c.name);
        EXPECT_EQ(r.Sound, PunchSound::Failure);
        EXPECT_TRUE(r.ResumePolling);
        EXPECT_FALSE(r.ClearId);
    }
    EXPECT_EQ(LogRows(), 0);
    EXPECT_TRUE(prompt.messages.empty());
}

// Which captures hold the finger on the reader: those that wrote rows (it would write them again)
// and the one that asked for the ID (it would ask again). One that wrote nothing holds nothing, so
// the next finger laid, or the right one swapped in, counts at once.
TEST_F(RecorderTest, OnlyAFingerThatWroteRowsOrAskedForTheIdIsHeld) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::uint8_t seed;
        int key;
        QString id;
        bool held;
        qint64 logRows;
    };
    const QDate monday(2004, 3, 15);
    const QDate saturday(2004, 3, 13);
    const std::vector<Case> cases{
        {"arrival", [&] { AddDay(monday); }, 11, 0, QStringLiteral("7"), true, 1},
        {"going home without yesterday: the clock record only", [&] { AddDay(monday); }, 11, 9,
         QStringLiteral("7"), true, 1},
        {"no calendar day: the clock record kept", [] {}, 11, 0, QStringLiteral("7"), true, 1},
        {"no ID: the box asks for it", [&] { AddDay(monday); }, 11, 0, QString(), true, 0},
        {"an ID with a letter: the box says so", [&] { AddDay(monday); }, 11, 0, QStringLiteral("7a"), true,
         0},
        {"unknown ID", [&] { AddDay(monday); }, 11, 0, QStringLiteral("99"), false, 0},
        {"another finger", [&] { AddDay(monday); }, 12, 0, QStringLiteral("7"), false, 0},
        {"refused: non-working day",
         [&] {
             AddDay(saturday);
             SetNow(saturday, QTime(8, 0));
         },
         11, 0, QStringLiteral("7"), false, 0},
        {"refused: work status",
         [&] { AddDay(monday, QStringLiteral("E001"), 2, {}, QStringLiteral("flu")); }, 11, 0,
         QStringLiteral("7"), false, 0},
        {"abandoned: a failing write",
         [&] {
             AddDay(monday);
             db().Execute(QStringLiteral("CREATE TRIGGER NoLog BEFORE INSERT ON PersonalLog "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
         },
         11, 0, QStringLiteral("7"), false, 0},
        {"abandoned: no stored template can be read",
         [&] {
             AddDay(monday);
             db().Execute(QStringLiteral("UPDATE Employee SET minutiaeF1T1 = '1;2;300;'"));
         },
         11, 0, QStringLiteral("7"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty tables, no trigger, E001's seed-11 template, Monday 08:00
        // and no prompts. Only its arrange step differs.
        db().Execute(QStringLiteral("DROP TRIGGER IF EXISTS NoLog"));
        for (const char* table : {"PersonalLog", "BreakTime", "PersonalCalendar", "CalendarHoliday"}) {
            db().Execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        }
        db().Execute(QStringLiteral("UPDATE Employee SET minutiaeF1T1 = ?"), {TemplateText(11)});
        SetNow(monday, QTime(8, 0));
        prompt.Clear();
        c.arrange();
        // Cases that logged rows, and those that opened a box for the ID, hold the finger.
        // Refused, unmatched or abandoned punches hold nothing.
        const PunchResult r = Finger(c.seed, c.key, c.id);
        EXPECT_EQ(r.HoldFinger, c.held) << r.Message.toStdString();
        EXPECT_EQ(LogRows(), c.logRows);
    }
}

TEST_F(RecorderTest, TypedIdIsTrimmedAndCheckedAsDigits) {
    AddDay(QDate(2004, 3, 15));
    // Spaces around the ID are trimmed, so "  7 " records.
    EXPECT_TRUE(Finger(11, 0, QStringLiteral("  7 ")).Recorded);

    // An ID that is not all digits opens one box and does not resume polling, whether it holds a
    // space, a letter or a minus sign.
    for (const QString& id : {QStringLiteral("7 or 1=1"), QStringLiteral("1a"), QStringLiteral("-7")}) {
        prompt.Clear();
        const PunchResult r = Finger(11, 0, id);
        EXPECT_FALSE(r.ResumePolling);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text,
                  QStringLiteral("Fingerprint ID only can contain '0123456789' character"));
    }
    prompt.Clear();
    // An ID of only spaces trims to empty and asks for the ID instead. Of this test's punches only
    // the first writes a row.
    const PunchResult r = Finger(11, 0, QStringLiteral("   "));
    EXPECT_FALSE(r.ResumePolling);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Please input FingerPrint ID in the blank space...!!"));
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    EXPECT_EQ(LogRows(), 1);
}

// The SecurityLevel value 3 reaches the matcher as the level of its one comparison.
TEST_F(RecorderTest, SecurityLevelIsPassedUnchanged) {
    AddDay(QDate(2004, 3, 15));
    db().Execute(QStringLiteral("UPDATE SystemInfo SET LevelValue = 3 WHERE Parameter = 'SecurityLevel'"));
    Finger();
    EXPECT_EQ(fingerprint.matchLevels, std::vector<std::int32_t>{3});
}

// A failed match leaves every stored-template buffer as 257 zero bytes.
TEST_F(RecorderTest, StoredBuffersAreClearedWhenTheCandidateFails) {
    Finger(12);
    for (const QByteArray& buffer : recorder.StoredTemplates()) {
        EXPECT_EQ(buffer, QByteArray(257, '\0'));
    }
}

TEST_F(RecorderTest, GreetingAndName) {
    const QDate today(2004, 3, 15);
    // A birthday wins over an anniversary. Only the day and month are compared with today, so 16
    // March or April 15th gives no greeting.
    EXPECT_EQ(AttendanceRecorder::Greeting(QDate(1999, 3, 15), QDate(), today),
              QStringLiteral("Happy Anniversary "));
    EXPECT_EQ(AttendanceRecorder::Greeting(QDate(), QDate(1970, 3, 15), today),
              QStringLiteral("Happy Birthday "));
    EXPECT_EQ(AttendanceRecorder::Greeting(QDate(1999, 3, 15), QDate(1970, 3, 15), today),
              QStringLiteral("Happy Birthday "));
    EXPECT_EQ(AttendanceRecorder::Greeting(QDate(1999, 3, 16), QDate(1970, 4, 15), today), QString());
    // With a second name the name reads "B Ann", with a last name "Cole, Ann". The greeting is put
    // in front of the name in a real punch.
    EXPECT_EQ(AttendanceRecorder::EmployeeName(QStringLiteral("Ann"), QString(), QString()),
              QStringLiteral("Ann"));
    EXPECT_EQ(AttendanceRecorder::EmployeeName(QStringLiteral("Ann"), QStringLiteral("B"), QString()),
              QStringLiteral("B Ann"));
    EXPECT_EQ(AttendanceRecorder::EmployeeName(QStringLiteral("Ann"), QString(), QStringLiteral("Cole")),
              QStringLiteral("Cole, Ann"));

    db().Execute(QStringLiteral("UPDATE Employee SET EmployeeBirthDate = '1970-03-15'"));
    EXPECT_EQ(Finger().EmpName, QStringLiteral("Happy Birthday Public, Q John"));
}

TEST_F(RecorderTest, PhotoComesFromTheCacheOfStartUp) {
    db().Execute(QStringLiteral("UPDATE Employee SET EmployeePicture = ?, EmployeePictureLength = 4"),
                 {QByteArray("BM\x01\x02", 4)});
    // The photo cache is filled here, before E003 exists, so E003 gets no cached photo.
    cache.LoadEmployee_Attendance();
    AddEmployee(QStringLiteral("E003"), 9, TestPasswordHash(), {TemplateText(13)}, 0);
    // E001's photo is written to its picture file, and that path is returned.
    EXPECT_EQ(Finger().PhotoFile, PictureFilePath(PictureKind::Employee, QStringLiteral("E001")));
    EXPECT_TRUE(QFile::exists(PictureFilePath(PictureKind::Employee, QStringLiteral("E001"))));
    // Added after start-up: found in the database, but without a photo.
    const PunchResult late = Finger(13, 0, QStringLiteral("9"));
    EXPECT_EQ(late.EmpName, QStringLiteral("Public, Q John"));
    EXPECT_EQ(late.PhotoFile, QString());
}

// ---- failures abandon the punch and leave no trace

// The stored templates of the fingers in use are read through the library's own check: one that
// cannot be read (cut short, or damaged inside) is left out and the others identify the employee;
// only when none of them can be read is the punch abandoned and the employee told so. An empty
// column, or the zeros written for a scan not taken, is no damaged template and never compared,
// and a finger not in use is not read at all.
TEST_F(RecorderTest, AnUnreadableStoredTemplateIsLeftOutAndOnlyNoneReadableAbandons) {
    AddDay(QDate(2004, 3, 15));
    // Well formed, but its flags claim a checksum that its bytes do not have. The scripted matcher
    // would take it for finger 15: only leaving it out keeps finger 15 from matching it.
    QByteArray damagedBytes = FakeFingerprint::Template(15);
    // A single byte is changed in a template that is otherwise well formed.
    damagedBytes[9] = 0x20;
    const QString damaged = BytesToMinutiaeText(damagedBytes);
    const QString cut = QStringLiteral("1;2;300;");
    const QString good = TemplateText(11);
    const QString second = TemplateText(14);
    const QString zeros = BytesToMinutiaeText(QByteArray(TemplateBufferBytes, '\0'));
    enum class Outcome { Recorded, NoMatch, Unreadable };
    struct Case {
        const char* name;
        // The first three columns belong to the first finger and the last three to the second, as
        // the compared counts show. For example, {damaged, {}, {}, second} with the second finger
        // in use compares one template, the second finger's.
        std::vector<QString> columns; // minutiaeF1T1 to minutiaeF3T2
        int secondFinger;
        std::uint8_t finger;
        Outcome outcome;
        std::size_t compared; // stored templates given to the matcher
    };
    const std::vector<Case> cases{
        {"only good", {good}, 0, 11, Outcome::Recorded, 1},
        {"good first, damaged second", {good, damaged}, 0, 11, Outcome::Recorded, 1},
        {"damaged first, good third", {damaged, {}, good}, 0, 11, Outcome::Recorded, 1},
        {"cut first, good second", {cut, good}, 0, 11, Outcome::Recorded, 1},
        {"the damaged one is never compared", {damaged, good}, 0, 15, Outcome::NoMatch, 1},
        {"first finger damaged, second finger in use",
         {damaged, {}, {}, second},
         1,
         14,
         Outcome::Recorded,
         1},
        {"second finger damaged, not in use", {good, {}, {}, cut, damaged}, 0, 11, Outcome::Recorded, 1},
        {"second finger damaged, in use", {good, {}, {}, cut, damaged}, 1, 11, Outcome::Recorded, 1},
        {"only damaged inside", {damaged}, 0, 11, Outcome::Unreadable, 0},
        {"only damaged", {damaged, cut, damaged}, 0, 11, Outcome::Unreadable, 0},
        {"only damaged in use, good second finger not in use",
         {damaged, {}, {}, second},
         0,
         14,
         Outcome::Unreadable,
         0},
        {"only damaged, the second finger in use but empty", {damaged}, 1, 11, Outcome::Unreadable, 0},
        {"nothing stored in use", {{}, {}, {}, second}, 0, 14, Outcome::NoMatch, 0},
        {"good beside zeros", {zeros, good, zeros}, 0, 11, Outcome::Recorded, 1},
        {"only zeros in use", {zeros, zeros, zeros, second}, 0, 14, Outcome::NoMatch, 0},
        {"only damaged beside zeros", {damaged, zeros, zeros}, 0, 11, Outcome::Unreadable, 0},
    };
    // Each case clears the day's arrival and the log so that a match records again as an arrival
    // at 08:00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = NULL"));
        db().Execute(QStringLiteral("DELETE FROM PersonalLog"));
        db().Execute(QStringLiteral("UPDATE Employee SET EmployeeSecondFinger = ?"), {c.secondFinger});
        const char* const columns[6] = {"minutiaeF1T1", "minutiaeF1T2", "minutiaeF2T1",
                                        "minutiaeF2T2", "minutiaeF3T1", "minutiaeF3T2"};
        // Columns past the case's list, and empty texts, are stored as NULL.
        for (std::size_t k = 0; k < 6; ++k) {
            const QString text = k < c.columns.size() ? c.columns[k] : QString();
            db().Execute(QStringLiteral("UPDATE Employee SET %1 = ?").arg(QString::fromLatin1(columns[k])),
                         {text.isEmpty() ? Null() : QVariant(text)});
        }
        fingerprint.matchLevels.clear();
        const PunchResult r = Finger(c.finger);
        // Only readable, non-zero templates of the fingers in use reach the matcher. With {good,
        // damaged} the damaged one is left out, and the count is 1.
        EXPECT_EQ(fingerprint.matchLevels.size(), c.compared);
        switch (c.outcome) {
        case Outcome::Recorded:
            EXPECT_EQ(r.Message, QStringLiteral("Attendance For Coming Time at 08:00"));
            EXPECT_TRUE(r.Recorded);
            EXPECT_EQ(LogRows(), 1);
            break;
        case Outcome::NoMatch:
            EXPECT_EQ(r.Message, QStringLiteral("Finger print does not match - Verification Fail"));
            EXPECT_EQ(r.EmpName, QStringLiteral("Employee Name not detected"));
            EXPECT_EQ(r.Sound, PunchSound::Failure);
            EXPECT_EQ(LogRows(), 0);
            break;
        case Outcome::Unreadable:
            EXPECT_EQ(r.Message, AttendanceRecorder::NotRecordedText(QStringLiteral(
                                     "the stored fingerprint of employee E001 can not be read")));
            EXPECT_EQ(r.Sound, PunchSound::Failure);
            EXPECT_FALSE(r.Recorded);
            EXPECT_TRUE(r.ResumePolling);
            EXPECT_FALSE(r.HoldFinger);
            EXPECT_EQ(LogRows(), 0);
            // Even an abandoned punch leaves no stored template in the buffers.
            for (const QByteArray& buffer : recorder.StoredTemplates()) {
                EXPECT_EQ(buffer, QByteArray(257, '\0'));
            }
            break;
        }
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST_F(RecorderTest, EveryStoredTemplateOfTheFirstFingerIsCompared) {
    AddDay(QDate(2004, 3, 15));
    db().Execute(QStringLiteral("UPDATE Employee SET minutiaeF1T1 = ?, minutiaeF1T2 = ?, minutiaeF2T1 = ?"),
                 {TemplateText(21), TemplateText(22), TemplateText(23)});
    // The match is the third stored template, and all three first-finger columns reach the
    // matcher.
    EXPECT_TRUE(Finger(23).Recorded);
    EXPECT_EQ(fingerprint.matchLevels.size(), 3u);
    fingerprint.matchLevels.clear();
    db().Execute(QStringLiteral("UPDATE Employee SET EmployeeSecondFinger = 1"));
    SetNow(QDate(2004, 3, 15), QTime(17, 0));
    EXPECT_EQ(Finger(14).Message, QStringLiteral("Attendance For Going Home at 17:00"));
    EXPECT_EQ(fingerprint.matchLevels.size(), 4u); // three of the first finger, one stored of the second
}

TEST_F(RecorderTest, MissingSecurityLevelAbandonsThePunchWithoutAWeakerLevel) {
    AddDay(QDate(2004, 3, 15));
    // A NULL level and a missing row both abandon the punch before any template is compared.
    for (const char* sql : {"UPDATE SystemInfo SET LevelValue = NULL", "DELETE FROM SystemInfo"}) {
        db().Execute(QString::fromLatin1(sql));
        const PunchResult r = Finger();
        EXPECT_EQ(r.Message, AttendanceRecorder::NotRecordedText(
                                 QStringLiteral("the \"SecurityLevel\" setting is missing")));
        EXPECT_EQ(r.Sound, PunchSound::Failure);
    }
    EXPECT_TRUE(fingerprint.matchLevels.empty());
    EXPECT_EQ(LogRows(), 0);
}

TEST_F(RecorderTest, FailingWriteRollsBackTheWholePunch) {
    const QDate day(2004, 3, 15);
    AddDay(day);
    db().Execute(QStringLiteral(
        "CREATE TRIGGER NoLog BEFORE INSERT ON PersonalLog BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The failing PersonalLog insert fails the arrival, lunch and overnight punches alike, and
    // none of them clears the ID.
    for (int key : {0, 1, 9}) {
        const PunchResult r = Finger(11, key);
        EXPECT_THAT(r.Message.toStdString(),
                    ::testing::StartsWith("The attendance was not recorded: database error"));
        EXPECT_EQ(r.Sound, PunchSound::Failure);
        EXPECT_FALSE(r.Recorded);
        EXPECT_FALSE(r.ClearId);
    }
    EXPECT_EQ(DayValue(day, QStringLiteral("TimeCome")), QString());
    EXPECT_EQ(Count(QStringLiteral("BreakTime")), 0);
    // No transaction is left open after the rollback, so the next punch starts clean.
    EXPECT_EQ(db().TransactionDepth(), 0);
    // The terminal goes on: the next punch lands.
    db().Execute(QStringLiteral("DROP TRIGGER NoLog"));
    EXPECT_TRUE(Finger().Recorded);
}

TEST_F(RecorderTest, DatabaseFailureDuringIdentificationAbandonsThePunch) {
    // With the Employee table gone the lookup fails, and the punch reports the database error.
    db().Execute(QStringLiteral("ALTER TABLE Employee RENAME TO EmployeeGone"));
    const PunchResult r = Finger();
    EXPECT_THAT(r.Message.toStdString(),
                ::testing::StartsWith("The attendance was not recorded: database error"));
    EXPECT_EQ(r.Sound, PunchSound::Failure);
}

// ---- the punch without a reader

class PasswordPunch : public RecorderTest {
protected:
    PunchResult Login(const QString& code = QStringLiteral("E001"),
                      const QString& password = QStringLiteral("secret"), int key = 0) {
        return recorder.RecordWithPassword(code, password, key);
    }
};

TEST_F(PasswordPunch, ArrivalThenDepartureLoggedAsNoDevice) {
    const QDate day(2004, 3, 15);
    AddDay(day);
    SetNow(day, QTime(7, 50));
    // The code and password are matched without their surrounding spaces and without regard to
    // letter case. The password punch shows no photo.
    PunchResult r = Login(QStringLiteral("  e001 "), QStringLiteral(" SECRET "));
    EXPECT_EQ(r.EmpName, QStringLiteral("Public, Q John"));
    EXPECT_EQ(r.Message, QStringLiteral("Attendance For Coming Time at 07:50"));
    EXPECT_EQ(r.Sound, PunchSound::Success);
    EXPECT_EQ(r.PhotoFile, QString());
    SetNow(day, QTime(17, 2));
    // An arrival is already taken, so key 1 ends the day as a departure and writes no break row.
    // The log keeps key 1.
    r = Login(QStringLiteral("E001"), QStringLiteral("secret"), 1);
    EXPECT_EQ(r.Message, QStringLiteral("Attendance For Going Home at 17:02"));
    EXPECT_EQ(DayValue(day, QStringLiteral("TimeCome")), QStringLiteral("07:50"));
    EXPECT_EQ(DayValue(day, QStringLiteral("TimeHome")), QStringLiteral("17:02"));
    EXPECT_EQ(Count(QStringLiteral("BreakTime")), 0);
    Recordset log = db().Query(
        QStringLiteral("SELECT EmployeeCode, FunctionKey, FlagAbsence FROM PersonalLog ORDER BY rowid"));
    ASSERT_TRUE(log.Next());
    EXPECT_EQ(log.Text(QStringLiteral("EmployeeCode")), QStringLiteral("E001"));
    EXPECT_EQ(log.Int(QStringLiteral("FunctionKey")), 0);
    EXPECT_EQ(log.Text(QStringLiteral("FlagAbsence")), QStringLiteral("NoDevice"));
    ASSERT_TRUE(log.Next());
    EXPECT_EQ(log.Int(QStringLiteral("FunctionKey")), 1); // the key in force, while the times follow key 0
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PasswordPunch, WrongCodeOrPasswordIsRefusedInAMessageBox) {
    AddDay(QDate(2004, 3, 15));
    AddEmployee(QStringLiteral("E002"), 8, QString(), {}, 0);
    struct Case {
        QString code;
        QString password;
    };
    // Each case gets one box titled with the recorder's name. This includes an employee with no
    // password whose password is left empty, and a code and password made of quotes.
    for (const Case& c :
         {Case{QStringLiteral("E001"), QStringLiteral("wrong")},
          Case{QStringLiteral("E009"), QStringLiteral("secret")}, Case{QStringLiteral("E001"), QString()},
          Case{QStringLiteral("E002"), QString()}, Case{QStringLiteral("E002"), QStringLiteral("x")},
          Case{QStringLiteral("E001' OR '1'='1"), QStringLiteral("' OR '1'='1")}}) {
        prompt.Clear();
        const PunchResult r = Login(c.code, c.password);
        EXPECT_TRUE(r.LoginFailed) << c.code.toStdString();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text,
                  QStringLiteral("Login failed, please input correct Employee Code and Password"));
        EXPECT_EQ(prompt.Last().title, QStringLiteral("Acme Works"));
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    }
    EXPECT_EQ(LogRows(), 0);
}

TEST_F(PasswordPunch, DayRefusalsSoundTheFailureTones) {
    struct Case {
        QDate date;
        int status;
        QString holiday;
        QString message;
    };
    // The password punch sounds the failure tones for day refusals, while the finger punch is
    // silent, and its day messages end with a period. Status 2 without a reason shows "Sick ()".
    for (const Case& c :
         {Case{QDate(2004, 3, 13),
               0,
               {},
               QStringLiteral("You can not do Attendance due to today is non working day.")},
          Case{QDate(2004, 3, 16), 0, QStringLiteral("Feast"),
               QStringLiteral("You can not do Attendance due to today is holiday (Feast).")},
          Case{QDate(2004, 3, 17), 2, {}, QStringLiteral("You can not do Attendance due to : Sick ()")}}) {
        AddDay(c.date, QStringLiteral("E001"), c.status, c.holiday);
        SetNow(c.date, QTime(9, 0));
        const PunchResult r = Login();
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(r.Sound, PunchSound::Failure);
        EXPECT_FALSE(r.Recorded);
    }
    // With no day row the log row is kept, and it is marked "NoDevice".
    SetNow(QDate(2004, 3, 18), QTime(9, 0)); // no day row: the clock record stays, the tones warn
    const PunchResult r = Login();
    EXPECT_EQ(r.Message, QStringLiteral("The punch was kept, but today is missing from the calendar"));
    EXPECT_EQ(r.Sound, PunchSound::Failure);
    EXPECT_FALSE(r.Recorded);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT FlagAbsence FROM PersonalLog WHERE DateLog = '2004-03-18'"))
                  .toString(),
              QStringLiteral("NoDevice"));
}

TEST_F(PasswordPunch, BirthdayGreetingAndFailingWriteRollsBack) {
    AddDay(QDate(2004, 3, 15));
    db().Execute(QStringLiteral("UPDATE Employee SET EmployeeBirthDate = '1980-03-15'"));
    db().Execute(QStringLiteral(
        "CREATE TRIGGER NoLog BEFORE INSERT ON PersonalLog BEGIN SELECT RAISE(ABORT, 'full'); END"));
    // The greeting is worked out before the failed write, and the rollback leaves TimeCome empty.
    const PunchResult r = Login();
    EXPECT_EQ(r.EmpName, QStringLiteral("Happy Birthday Public, Q John"));
    EXPECT_THAT(r.Message.toStdString(), ::testing::StartsWith("The attendance was not recorded: "));
    EXPECT_EQ(r.Sound, PunchSound::Failure);
    EXPECT_EQ(DayValue(QDate(2004, 3, 15), QStringLiteral("TimeCome")), QString());
}

} // namespace
} // namespace brevola::test
