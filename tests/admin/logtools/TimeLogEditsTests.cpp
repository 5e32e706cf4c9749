// The time-log editor's month view, its edit check and its edits.
#include "LogToolsFixture.h"
#include "RefreshAttendanceTimes.h"
#include "TimeLogEdits.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

// Each editor test starts with March 2004 days for E01 and E02. On 2 March E01 has arrival 07:55,
// departure 17:00 and a 12:00 to 12:40 lunch, linked to the day by its calendar id. Key 5 is
// described as Errand.
class TimeLogEditor : public LogToolsTest {
protected:
    void SetUp() override {
        LogToolsTest::SetUp();
        // Days are made for codes the fixture never adds as employees; the editor tests work from
        // the calendar and the log only.
        Days(QStringLiteral("E01"), QStringLiteral("2004-03-01"), QStringLiteral("2004-03-31"));
        Days(QStringLiteral("E02"), QStringLiteral("2004-03-01"), QStringLiteral("2004-03-31"));
        db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = '07:55', TimeHome = '17:00' "
                                    "WHERE EmployeeCode = 'E01' AND PersonalCalendarDate = '2004-03-02'"));
        db().Execute(
            QStringLiteral("INSERT INTO BreakTime (PersonalCalendarId, BreakDate, BreakOut, BreakIn) "
                           "VALUES (?, '2004-03-02', '12:00', '12:40')"),
            {Id(QStringLiteral("E01"), QStringLiteral("2004-03-02"))});
        db().Execute(QStringLiteral("UPDATE FunctionKey SET Description = 'Errand' WHERE FunctionKey = 5"));
    }
    // "day key time edited user" of the rows of one day.
    QStringList DayRows(const std::vector<TimeLogRow>& rows, int day) {
        QStringList out;
        for (const TimeLogRow& r : rows) {
            if (r.dateLog.day() == day) {
                // trimmed() drops the spaces left by empty parts: a summary row without a time
                // shows as "0", and an unedited punch as "5 10:00".
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(r.functionKey)
                           .arg(r.timeLog, r.edited, r.userName)
                           .trimmed();
            }
        }
        return out;
    }
    // One line per punch of the code, sorted by date, time and key. Null edit marks and users show
    // as empty, so the flag column (Device or NoDevice) is what tells terminal punches from added
    // ones.
    QStringList PunchesOf(const QString& code) {
        QStringList out;
        Recordset rs = db().Query(
            QStringLiteral("SELECT DateLog, TimeLog, FunctionKey, FlagAbsence, IFNULL(Edited, ''), "
                           "IFNULL(UserName, '') FROM PersonalLog WHERE EmployeeCode = ? "
                           "ORDER BY DateLog, TimeLog, FunctionKey"),
            {code});
        while (rs.Next()) {
            out << QStringList{rs.Text(0), rs.Text(1), rs.Text(2), rs.Text(3), rs.Text(4), rs.Text(5)}.join(
                QLatin1Char(' '));
        }
        return out;
    }
    // Every edit is made by ADMIN at 14:30:59 on 5 March; the expectations show it stored as
    // 14:30:00, with the seconds dropped.
    TimeLogEdit Edit(int day, const QString& time, int key) {
        return {QStringLiteral("E01"),
                QDate(2004, 3, day),
                time,
                key,
                QDateTime(QDate(2004, 3, 5), QTime(14, 30, 59)),
                QStringLiteral("ADMIN")};
    }
    // Summary rows (keys 0, 1, 2, 9) carry the day's calendar id; other punches carry 0, as the
    // month view gives them.
    ChosenTimeLogRow Row(int day, const QString& time, int key) {
        const qint64 id =
            key == 0 || key == 1 || key == 2 || key == 9
                ? Id(QStringLiteral("E01"), QDate(2004, 3, day).toString(QStringLiteral("yyyy-MM-dd")))
                : 0;
        return {id, QDate(2004, 3, day), time, key};
    }
};

TEST_F(TimeLogEditor, TheMonthViewHasFourRowsADayAndTheOtherPunches) {
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-03"), QStringLiteral("10:00"), 5);
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-03"), QStringLiteral("08:00"), 0);
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-02"), QStringLiteral("09:30"), 3,
          QStringLiteral("2004-03-04 11:00:00"), QStringLiteral("ADMIN"));
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-02"), QStringLiteral("09:30"), 3,
          QStringLiteral("2004-03-04 11:00:00"), QStringLiteral("ADMIN"));
    Punch(QStringLiteral("E01"), QStringLiteral("2004-04-02"), QStringLiteral("09:30"), 3);
    Punch(QStringLiteral("E02"), QStringLiteral("2004-03-02"), QStringLiteral("09:45"), 4);

    const std::vector<TimeLogRow> rows = LoadTimeLogMonth(QStringLiteral("E01"), 3, 2004);
    // 31 days times 4 summary rows, plus the key-5 punch on the 3rd and one key-3 row on the 2nd.
    // The two identical key-3 punches show as one row, and the April and E02 punches are left out.
    EXPECT_EQ(rows.size(), 31u * 4 + 2);
    // Other punches sit between lunch back and departure, and show their edit time and user.
    EXPECT_EQ(DayRows(rows, 2),
              (QStringList{QStringLiteral("0 07:55"), QStringLiteral("1 12:00"), QStringLiteral("2 12:40"),
                           QStringLiteral("3 09:30 2004-03-04 11:00:00 ADMIN"), QStringLiteral("9 17:00")}));
    // Day 3's summary rows have no times even though a key-0 punch exists, so the view reads the
    // day's stored times, not the log.
    EXPECT_EQ(DayRows(rows, 3), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("5 10:00"), QStringLiteral("9")}));
    // Day 1 fills indexes 0 to 3 and day 2 fills 4 to 8; day 3's keys 0, 1 and 2 take 9 to 11, so
    // index 12 is day 3's key-5 punch.
    const TimeLogRow& errand = rows[static_cast<std::size_t>(4 + 4 + 1 + 3)];
    EXPECT_EQ(errand.description, QStringLiteral("Errand"));
    EXPECT_EQ(errand.personalCalendarId, 0);
    EXPECT_EQ(rows.front().personalCalendarId, Id(QStringLiteral("E01"), QStringLiteral("2004-03-01")));

    // A month without personal days shows only the other punches.
    const std::vector<TimeLogRow> april = LoadTimeLogMonth(QStringLiteral("E01"), 4, 2004);
    ASSERT_EQ(april.size(), 1u);
    EXPECT_EQ(april[0].functionKey, 3);
    // An empty code gives no rows, even though the month has days.
    EXPECT_TRUE(LoadTimeLogMonth(QString(), 3, 2004).empty());
}

// Each case breaks one rule, and some break two to show which refusal comes first. Incompleteness
// is reported before the key rule, and a changed date before a changed key. Texts and titles are
// compared exactly, so any rewording fails here. restoreDay and restoreKey are set only by Update
// refusals.
TEST_F(TimeLogEditor, TheCheckRefusesInItsOrder) {
    struct Case {
        const char* name;
        TimeLogEditMode mode;
        TimeLogEditInput input;
        std::optional<ChosenTimeLogRow> chosen;
        const char* text; // nullptr: passes
        const char* title;
        bool restoreDay;
        bool restoreKey;
    };
    // A valid Add: key text "3 - " (the key is read from its leading digit), E01, day 02, March,
    // 2004, month number 3, and 07:45.
    const TimeLogEditInput add{QStringLiteral("3 - "),  QStringLiteral("E01"),  QStringLiteral("02"),
                               QStringLiteral("March"), QStringLiteral("2004"), 3,
                               QStringLiteral("07"),    QStringLiteral("45")};
    // Returns a changed copy, so every case starts from the same valid input.
    auto with = [](TimeLogEditInput input, auto change) {
        change(input);
        return input;
    };
    // A summary row with calendar id 5 and a plain punch with id 0. Only the key and date matter
    // to the check.
    const ChosenTimeLogRow arrival{5, QDate(2004, 3, 2), QStringLiteral("07:55"), 0};
    const ChosenTimeLogRow errand{0, QDate(2004, 3, 2), QStringLiteral("10:00"), 3};
    const Case cases[] = {
        {"add", TimeLogEditMode::Add, add, std::nullopt, nullptr, nullptr, false, false},
        {"add without employee", TimeLogEditMode::Add, with(add, [](auto& i) { i.employeeCode.clear(); }),
         std::nullopt, "Data input is not complete", "Edit Time Log - Add Function", false, false},
        {"add without key", TimeLogEditMode::Add, with(add, [](auto& i) { i.functionKeyText.clear(); }),
         std::nullopt, "Data input is not complete", "Edit Time Log - Add Function", false, false},
        {"add of key 9, incomplete as well", TimeLogEditMode::Add,
         with(add,
              [](auto& i) {
                  i.functionKeyText = QStringLiteral("9 - x");
                  i.yearText.clear();
              }),
         std::nullopt, "Data input is not complete", "Edit Time Log - Add Function", false, false},
        {"add of key 1", TimeLogEditMode::Add,
         with(add, [](auto& i) { i.functionKeyText = QStringLiteral("1 - x"); }), std::nullopt,
         "Function Key 0, 1, 2 and 9 can not be added for add function", "Form Edit Log - Add Function",
         false, false},
        {"add on 31 April", TimeLogEditMode::Add,
         with(add,
              [](auto& i) {
                  i.dayText = QStringLiteral("31");
                  i.monthNumber = 4;
              }),
         std::nullopt, "The date 31-04-2004 does not exist", "Edit Time Log - Add Function", false, false},
        {"add on 29 February of a common year", TimeLogEditMode::Add,
         with(add,
              [](auto& i) {
                  i.dayText = QStringLiteral("29");
                  i.monthNumber = 2;
                  i.yearText = QStringLiteral("2003");
              }),
         std::nullopt, "The date 29-02-2003 does not exist", "Edit Time Log - Add Function", false, false},
        {"delete of a day summary", TimeLogEditMode::Delete, add, arrival,
         "Function Key 0, 1, 2 and 9 can not be deleted for delete function",
         "Form Edit Log - Delete Function", false, false},
        {"delete of a punch", TimeLogEditMode::Delete, add, errand, nullptr, nullptr, false, false},
        {"delete without a chosen row", TimeLogEditMode::Delete, add, std::nullopt,
         "Choose a row of the list first", "Form Edit Log - Delete Function", false, false},
        {"update to another day", TimeLogEditMode::Update,
         with(add,
              [](auto& i) {
                  i.dayText = QStringLiteral("03");
                  i.functionKeyText = QStringLiteral("1 - x");
              }),
         arrival, "Date can not be changed for Update Function", "Form Edit Log - Update Function", true,
         false},
        {"update of an arrival to key 3", TimeLogEditMode::Update, add, arrival,
         "Function Key 0, 1, 2 and 9 can not be modificated for update function",
         "Form Edit Log - Update Function", false, true},
        {"update of a key 3 to key 1", TimeLogEditMode::Update,
         with(add, [](auto& i) { i.functionKeyText = QStringLiteral("1 - x"); }), errand,
         "Function Key can not be modificated as 0, 1, 2 and 9 for update function",
         "Form Edit Log - Update Function", false, true},
        {"update of a key 3 to key 5", TimeLogEditMode::Update,
         with(add, [](auto& i) { i.functionKeyText = QStringLiteral("5 - x"); }), errand, nullptr, nullptr,
         false, false},
        {"update of an arrival", TimeLogEditMode::Update,
         with(add, [](auto& i) { i.functionKeyText = QStringLiteral("0 - x"); }), arrival, nullptr, nullptr,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TimeLogRefusal> refusal = CheckTimeLogEdit(c.mode, c.input, c.chosen);
        if (!c.text) {
            // The message is only streamed when the check fails, that is when a refusal exists, so
            // the dereference is reached only then.
            EXPECT_FALSE(refusal) << refusal->text.toStdString();
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, QLatin1String(c.text));
        EXPECT_EQ(refusal->title, QLatin1String(c.title));
        EXPECT_EQ(refusal->restoreDay, c.restoreDay);
        EXPECT_EQ(refusal->restoreKey, c.restoreKey);
    }
}

// An empty hour or minute box (left so by a row whose stored time is no "HH:MM") is incomplete
// input for Add and Update, never a time of 00; Delete does not use the time.
TEST_F(TimeLogEditor, AnEmptyHourOrMinuteIsIncompleteForAddAndUpdate) {
    const TimeLogEditInput full{QStringLiteral("5 - "),  QStringLiteral("E01"),  QStringLiteral("02"),
                                QStringLiteral("March"), QStringLiteral("2004"), 3,
                                QStringLiteral("08"),    QStringLiteral("05")};
    // A row whose stored time is "0805", not HH:MM, so the editor would leave the hour and minute
    // boxes empty.
    const ChosenTimeLogRow errand{0, QDate(2004, 3, 2), QStringLiteral("0805"), 5};
    const struct {
        TimeLogEditMode mode;
        const char* title; // nullptr: passes
    } modes[] = {{TimeLogEditMode::Add, "Edit Time Log - Add Function"},
                 {TimeLogEditMode::Update, "Form Edit Log - Update Function"},
                 {TimeLogEditMode::Delete, nullptr}};
    const struct {
        const char* name;
        const char* hour;
        const char* minute;
    } boxes[] = {{"hour empty", "", "05"}, {"minute empty", "08", ""}, {"both empty", "", ""}};
    for (const auto& m : modes) {
        for (const auto& b : boxes) {
            SCOPED_TRACE(std::string(m.title ? m.title : "delete") + ", " + b.name);
            TimeLogEditInput input = full;
            input.hourText = QString::fromLatin1(b.hour);
            input.minuteText = QString::fromLatin1(b.minute);
            const std::optional<TimeLogRefusal> refusal = CheckTimeLogEdit(m.mode, input, errand);
            if (!m.title) {
                EXPECT_FALSE(refusal);
                continue;
            }
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->text, QStringLiteral("Data input is not complete"));
            EXPECT_EQ(refusal->title, QLatin1String(m.title));
            EXPECT_FALSE(refusal->restoreDay || refusal->restoreKey);
        }
        // With both boxes given every mode passes, even though the chosen row's stored time is not
        // HH:MM.
        SCOPED_TRACE("both boxes given");
        EXPECT_FALSE(CheckTimeLogEdit(m.mode, full, errand));
    }
}

TEST_F(TimeLogEditor, AddAndDeleteWriteThePunches) {
    // An added punch gets NoDevice as its flag, the edit time without seconds and the user. It
    // shows on day 2 after the three summary rows before it.
    AddTimeLog(Edit(2, QStringLiteral("07:45"), 3));
    EXPECT_EQ(PunchesOf(QStringLiteral("E01")),
              QStringList{QStringLiteral("2004-03-02 07:45 3 NoDevice 2004-03-05 14:30:00 ADMIN")});
    const std::vector<TimeLogRow> rows = LoadTimeLogMonth(QStringLiteral("E01"), 3, 2004);
    EXPECT_EQ(DayRows(rows, 2)[3], QStringLiteral("3 07:45 2004-03-05 14:30:00 ADMIN"));

    // Two identical E01 punches, one a minute later, and one E02 punch at the same time.
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-04"), QStringLiteral("10:00"), 4);
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-04"), QStringLiteral("10:00"), 4);
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-04"), QStringLiteral("10:01"), 4);
    Punch(QStringLiteral("E02"), QStringLiteral("2004-03-04"), QStringLiteral("10:00"), 4);
    // Both identical 10:00 punches go, while the 10:01 punch and E02's punch stay, leaving 07:45
    // and 10:01 for E01.
    DeleteTimeLog(QStringLiteral("E01"), Row(4, QStringLiteral("10:00"), 4));
    EXPECT_EQ(PunchesOf(QStringLiteral("E01")).size(), 2);
    EXPECT_EQ(PunchesOf(QStringLiteral("E02")).size(), 1);
}

TEST_F(TimeLogEditor, UpdatesChangeTheDaySummaryAndMarkThePunch) {
    // An arrival with a punch at the old time: the punch moves and keeps its flag.
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-02"), QStringLiteral("07:55"), 0);
    // The day's arrival changes, and the punch at the old time moves to the new one, keeping its
    // Device flag and gaining the edit mark.
    ASSERT_TRUE(UpdateTimeLog(Edit(2, QStringLiteral("08:15"), 0), Row(2, QStringLiteral("07:55"), 0)));
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2004-03-02")).first, QStringLiteral("08:15"));
    EXPECT_EQ(PunchesOf(QStringLiteral("E01")),
              QStringList{QStringLiteral("2004-03-02 08:15 0 Device 2004-03-05 14:30:00 ADMIN")});

    // A departure without a punch: a new one entered by the administrator, made the day after.
    ASSERT_TRUE(UpdateTimeLog(Edit(6, QStringLiteral("17:20"), 9), Row(6, QString(), 9)));
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2004-03-06")).second, QStringLiteral("17:20"));
    EXPECT_TRUE(PunchesOf(QStringLiteral("E01"))
                    .contains(QStringLiteral("2004-03-07 17:20 9 NoDevice 2004-03-05 14:30:00 ADMIN")));

    // Lunch out on a day without a lunch row makes the row; lunch back then fills it.
    ASSERT_TRUE(UpdateTimeLog(Edit(7, QStringLiteral("12:05"), 1), Row(7, QString(), 1)));
    ASSERT_TRUE(UpdateTimeLog(Edit(7, QStringLiteral("12:50"), 2), Row(7, QString(), 2)));
    Recordset breaks = db().Query(QStringLiteral("SELECT BreakDate, BreakOut, BreakIn FROM BreakTime WHERE "
                                                 "PersonalCalendarId = ?"),
                                  {Id(QStringLiteral("E01"), QStringLiteral("2004-03-07"))});
    ASSERT_TRUE(breaks.Next());
    EXPECT_EQ(QStringList({breaks.Text(0), breaks.Text(1), breaks.Text(2)}),
              (QStringList{QStringLiteral("2004-03-07"), QStringLiteral("12:05"), QStringLiteral("12:50")}));

    // Another punch: its key and time change.
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-09"), QStringLiteral("10:00"), 3);
    // Both key and time of the matched punch change, while its flag stays Device.
    ASSERT_TRUE(UpdateTimeLog(Edit(9, QStringLiteral("10:30"), 5), Row(9, QStringLiteral("10:00"), 3)));
    EXPECT_TRUE(PunchesOf(QStringLiteral("E01"))
                    .contains(QStringLiteral("2004-03-09 10:30 5 Device 2004-03-05 14:30:00 ADMIN")));
    EXPECT_EQ(Count(QStringLiteral("BreakTime")), 2);
}

TEST_F(TimeLogEditor, AnUpdateOfAVanishedDayWritesNothing) {
    ChosenTimeLogRow row = Row(2, QStringLiteral("07:55"), 0);
    // The day is removed after its row was chosen, as if another user deleted it.
    db().Execute(QStringLiteral("DELETE FROM PersonalCalendar WHERE PersonalCalendarId = ?"),
                 {row.personalCalendarId});
    // false, with no punch written and no transaction left open.
    EXPECT_FALSE(UpdateTimeLog(Edit(2, QStringLiteral("08:15"), 0), row));
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 0);
    EXPECT_EQ(db().TransactionDepth(), 0);
}

} // namespace

namespace {

// A departure entered in the editor is the departure the recomputation rebuilds: by day and by
// night, the editor and the recomputation file a going-home punch on the same day.
class DepartureCorrection : public TimeLogEditor {
protected:
    // A terminal punch in March 2004, given by day of the month.
    struct Punched {
        int day;
        const char* time;
        int key;
    };
    // The times a day must hold after the correction.
    struct DayTimes {
        int day;
        const char* come;
        const char* home;
    };
    // One departure correction: the punches it starts from, the corrected day and the new
    // departure time.
    struct Case {
        const char* name;
        std::vector<Punched> punches; // as the terminal makes them, in March 2004
        int day;                      // the day whose departure the editor enters
        const char* time;
        std::vector<DayTimes> expected; // other days: empty, the 20th 08:30 / 17:30
    };

    // All 31 days are checked. Day 20 is set by hand and has no punches, so it must stay 08:30 /
    // 17:30 across every correction and refresh.
    void ExpectMonth(const Case& c) {
        for (int day = 1; day <= 31; ++day) {
            std::pair<QString, QString> want{QString(), QString()};
            if (day == 20) {
                want = {QStringLiteral("08:30"), QStringLiteral("17:30")};
            }
            for (const DayTimes& t : c.expected) {
                if (t.day == day) {
                    want = {QLatin1String(t.come), QLatin1String(t.home)};
                }
            }
            EXPECT_EQ(Times(QStringLiteral("E01"), Day(day)), want) << "day " << day;
        }
    }
    static QString Day(int day) { return QDate(2004, 3, day).toString(QStringLiteral("yyyy-MM-dd")); }
    // Only E01, for the whole of March.
    void Refresh() {
        RefreshAttendanceTimes(false, QStringLiteral("E01"), QStringLiteral("01-03-2004"),
                               QStringLiteral("31-03-2004"));
    }
};

TEST_F(DepartureCorrection, SurvivesTheRecomputation) {
    // Only E01 is an employee; E02's days from the fixture are never refreshed here.
    Employee(QStringLiteral("E01"));
    const std::vector<Case> cases = {
        {"day shift corrected",
         {{9, "08:00", 0}, {9, "18:00", 0}, {10, "08:00", 0}},
         10,
         "17:00",
         {{9, "08:00", "18:00"}, {10, "08:00", "17:00"}}},
        {"night shift corrected",
         {{9, "08:00", 0}, {9, "18:00", 0}, {10, "22:00", 0}, {11, "06:00", 9}},
         10,
         "06:30",
         {{9, "08:00", "18:00"}, {10, "22:00", "06:30"}}},
        {"a day whose only punch is its departure",
         {{9, "08:00", 0}, {9, "18:00", 0}},
         10,
         "17:00",
         {{9, "08:00", "18:00"}, {10, "", "17:00"}}},
        {"the day after a corrected day without punches of its own is left alone",
         {{19, "08:00", 0}},
         19,
         "16:00",
         {{19, "08:00", "16:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().Execute(QStringLiteral("DELETE FROM PersonalLog"));
        // Times are emptied rather than rows deleted, because the fixture's rows and their ids
        // must stay.
        db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = '', TimeHome = ''"));
        for (const Punched& p : c.punches) {
            Punch(QStringLiteral("E01"), Day(p.day), QLatin1String(p.time), p.key);
        }
        // Builds the day times from the punches before the editor is used, as a real month would
        // be.
        Refresh();
        db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = '08:30', TimeHome = '17:30' "
                                    "WHERE EmployeeCode = 'E01' AND PersonalCalendarDate = ?"),
                     {Day(20)});

        // The editor's row of the day's departure, as the administrator chooses it.
        std::optional<ChosenTimeLogRow> chosen;
        // The day's key-9 summary row, chosen as the administrator would choose it from the view.
        for (const TimeLogRow& r : LoadTimeLogMonth(QStringLiteral("E01"), 3, 2004)) {
            if (r.dateLog.day() == c.day && r.functionKey == 9) {
                chosen = ChosenTimeLogRow{r.personalCalendarId, r.dateLog, r.timeLog, r.functionKey};
            }
        }
        ASSERT_TRUE(chosen);
        // In the last case the punch is filed on the 20th, which has no punches of its own. Its
        // times must not change, because a day with key 9 only keeps its times.
        ASSERT_TRUE(UpdateTimeLog(Edit(c.day, QLatin1String(c.time), 9), *chosen));
        ExpectMonth(c);
        // One going-home punch, made the day after, shows its edit mark on the day's row.
        EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog WHERE FunctionKey = 9 AND "
                                             "DateLog = ? AND TimeLog = ? AND UserName = 'ADMIN'"),
                              {Day(c.day + 1), QLatin1String(c.time)})
                      .toLongLong(),
                  1);
        // Exactly one key-9 punch in all: in the night case the 06:00 punch on the 11th is moved,
        // not joined by a second.
        EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog WHERE FunctionKey = 9"))
                      .toLongLong(),
                  1);
        const std::vector<TimeLogRow> view = LoadTimeLogMonth(QStringLiteral("E01"), 3, 2004);
        // The edit mark shows on the corrected day's departure row, not on the next day's, where
        // the punch is dated.
        EXPECT_EQ(DayRows(view, c.day).last(),
                  QStringLiteral("9 %1 2004-03-05 14:30:00 ADMIN").arg(QLatin1String(c.time)));
        EXPECT_FALSE(DayRows(view, c.day + 1).last().contains(QStringLiteral("ADMIN")));

        // A second refresh must rebuild the same month, so the punch the editor filed is read back
        // as the same departure.
        Refresh();
        ExpectMonth(c);
    }
}

} // namespace
