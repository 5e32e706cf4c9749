// The days the attendance query selects for each condition, read back from a small company
// (the clock at Monday 15 March 2004, Saturday and Sunday off, shift 08:00 to 17:00).
#include "AttendanceCompany.h"
#include "AttendanceQuery.h"
#include "DayClassification.h"

#include <QSet>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// Fixture over the company of AttendanceCompanyTest: each test edits rows of PersonalCalendar and
// CalendarHoliday for E1 in March 2004, runs the query through Days and compares the selected
// days, written as "E1 dd", with a list built by E1.
class AttendanceQueryTest : public AttendanceCompanyTest {
protected:
    void SetUp() override {
        AttendanceCompanyTest::SetUp();
        // Leave is added before Sick, and that order is what places them at positions 6 and 7 of
        // the condition list in TheConditionListMapsToConditions.
        Statuses({QStringLiteral("Leave"), QStringLiteral("Sick")});
    }

    // The day's times and status as the terminal and the calendar windows leave them.
    void Day(const QString& code, int day, const QVariant& come, const QVariant& home, int status = 0,
             const QString& reason = QString()) {
        // Exactly one row must change, so only a day the company calendar already holds can be
        // edited; a date outside it fails here instead of leaving the day untouched. Status -1 is
        // how these tests mark a day worked on a non-working day, a StatusId a leave or sickness.
        // ASSERT_EQ returns from this helper only.
        ASSERT_EQ(db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = ?, TimeHome = ?, "
                                              "PersonalCalendarStatus = ?, PersonalCalendarReason = ? "
                                              "WHERE EmployeeCode = ? AND PersonalCalendarDate = ?"),
                               {come, home, status, reason, code, DateValue(QDate(2004, 3, day))}),
                  1);
    }
    // A holiday name is what sets a day apart from plain work; the number of rows changed is not
    // checked, unlike Day.
    void Holiday(int day, const QString& name) {
        db().Execute(QStringLiteral("UPDATE CalendarHoliday SET CalendarHolidayStatusDescription = ? "
                                    "WHERE CalendarHolidayDate = ?"),
                     {name, DateValue(QDate(2004, 3, day))});
    }

    // Defaults: employee E1 over 1 to 14 March 2004, ten weekdays and two weekends.
    AttendanceRequest Request(AttendanceConditions conditions,
                              AttendanceSelection selection = {AttendanceSelection::Who::Employee,
                                                               QStringLiteral("E1")},
                              QDate begin = QDate(2004, 3, 1), QDate end = QDate(2004, 3, 14)) {
        AttendanceRequest request;
        request.selection = std::move(selection);
        request.begin = begin;
        request.end = end;
        request.conditions = std::move(conditions);
        // Read from the stored company setting at every call, so a SetNonWorkingDayList made
        // earlier in a test reaches the next request.
        request.nonWorkingWeekdays = ParseWeekdayList(NonWorkingDayList());
        return request;
    }

    // "E1 02" per selected day, in the statement's order; the counts of days and employees that
    // size the sheet agree.
    QStringList Days(const AttendanceRequest& request) {
        // Preparing may fill tmpTimeLog for time conditions; reading and counting then share this
        // one statement.
        const AttendanceStatement statement = PrepareAttendanceQuery(db(), request);
        QStringList days;
        QSet<QString> employees;
        for (const AttendanceRow& row : ReadAttendanceRows(db(), statement)) {
            days << row.EmployeeCode + QLatin1Char(' ') +
                        row.PersonalCalendarDate.toString(QStringLiteral("dd"));
            // A set, so an employee with many days counts once.
            employees.insert(row.EmployeeCode);
        }
        const AttendanceSize size = CountAttendance(db(), statement);
        // CountAttendance gives the numbers that size the sheet; if they differed from what
        // reading returns, the sheet would be laid out for other rows.
        EXPECT_EQ(size.days, days.size());
        EXPECT_EQ(size.employees, employees.size());
        return days;
    }
    static QStringList E1(std::initializer_list<int> days) {
        QStringList result;
        for (const int day : days) {
            // Width 2, base 10, a leading zero: 4 gives "E1 04", matching the "dd" format in Days.
            result << QStringLiteral("E1 %1").arg(day, 2, 10, QLatin1Char('0'));
        }
        return result;
    }
    // Only the allConditions flag; every other condition keeps its default.
    static AttendanceConditions All() {
        AttendanceConditions c;
        c.allConditions = true;
        return c;
    }
};

// 1 to 5 and 8 to 12 March 2004 are Monday to Friday; 6, 7, 13 and 14 the weekend.
TEST_F(AttendanceQueryTest, AllConditionListsWorkingWeekdaysAndDaysMarkedAsWork) {
    // 3 March is a named holiday and 4 March is sick, yet both stay listed; Saturday 6 is listed
    // only because it is marked -1, while Sunday 7 and the weekend 13 and 14 are not. So All
    // Condition takes every working weekday whatever its holiday or status, plus the days marked
    // -1.
    Holiday(3, QStringLiteral("Feast"));
    Day(QStringLiteral("E1"), 4, QStringLiteral("08:00"), QStringLiteral("17:00"),
        StatusId(QStringLiteral("Sick")));
    Day(QStringLiteral("E1"), 6, QStringLiteral("08:00"), QStringLiteral("12:00"), -1);
    EXPECT_EQ(Days(Request(All())), E1({1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
}

TEST_F(AttendanceQueryTest, EachConditionSelectsItsDays) {
    // Work drops 3 (holiday name), 4 (Sick) and 9 (Leave) and adds the weekend days 6 and 7 marked
    // -1; Work In Holiday keeps only those two marked days, not the named holiday 3 that nobody
    // worked.
    Holiday(3, QStringLiteral("Feast"));
    Day(QStringLiteral("E1"), 4, QString(), QString(), StatusId(QStringLiteral("Sick")),
        QStringLiteral("flu"));
    Day(QStringLiteral("E1"), 9, QString(), QString(), StatusId(QStringLiteral("Leave")));
    Day(QStringLiteral("E1"), 6, QStringLiteral("08:00"), QStringLiteral("12:00"), -1);
    Day(QStringLiteral("E1"), 7, QStringLiteral("09:00"), QStringLiteral("12:00"), -1); // Sunday

    struct Case {
        const char* name;
        AttendanceConditions conditions;
        QStringList days;
    };
    AttendanceConditions work;
    work.work = true;
    AttendanceConditions workInHoliday;
    workInHoliday.workInHoliday = true;
    AttendanceConditions sick;
    sick.statusIds = {StatusId(QStringLiteral("Sick"))};
    // Copies work and adds the Sick id: the result is the union of both in date order, 4 March
    // appearing once.
    AttendanceConditions workOrSick = work;
    workOrSick.statusIds = sick.statusIds;
    AttendanceConditions bothStatuses;
    bothStatuses.statusIds = {StatusId(QStringLiteral("Sick")), StatusId(QStringLiteral("Leave"))};
    const Case cases[] = {
        {"Work: no holiday name, working weekday, no status; or marked -1", work,
         E1({1, 2, 5, 6, 7, 8, 10, 11, 12})},
        {"Work In Holiday", workInHoliday, E1({6, 7})},
        {"one status", sick, E1({4})},
        {"Work or a status", workOrSick, E1({1, 2, 4, 5, 6, 7, 8, 10, 11, 12})},
        {"two statuses", bothStatuses, E1({4, 9})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Days(Request(c.conditions)), c.days);
    }
}

// Every day of the period is measured against the shift 08:00 to 17:00 to the minute, whatever its
// weekday, holiday or status: Sunday 7, sick day 9 and holiday 10 are selected like any other. Day
// 4 counts only as early, since its arrival at 07:30 is before the begin.
TEST_F(AttendanceQueryTest, TimeConditionsCompareWholeMinutesOnEveryDayOfThePeriod) {
    const QString e1 = QStringLiteral("E1");
    Day(e1, 1, QStringLiteral("08:00"), QStringLiteral("17:00")); // exactly on time: nothing
    Day(e1, 2, QStringLiteral("08:01"), QStringLiteral("16:59")); // late and early by a minute
    Day(e1, 3, QVariant(), QVariant());                           // no times: nothing
    Day(e1, 4, QStringLiteral("07:30"), QStringLiteral("07:00")); // left before the shift began
    Day(e1, 5, QStringLiteral("07:55"), QStringLiteral("17:01")); // overtime by a minute
    Day(e1, 7, QStringLiteral("09:00"), QStringLiteral("18:00")); // Sunday, not marked: still tested
    Day(e1, 8, QStringLiteral(""), QStringLiteral(""));           // empty texts: nothing
    Day(e1, 9, QStringLiteral("10:00"), QStringLiteral("12:00"), StatusId(QStringLiteral("Sick")));
    Holiday(10, QStringLiteral("Feast"));
    Day(e1, 10, QStringLiteral("08:30"), QVariant()); // late on a holiday; no departure

    struct Case {
        const char* name;
        bool late, early, over;
        QStringList days;
    };
    // Late means arrival after 08:00 (2 at 08:01, 7 at 09:00, 9 at 10:00, 10 at 08:30); early
    // means departure before 17:00 (2, 4, 9; 10 has none); overtime means departure after 17:00 (5
    // at 17:01, 7 at 18:00).
    const Case cases[] = {
        {"Late Coming", true, false, false, E1({2, 7, 9, 10})},
        {"Early Departure", false, true, false, E1({2, 4, 9})},
        {"Over Time", false, false, true, E1({5, 7})},
        {"Late Coming or Early Departure, each day once", true, true, false, E1({2, 4, 7, 9, 10})},
        {"all three", true, true, true, E1({2, 4, 5, 7, 9, 10})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttendanceConditions conditions;
        conditions.lateComing = c.late;
        conditions.earlyDeparture = c.early;
        conditions.overTime = c.over;
        EXPECT_EQ(Days(Request(conditions)), c.days);
        // tmpTimeLog holds exactly the selected days after each prepare, so the previous case's
        // rows are gone and a day met by two conditions is stored once.
        EXPECT_EQ(Count(QStringLiteral("tmpTimeLog")), c.days.size());
    }
}

TEST_F(AttendanceQueryTest, TimeConditionsReplaceTheOtherTermsButNotAllCondition) {
    // Days 2, 6 and 9 all arrive at 08:10: 6 is a marked Saturday and 9 a sick day.
    Day(QStringLiteral("E1"), 2, QStringLiteral("08:10"), QStringLiteral("17:00"));
    Day(QStringLiteral("E1"), 6, QStringLiteral("08:10"), QStringLiteral("12:00"), -1);
    Day(QStringLiteral("E1"), 9, QStringLiteral("08:10"), QStringLiteral("17:00"),
        StatusId(QStringLiteral("Sick")));

    AttendanceConditions lateAndWork;
    lateAndWork.lateComing = true;
    lateAndWork.work = true;
    lateAndWork.statusIds = {StatusId(QStringLiteral("Leave"))};
    // With a time condition set, Work and the Leave status add nothing: 1 March, a plain working
    // day, is left out, and sick day 9 stays in though neither Work nor Leave would pick it.
    EXPECT_EQ(Days(Request(lateAndWork)), E1({2, 6, 9}));

    AttendanceConditions allAndLate = All();
    allAndLate.lateComing = true;
    // All Condition wins over Late Coming: the ten working weekdays plus the marked Saturday 6,
    // and no times are collected at all.
    EXPECT_EQ(Days(Request(allAndLate)).size(), 10 + 1);
    EXPECT_EQ(Count(QStringLiteral("tmpTimeLog")), 0);
}

TEST_F(AttendanceQueryTest, ATimeConditionThatNoDayMeetsSelectsNothing) {
    AttendanceConditions late;
    late.lateComing = true;
    // A stale row left in the work table before the print.
    db().Execute(
        QStringLiteral("INSERT INTO tmpTimeLog (EmployeeCode, DateLog) VALUES ('E1', '2004-03-02')"));
    // No day of the fresh calendar has times, so Late Coming meets none.
    const AttendanceStatement statement = PrepareAttendanceQuery(db(), Request(late));
    EXPECT_EQ(Count(QStringLiteral("tmpTimeLog")), 0); // emptied at every print
    EXPECT_TRUE(ReadAttendanceRows(db(), statement).empty());
    // The days exist, so the report still names the condition template.
    EXPECT_EQ(statement.templateName, QStringLiteral("EmployeeDetail_Condition"));

    // A period without any day keeps the plain template.
    const AttendanceStatement none =
        PrepareAttendanceQuery(db(), Request(late, {AttendanceSelection::Who::Employee, QStringLiteral("E1")},
                                             QDate(2009, 1, 1), QDate(2009, 1, 31)));
    // Both statements read no rows; only whether the period holds calendar days decides the
    // template name.
    EXPECT_EQ(none.templateName, QStringLiteral("EmployeeDetail"));
    EXPECT_TRUE(ReadAttendanceRows(db(), none).empty());
}

TEST_F(AttendanceQueryTest, AFailedCollectionLeavesTheWorkTableAsItWas) {
    // The first prepare stores days 2 and 3, the two late arrivals.
    Day(QStringLiteral("E1"), 2, QStringLiteral("08:10"), QStringLiteral("17:00"));
    Day(QStringLiteral("E1"), 3, QStringLiteral("08:10"), QStringLiteral("17:00"));
    AttendanceConditions late;
    late.lateComing = true;
    PrepareAttendanceQuery(db(), Request(late));
    ASSERT_EQ(Count(QStringLiteral("tmpTimeLog")), 2);
    Day(QStringLiteral("E1"), 4, QStringLiteral("08:10"), QStringLiteral("17:00"));
    // Aborts only the insert of 4 March, so the second prepare fails part way through refilling
    // the work table it had emptied.
    db().Execute(
        QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tmpTimeLog "
                       "WHEN NEW.DateLog = '2004-03-04' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_THROW(PrepareAttendanceQuery(db(), Request(late)), DatabaseError);
    // Still the two rows of the first prepare: the emptying and the partial refill are undone
    // together when collection fails.
    EXPECT_EQ(Count(QStringLiteral("tmpTimeLog")), 2);
}

TEST_F(AttendanceQueryTest, SelectionsListEveryChosenEmployeeInCodeAndDateOrder) {
    // D2 is a second department; O'Neil carries an apostrophe in its code, and E2 is moved to D2
    // by a direct update that LoadEmployee then reloads.
    admin().AddDepartment(QStringLiteral("D2"), QStringLiteral("S1"), QStringLiteral("Plant"), QString());
    AddEmployee(admin(), QStringLiteral("A0"), QStringLiteral("S1"), 1); // has left, still listed
    AddEmployee(admin(), QStringLiteral("O'Neil"));
    db().Execute(QStringLiteral("UPDATE Employee SET DepartmentCode = 'D2' WHERE EmployeeCode = 'E2'"));
    admin().LoadEmployee();

    // Every selection here uses All Condition over 4 and 5 March, a Thursday and a Friday, so each
    // listed employee shows exactly two days.
    const auto days = [&](AttendanceSelection selection) {
        return Days(Request(All(), std::move(selection), QDate(2004, 3, 4), QDate(2004, 3, 5)));
    };
    // Rows are ordered by employee code and then date: "A0" before "E1" before "O'Neil", whatever
    // order they were added in.
    EXPECT_EQ(days({AttendanceSelection::Who::Department, QStringLiteral("D1")}),
              (QStringList{"A0 04", "A0 05", "E1 04", "E1 05", "O'Neil 04", "O'Neil 05"}));
    // Lowercase "d2" still finds department D2: the department code is matched without regard to
    // case.
    EXPECT_EQ(days({AttendanceSelection::Who::Department, QStringLiteral("d2")}),
              (QStringList{"E2 04", "E2 05"}));
    EXPECT_EQ(days({AttendanceSelection::Who::AllDepartments, QString()}),
              (QStringList{"A0 04", "A0 05", "E1 04", "E1 05", "E2 04", "E2 05", "O'Neil 04", "O'Neil 05"}));
    // The code is matched as plain text, so the apostrophe neither breaks the query nor widens it;
    // the quoted text in the next request matches no employee and lists nothing.
    EXPECT_EQ(days({AttendanceSelection::Who::Employee, QStringLiteral("O'Neil")}),
              (QStringList{"O'Neil 04", "O'Neil 05"}));
    EXPECT_EQ(days({AttendanceSelection::Who::Employee, QStringLiteral("' OR ''='")}), QStringList());
}

TEST_F(AttendanceQueryTest, APeriodAcrossMonthsAndYearsKeepsDateOrderAndBothBounds) {
    // Builds the 2003 calendar so 30 and 31 December have days for E1.
    admin().CreateYearCalendar(2003);
    const QStringList days = Days(Request(All(), {AttendanceSelection::Who::Employee, QStringLiteral("E1")},
                                          QDate(2003, 12, 30), QDate(2004, 1, 2)));
    // 1 January 2004 is a Thursday and a named holiday still on a working weekday.
    ASSERT_EQ(days.size(), 4) << days.join(QLatin1Char(',')).toStdString();
    // 30 and 31 December 2003, a Tuesday and a Wednesday, come before 1 and 2 January 2004 though
    // their day numbers are larger, so the order is by full date, with both bounds included.
    EXPECT_EQ(days, (QStringList{"E1 30", "E1 31", "E1 01", "E1 02"}));
    // A begin after the end selects nothing; the bounds are not swapped.
    EXPECT_TRUE(Days(Request(All(), {AttendanceSelection::Who::Employee, QStringLiteral("E1")},
                             QDate(2004, 3, 5), QDate(2004, 3, 4)))
                    .isEmpty());
}

TEST_F(AttendanceQueryTest, TheNonWorkingWeekdaysComeFromTheCompanySetting) {
    // The list numbers weekdays from 1 for Sunday to 7 for Saturday, so 6 is Friday: the week of 1
    // to 7 March drops Friday 5 and keeps Saturday 6 and Sunday 7 as working days.
    SetNonWorkingDayList(QStringLiteral(",0,6,")); // Friday off, 0 ignored
    EXPECT_EQ(Days(Request(All(), {AttendanceSelection::Who::Employee, QStringLiteral("E1")},
                           QDate(2004, 3, 1), QDate(2004, 3, 7))),
              E1({1, 2, 3, 4, 6, 7}));
    SetNonWorkingDayList(QString()); // nothing stored: every weekday works
    EXPECT_EQ(Days(Request(All(), {AttendanceSelection::Who::Employee, QStringLiteral("E1")},
                           QDate(2004, 3, 1), QDate(2004, 3, 7)))
                  .size(),
              7);
}

TEST_F(AttendanceQueryTest, TheExcelVariantReadsTheDayWithItsBreak) {
    Holiday(2, QStringLiteral("Feast"));
    // The arrival and reason carry blanks and come back trimmed; the break row is keyed by the
    // day's PersonalCalendarId and its date.
    Day(QStringLiteral("E1"), 2, QStringLiteral(" 08:05"), QStringLiteral("17:45"),
        StatusId(QStringLiteral("Sick")), QStringLiteral("flu "));
    const qint64 id =
        db().Scalar(QStringLiteral("SELECT PersonalCalendarId FROM PersonalCalendar "
                                   "WHERE EmployeeCode = 'E1' AND PersonalCalendarDate = '2004-03-02'"))
            .toLongLong();
    db().Execute(QStringLiteral("INSERT INTO BreakTime VALUES (?, '2004-03-02', '12:00', '12:45')"), {id});
    AttendanceRequest request = Request(All(), {AttendanceSelection::Who::Employee, QStringLiteral("E1")},
                                        QDate(2004, 3, 2), QDate(2004, 3, 3));
    // Excel variant: no template name, and each row carries the day's break, status name and
    // holiday description.
    request.variant = AttendanceVariant::Excel;
    const AttendanceStatement statement = PrepareAttendanceQuery(db(), request);
    EXPECT_TRUE(statement.templateName.isEmpty());
    const std::vector<AttendanceRow> rows = ReadAttendanceRows(db(), statement);
    ASSERT_EQ(rows.size(), 2u);
    const AttendanceRow& day = rows[0];
    // "Last" and "Sales" come from the company's own employee and department rows.
    EXPECT_EQ(day.EmployeeLastName, QStringLiteral("Last"));
    EXPECT_EQ(day.DepartmentName, QStringLiteral("Sales"));
    EXPECT_EQ(day.PersonalCalendarDate, QDate(2004, 3, 2));
    // The shift comes back as separate hour and minute fields.
    EXPECT_EQ((std::array{day.ShiftBeginHour, day.ShiftBeginMinute, day.ShiftEndHour, day.ShiftEndMinute}),
              (std::array{8, 0, 17, 0}));
    EXPECT_EQ(day.TimeCome, QStringLiteral("08:05"));
    EXPECT_EQ(day.TimeHome, QStringLiteral("17:45"));
    EXPECT_EQ(day.BreakOut, QStringLiteral("12:00"));
    EXPECT_EQ(day.BreakIn, QStringLiteral("12:45"));
    EXPECT_EQ(day.PersonalCalendarStatus, StatusId(QStringLiteral("Sick")));
    EXPECT_EQ(day.PersonalCalendarReason, QStringLiteral("flu"));
    EXPECT_EQ(day.CalendarHolidayStatus, 3); // Tuesday
    EXPECT_EQ(day.CalendarHolidayStatusDescription, QStringLiteral("Feast"));
    EXPECT_EQ(day.StatusName, QStringLiteral("Sick"));
    // 3 March has no break and no status, so both come back empty.
    EXPECT_TRUE(rows[1].BreakOut.isEmpty());
    EXPECT_TRUE(rows[1].StatusName.isEmpty());

    request.variant = AttendanceVariant::Detail;
    // The Detail variant does not read BreakTime, so the same day's break is empty.
    EXPECT_TRUE(ReadAttendanceRows(db(), PrepareAttendanceQuery(db(), request))[0].BreakOut.isEmpty());
}

TEST_F(AttendanceQueryTest, TheConditionListMapsToConditions) {
    // Six fixed conditions followed by the statuses in the order SetUp added them.
    const QStringList entries = AttendanceConditionEntries(admin());
    ASSERT_EQ(entries.size(), 6 + 2);
    EXPECT_EQ(entries.mid(0, 6), (QStringList{"All Condition", "Work", "Work In Holiday", "Late Coming",
                                              "Early Departure", "Over Time"}));
    EXPECT_EQ(entries.mid(6), (QStringList{"Leave", "Sick"}));

    // Marks the given positions in a flag list the size of the entries and converts the flags.
    const auto pick = [&](std::initializer_list<int> positions) {
        std::vector<bool> selected(static_cast<std::size_t>(entries.size()), false);
        for (const int p : positions) {
            selected[static_cast<std::size_t>(p)] = true;
        }
        return ConditionsFromList(admin(), entries, selected);
    };
    // No entry selected means All Condition.
    EXPECT_TRUE(pick({}).allConditions);
    // Position 0 among others: All Condition wins and clears the other flags and statuses.
    const AttendanceConditions allWins = pick({0, 1, 3, 7});
    EXPECT_TRUE(allWins.allConditions);
    EXPECT_FALSE(allWins.work || allWins.lateComing || !allWins.statusIds.empty());
    // Positions 2, 4, 5 and 7 are Work In Holiday, Early Departure, Over Time and Sick.
    const AttendanceConditions chosen = pick({2, 4, 5, 7});
    EXPECT_FALSE(chosen.allConditions || chosen.work || chosen.lateComing);
    EXPECT_TRUE(chosen.workInHoliday && chosen.earlyDeparture && chosen.overTime);
    EXPECT_EQ(chosen.statusIds, std::vector<int>{StatusId(QStringLiteral("Sick"))});

    // A status is found by the text of its entry: a selected entry that names no status raises
    // DatabaseError instead of being skipped.
    QStringList renamed = entries;
    renamed[7] = QStringLiteral("Gone");
    std::vector<bool> selected(static_cast<std::size_t>(entries.size()), false);
    selected[7] = true;
    EXPECT_THROW(ConditionsFromList(admin(), renamed, selected), DatabaseError);
}

} // namespace
} // namespace brevola::test
