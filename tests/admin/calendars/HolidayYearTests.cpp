// The holiday window's rules that need no window: the year box, the year refusals, the sort key
// and the save of a year's holidays with its effect on every employee's days.
#include "CalendarFixture.h"
#include "HolidayYear.h"

#include <QDate>

namespace brevola::test {
namespace {

// A text longer than four characters is cut to its first four without a refusal, as with "20245".
// An inner space, a letter or a minus sign refuses the text and empties it. Spaces at both ends
// pass unchanged, so " 12 " stays " 12 ". An empty text is accepted.
TEST(YearTypingRule, CutsLongTextsAndRefusesNonDigits) {
    struct Case {
        const char* typed;
        const char* text;
        bool refused;
    } cases[] = {
        {"2024", "2024", false}, {"20245", "2024", false}, {"202a", "", true},      {"", "", false},
        {"12", "12", false},     {"1 2", "", true},        {" 12 ", " 12 ", false}, {"-1", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const YearTyping result = ApplyYearTyping(QString::fromLatin1(c.typed));
        EXPECT_EQ(result.text, QString::fromLatin1(c.text));
        EXPECT_EQ(result.refused, c.refused);
    }
}

// The key must order by calendar date across a month end, a year end and the leap day. For
// example, 31 January 2004 sorts before 1 February, and 29 February before 1 March.
TEST(HolidaySortKey, EndOfMonthSortsBeforeTheNextMonthsFirst) {
    EXPECT_LT(HolidaySortKey(QDate(2004, 1, 31)), HolidaySortKey(QDate(2004, 2, 1)));
    EXPECT_LT(HolidaySortKey(QDate(2004, 12, 31)), HolidaySortKey(QDate(2005, 1, 1)));
    EXPECT_LT(HolidaySortKey(QDate(2004, 2, 29)), HolidaySortKey(QDate(2004, 3, 1)));
}

// Today is fixed in 2004. Moving 2003 with the count argument at 1 is refused with YearCurrent. So
// is moving 2004, the current year, even at 2. Moving 2003 at 2 gives no refusal. Deletion is
// refused with YearInUse when its argument is 1 and allowed at 0.
TEST(YearRefusals, MoveIsRefusedForTheOnlyYearAndTheCurrentYear) {
    const QDate today(2004, 3, 15);
    EXPECT_EQ(RefuseYearMove(QStringLiteral("2003"), 1, today), HolidayText::YearCurrent);
    EXPECT_EQ(RefuseYearMove(QStringLiteral("2004"), 2, today), HolidayText::YearCurrent);
    EXPECT_FALSE(RefuseYearMove(QStringLiteral("2003"), 2, today));
    EXPECT_EQ(RefuseYearDeletion(1), HolidayText::YearInUse);
    EXPECT_FALSE(RefuseYearDeletion(0));
}

// The fixture holds year 2004 and two employees, so one save can be seen touching more than one
// employee's days.
class HolidaySave : public CalendarTest {
protected:
    void SetUp() override {
        CalendarTest::SetUp();
        admin().AddYearHoliday(2004);
        AddEmployee(QStringLiteral("E1"));
        AddEmployee(QStringLiteral("E2"));
    }
};

// CheckNewYear trims the text before parsing, so " 2005 " yields 2005. It refuses empty or
// space-only text, non-numeric text, anything below 1900 (1900 itself passes) and 2004, which the
// fixture already holds. A refusal leaves year at 0, and an accepted year leaves refusal empty.
TEST_F(HolidaySave, NewYearIsCheckedForFormRangeAndUniqueness) {
    struct Case {
        const char* text;
        QString refusal;
        int year;
    } cases[] = {
        {"", HolidayText::YearEmpty, 0},
        {"  ", HolidayText::YearEmpty, 0},
        {"abc", HolidayText::YearNotNumeric, 0},
        {"0", HolidayText::YearTooEarly, 0},
        {"999", HolidayText::YearTooEarly, 0},
        {"1899", HolidayText::YearTooEarly, 0},
        {"2004", HolidayText::YearNotUnique, 0},
        {"1900", QString(), 1900},
        {" 2005 ", QString(), 2005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const NewYear result = CheckNewYear(QString::fromLatin1(c.text), admin().YearHolidays());
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.year, c.year);
    }
}

// SaveYearHolidays takes the year's full new list as day-first dates with names. It compares that
// list with the stored holidays and returns which dates were removed and which were added. Both
// employees start with the same three days, so each expectation is checked for E1 and E2 alike.
TEST_F(HolidaySave, EffectsOnCompanyAndPersonalDays) {
    // Before: 1 January and 6 April are holidays; E1 worked on 1 January and 5 April, and has a
    // status on 6 April.
    SetHolidayName(QStringLiteral("2004-01-01"), QStringLiteral("New Year"));
    SetHolidayName(QStringLiteral("2004-04-06"), QStringLiteral("Old Name"));
    admin().LoadCalendarHoliday();
    for (const char* code : {"E1", "E2"}) {
        SetPersonal(QString::fromLatin1(code), QStringLiteral("2004-01-01"), -1, QStringLiteral("why"),
                    QStringLiteral("08:00"), QStringLiteral("17:00"));
        SetPersonal(QString::fromLatin1(code), QStringLiteral("2004-04-05"), 3, QStringLiteral("Sick"),
                    QStringLiteral("08:01"), QStringLiteral("16:00"));
        SetPersonal(QString::fromLatin1(code), QStringLiteral("2004-04-06"), 3, QStringLiteral("Sick"),
                    QStringLiteral("08:02"), QStringLiteral("16:00"));
    }
    // E1's calendar is loaded here so the last check can show that the save marks it as no longer
    // loaded.
    admin().Employees().Item(QStringLiteral("E1"))->LoadPersonalCalendar();

    // After: 1 January erased, 5 April added, 6 April renamed.
    const HolidayChanges changes =
        SaveYearHolidays(admin(), 2004,
                         {{QStringLiteral("05-04-2004"), QStringLiteral("Added")},
                          {QStringLiteral("06-04-2004"), QStringLiteral("New Name")}});
    EXPECT_EQ(changes.removed, QStringList{QStringLiteral("01-01-2004")});
    EXPECT_EQ(changes.added, QStringList{QStringLiteral("05-04-2004")});

    struct Expect {
        const char* iso;
        const char* name;
        int status;
        const char* reason;
        const char* come;
    } expected[] = {
        {"2004-01-01", "", 0, "", "08:00"},             // removed: ordinary day, times kept
        {"2004-04-05", "Added", 0, "", ""},             // added: ordinary day without times
        {"2004-04-06", "New Name", 3, "Sick", "08:02"}, // renamed: personal days untouched
    };
    // On 1 January, the removed holiday, overtime status -1 becomes 0 and the come time stays. On
    // 5 April, the added holiday, the Sick status, its reason and the times are all cleared. On 6
    // April, only renamed, nothing changes.
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.iso);
        EXPECT_EQ(HolidayName(QString::fromLatin1(e.iso)), QString::fromLatin1(e.name));
        for (const char* code : {"E1", "E2"}) {
            const PersonalDay day = Personal(QString::fromLatin1(code), QString::fromLatin1(e.iso));
            EXPECT_EQ(day.status, e.status) << code;
            EXPECT_EQ(day.reason, QString::fromLatin1(e.reason)) << code;
            EXPECT_EQ(day.timeCome, QString::fromLatin1(e.come)) << code;
        }
    }
    // The in-memory company calendar follows the save: the removed date's description is empty and
    // the added date has the new name.
    EXPECT_EQ(
        admin().CalendarHolidays().Item(QStringLiteral("01-01-2004"))->CalendarHolidayStatusDescription(),
        QString());
    EXPECT_EQ(
        admin().CalendarHolidays().Item(QStringLiteral("05-04-2004"))->CalendarHolidayStatusDescription(),
        QStringLiteral("Added"));
    EXPECT_FALSE(admin().Employees().Item(QStringLiteral("E1"))->CalendarLoaded());
}

// A date kept in the list under a new name is neither removed nor added; only its name changes.
// E1's overtime mark (-1) and come time there are left as they were.
TEST_F(HolidaySave, ErasedAndAddedAgainCountsAsNeitherAndNoChangeTouchesNoPersonalDay) {
    SetHolidayName(QStringLiteral("2004-01-01"), QStringLiteral("New Year"));
    admin().LoadCalendarHoliday();
    SetPersonal(QStringLiteral("E1"), QStringLiteral("2004-01-01"), -1, QStringLiteral("why"),
                QStringLiteral("08:00"), QStringLiteral("17:00"));
    const HolidayChanges changes =
        SaveYearHolidays(admin(), 2004, {{QStringLiteral("01-01-2004"), QStringLiteral("New Year Again")}});
    EXPECT_TRUE(changes.removed.isEmpty());
    EXPECT_TRUE(changes.added.isEmpty());
    EXPECT_EQ(HolidayName(QStringLiteral("2004-01-01")), QStringLiteral("New Year Again"));
    const PersonalDay day = Personal(QStringLiteral("E1"), QStringLiteral("2004-01-01"));
    EXPECT_EQ(day.status, -1);
    EXPECT_EQ(day.timeCome, QStringLiteral("08:00"));
}

// A temporary trigger aborts any update of TimeCome in PersonalCalendar. Adding 2 February as a
// holiday would clear E1's times there, so the save throws DatabaseError. Afterwards the stored
// holiday names, E1's come time and the in-memory company calendar must all keep their values from
// before the save.
TEST_F(HolidaySave, AFailedSaveChangesNothingInTheFileOrInMemory) {
    SetHolidayName(QStringLiteral("2004-01-01"), QStringLiteral("New Year"));
    admin().LoadCalendarHoliday();
    SetPersonal(QStringLiteral("E1"), QStringLiteral("2004-02-02"), 2, QStringLiteral("Leave"),
                QStringLiteral("08:00"), QStringLiteral("17:00"));
    // The last write of the save fails.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER FailTimes BEFORE UPDATE OF TimeCome ON PersonalCalendar "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_THROW(SaveYearHolidays(admin(), 2004, {{QStringLiteral("02-02-2004"), QStringLiteral("Added")}}),
                 DatabaseError);
    EXPECT_EQ(HolidayName(QStringLiteral("2004-01-01")), QStringLiteral("New Year"));
    EXPECT_EQ(HolidayName(QStringLiteral("2004-02-02")), QString());
    EXPECT_EQ(Personal(QStringLiteral("E1"), QStringLiteral("2004-02-02")).timeCome, QStringLiteral("08:00"));
    EXPECT_EQ(
        admin().CalendarHolidays().Item(QStringLiteral("01-01-2004"))->CalendarHolidayStatusDescription(),
        QStringLiteral("New Year"));
    EXPECT_EQ(
        admin().CalendarHolidays().Item(QStringLiteral("02-02-2004"))->CalendarHolidayStatusDescription(),
        QString());
}

} // namespace
} // namespace brevola::test
