// The personal calendar's rules without the window: the one look of a day that the month
// drawing and the redraw after a change share, and what a drop of each palette entry on each kind
// of day asks, refuses and writes.
#include "CalendarFixture.h"
#include "DayDrop.h"
#include "DayRender.h"
#include "Helpers.h"

#include <QFile>

namespace brevola::test {
namespace {

// Gives day-look tests the non-working weekday list, shift S1 from 08:00 to 17:00, and a status
// "Sick" whose picture file is written first, so both picture paths name a real file.
class DayLooks : public CalendarTest {
protected:
    void SetUp() override {
        CalendarTest::SetUp();
        // Weekdays 1 and 7 are non-working. The cases below treat weekday 7 as non-working, and
        // the drop cases show Saturday 6 March 2004 refused and Sunday 7 March counted as
        // overtime.
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
        admin().AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
        QFile picture(FolderFile(QStringLiteral("i.bmp")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("BM picture");
        picture.close();
        admin().AddStatusWork(QStringLiteral("Sick"), picture.fileName(), picture.fileName());
    }
    void TearDown() override {
        // An empty list is restored so that later tests start without non-working weekdays.
        SetNonWorkingDayList(QString());
        CalendarTest::TearDown();
    }
};

TEST_F(DayLooks, EachKindOfDay) {
    // The id is read from the first status, the one SetUp added, instead of being assumed.
    const int sick = admin().StatusWorks().Item(1)->StatusId();
    struct Case {
        const char* what;
        int weekday;
        const char* holiday;
        int status;
        // A day that draws a picture, holiday or status, has empty day text, while the others show
        // the day number "9".
        DayLook look;
    } cases[] = {
        {"working day",
         2,
         "",
         0,
         {QStringLiteral("9"), DayLook::Picture::None, 0, false, QStringLiteral("Working Day"),
          QStringLiteral("S1(08:00 - 17:00)"), DayLook::RowColour::Plain}},
        {"non-working day",
         7,
         "",
         0,
         {QStringLiteral("9"), DayLook::Picture::None, 0, true, QStringLiteral("Non Working Day"), QString(),
          DayLook::RowColour::Red}},
        {"holiday on a non-working weekday",
         1,
         "Feast",
         0,
         {QString(), DayLook::Picture::Holiday, 0, true, QStringLiteral("Holiday"), QStringLiteral("Feast"),
          DayLook::RowColour::Grey}},
        {"overtime on a non-working day",
         7,
         "",
         -1,
         {QStringLiteral("9"), DayLook::Picture::None, 0, false, QStringLiteral("Working Day (Over Time)"),
          QStringLiteral("S1(08:00 - 17:00)"), DayLook::RowColour::Plain}},
        {"a status, also on a holiday",
         3,
         "Feast",
         sick,
         {QString(), DayLook::Picture::Status, 1, false, QStringLiteral("Sick"), QStringLiteral("flu"),
          DayLook::RowColour::Plain}},
        {"a status that no longer exists",
         3,
         "",
         999,
         {QStringLiteral("9"), DayLook::Picture::None, 0, false, QString(), QStringLiteral("flu"),
          DayLook::RowColour::Plain}},
    };
    // Every case renders day 9 from a company day whose status is the case's weekday and whose
    // description is the holiday name, and from a personal day on shift S1 with reason "flu".
    // Status -1 on weekday 7 turns the red non-working row into plain "Working Day (Over Time)"
    // with the shift text. A status beats a holiday. An unknown status 999 gives no caption and no
    // picture but keeps the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalendarHoliday company;
        company.SetCalendarHolidayStatus(c.weekday);
        company.SetCalendarHolidayStatusDescription(QString::fromLatin1(c.holiday));
        CalendarPersonal personal;
        personal.SetPersonalCalendarStatus(c.status);
        personal.SetShiftCode(QStringLiteral("S1"));
        personal.SetPersonalCalendarReason(QStringLiteral("flu"));
        EXPECT_EQ(RenderDay(9, &company, personal, admin().StatusWorks(), admin().Shifts()), c.look);
    }
    // A day the company calendar lacks is neither a holiday nor a non-working weekday.
    CalendarPersonal personal;
    personal.SetShiftCode(QStringLiteral("S1"));
    // A null company day falls back to a plain working day.
    EXPECT_EQ(RenderDay(9, nullptr, personal, admin().StatusWorks(), admin().Shifts()),
              (DayLook{QStringLiteral("9"), DayLook::Picture::None, 0, false, QStringLiteral("Working Day"),
                       QStringLiteral("S1(08:00 - 17:00)"), DayLook::RowColour::Plain}));
    // A shift code that is not in the list comes back bare, while S1 gets its hours as "S1(08:00 -
    // 17:00)".
    EXPECT_EQ(ShiftText(QStringLiteral("S9"), admin().Shifts()), QStringLiteral("S9"));
}

// The drop rules without the window: which palette entry an index is, what a drop on each kind
// of day asks or refuses, and what it writes.
class DayDropTest : public DayLooks {
protected:
    using Entry = DayDrop::Entry;
    using Step = DayDrop::Step;

    // Adds night shift S2 from 22:00 to 06:00, the company days of 2004, and employee E1 on shift
    // S1.
    void SetUp() override {
        DayLooks::SetUp();
        admin().AddShift(QStringLiteral("S2"), QStringLiteral("Night"), 22, 0, 6, 0);
        admin().AddYearHoliday(2004);
        AddEmployee(QStringLiteral("E1"));
    }
    // Iso(5) gives "2004-03-05", the form the database stores; Text below gives "05-03-2004", the
    // key the collections are searched by.
    static QString Iso(int day) { return QStringLiteral("2004-03-%1").arg(day, 2, 10, QLatin1Char('0')); }
    static QString Text(int day) { return QStringLiteral("%1-03-2004").arg(day, 2, 10, QLatin1Char('0')); }
};

// In a palette of five, indexes 0 to 2 are statuses and only the last two are the fixed entries.
TEST_F(DayDropTest, TheLastTwoPaletteEntriesAreShiftHourAndEraseOverTime) {
    const std::pair<int, Entry> fivePalette[] = {
        {0, Entry::Status}, {2, Entry::Status}, {3, Entry::ShiftHour}, {4, Entry::EraseOverTime}};
    for (const auto& [k, entry] : fivePalette) {
        EXPECT_EQ(DayDrop::EntryAt(k, 5), entry) << k;
    }
    // Without any status the palette holds only the two.
    EXPECT_EQ(DayDrop::EntryAt(0, 2), Entry::ShiftHour);
    EXPECT_EQ(DayDrop::EntryAt(1, 2), Entry::EraseOverTime);
}

TEST_F(DayDropTest, EachEntryOnEachKindOfDay) {
    const int sick = admin().StatusWorks().Item(1)->StatusId();
    // Day 3 becomes a holiday, while day 9 gets a name but still counts as a working day.
    SetHolidayName(Iso(3), QStringLiteral("Feast"));
    SetHolidayName(Iso(9), QStringLiteral("   ")); // a name of blanks is no holiday
    // Days 2 and 10 get shift S2, so a write that takes the employee's S1 can be told apart from
    // one that keeps the day's own shift.
    db().Execute(
        QStringLiteral("UPDATE PersonalCalendar SET ShiftCode = 'S2' WHERE PersonalCalendarDate IN (?, ?)"),
        {Iso(2), Iso(10)});
    // Day 10 becomes overtime with times; the last check shows that erasing the overtime leaves
    // these times.
    SetPersonal(QStringLiteral("E1"), Iso(10), -1, QString(), QStringLiteral("08:00"),
                QStringLiteral("17:00"));
    // Day 11 carries Sick with reason "old"; a shift-hour drop on it stores status 0 and an empty
    // reason.
    SetPersonal(QStringLiteral("E1"), Iso(11), sick, QStringLiteral("old"), QString(), QString());
    // Day 20 is overtime with no times; with the company day withheld, the erase does nothing and
    // -1 stays.
    SetPersonal(QStringLiteral("E1"), Iso(20), -1, QString(), QString(), QString());
    // The SQL writes above bypassed the loaded objects, so the company calendar and E1's personal
    // calendar are loaded again.
    admin().LoadCalendarHoliday();
    const auto employee = admin().Employees().Item(QStringLiteral("E1"));
    employee->LoadPersonalCalendar();

    struct Case {
        const char* what;
        Entry entry;
        int day;
        Step step;
        QString answer;
        // Stored afterwards (written only when the step is a question or a write).
        int status;
        QString shift;
        QString reason;
        // The company row exists for these days; the case passes null instead to test the
        // lacking-day path on a real personal day.
        bool companyDay = true; // false: the company calendar lacks the day
    };
    // The answer is what the prompt would return: a reason for AskReason, a shift code for
    // AskShift, and nothing for Write.
    const Case cases[] = {
        {"status on a working day takes the employee's shift", Entry::Status, 2, Step::AskReason, "flu", sick,
         "S1", "flu"},
        {"status on a holiday", Entry::Status, 3, Step::Refuse, "", 0, "S1", ""},
        {"status on a non-working Saturday", Entry::Status, 6, Step::Refuse, "", 0, "S1", ""},
        {"status on a day named with blanks only", Entry::Status, 9, Step::AskReason, "late", sick, "S1",
         "late"},
        {"shift hour on a working day with a status", Entry::ShiftHour, 11, Step::AskShift, "S2", 0, "S2",
         ""},
        {"shift hour on a holiday is overtime", Entry::ShiftHour, 3, Step::AskShift, "S2", -1, "S2", ""},
        {"shift hour on a Sunday is overtime", Entry::ShiftHour, 7, Step::AskShift, "S1", -1, "S1", ""},
        {"erase overtime keeps the day's own shift", Entry::EraseOverTime, 10, Step::Write, "", 0, "S2", ""},
        {"erase on a day without overtime", Entry::EraseOverTime, 12, Step::Nothing, "", 0, "S1", ""},
        {"status on a Saturday the company calendar lacks", Entry::Status, 13, Step::AskReason, "flu", sick,
         "S1", "flu", false},
        {"shift hour on a Sunday the company calendar lacks is no overtime", Entry::ShiftHour, 14,
         Step::AskShift, "S2", 0, "S2", "", false},
        {"erase overtime on a day the company calendar lacks", Entry::EraseOverTime, 20, Step::Nothing, "",
         -1, "S1", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto company = admin().CalendarHolidays().Item(Text(c.day));
        const auto personal = employee->CalendarPersonals().Item(Text(c.day));
        ASSERT_TRUE(company && personal);
        // Only a status drop carries the status id; the other entries pass 0.
        DayDrop drop(c.entry, c.entry == Entry::Status ? sick : 0, c.companyDay ? company.get() : nullptr,
                     *personal, employee->EmployeeCode(), employee->ShiftCode());
        EXPECT_EQ(drop.FirstStep(), c.step);
        // Refuse and Nothing get no Write, so their expected values are just the seeded row: 0, S1
        // and empty for untouched days, and -1 for day 20.
        if (c.step == Step::AskReason || c.step == Step::AskShift || c.step == Step::Write) {
            drop.Write(c.answer);
        }
        const PersonalDay stored = Personal(QStringLiteral("E1"), Iso(c.day));
        EXPECT_EQ(stored.status, c.status);
        EXPECT_EQ(stored.shift, c.shift);
        EXPECT_EQ(stored.reason, c.reason);
        // The loaded personal day must match the stored row, so one write updates both.
        EXPECT_EQ(personal->PersonalCalendarStatus(), c.status) << "the shown day follows the write";
    }
    EXPECT_EQ(Personal(QStringLiteral("E1"), Iso(10)).timeCome, QStringLiteral("08:00")) << "times stay";
}

} // namespace
} // namespace brevola::test
