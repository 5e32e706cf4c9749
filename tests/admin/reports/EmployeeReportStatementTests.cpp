// The break-time, employee listing and terminal-closing statements on a small company.
#include "DatabaseTest.h"
#include "DayClassification.h"
#include "EmployeeReportStatements.h"
#include "EmployeeRow.h"

#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::DatabaseTest;
using brevola::test::EmployeeRow;

namespace {

// Week of Monday 8 March 2004: E1 (D1, active), E2 (D1, left, status still 0), E3 (department
// and shift gone), E4 (D2, out date stored empty). Days 6 (Sat) to 10 (Wed) for E1 and E3.
class Statements : public DatabaseTest {
protected:
    // The shift runs 08:00 to 17:00. Each employee gets one odd case the comment above names, so
    // the listing and the joins can be checked against them.
    void SetUp() override {
        DatabaseTest::SetUp();
        Run("INSERT INTO Shift VALUES ('S1', 'Day', 8, 0, 17, 0)");
        Run("INSERT INTO Department (DepartmentCode, ShiftCode, DepartmentName, DepartmentDescription) "
            "VALUES "
            "('D1', 'S1', 'Sales', ''), ('D2', 'S1', 'Plant', '')");
        Run("INSERT INTO StatusWork (StatusId, StatusName) VALUES (5, 'Sick')");
        EmployeeRow("E1")
            .Id(1)
            .Shift("S1")
            .Department("D1")
            .FirstName("Ann")
            .Status(0)
            .Password("secret")
            .AddTo(db());
        EmployeeRow("E2")
            .Id(2)
            .Shift("S1")
            .Department("D1")
            .FirstName("Bob")
            .OutDate(QDate(2004, 1, 31))
            .Status(0)
            .Password("")
            .AddTo(db());
        EmployeeRow("E3").Id(3).Shift("GONE").Department("XX").FirstName("Cy").Status(1).Password("").AddTo(
            db());
        EmployeeRow("E4")
            .Id(4)
            .Shift("S1")
            .Department("D2")
            .FirstName("Dee")
            .Set("EmployeeOutDate", "")
            .Status(1)
            .Password("")
            .AddTo(db());
        // Five calendar days from 6 to 10 March. 8 March carries the text 'Feast'.
        Run("INSERT INTO CalendarHoliday VALUES ('2004-03-06', 7, ''), ('2004-03-07', 1, ''), "
            "('2004-03-08', 2, 'Feast'), ('2004-03-09', 3, ''), ('2004-03-10', 4, '')");
        // E1 and E3 each get a status-0 calendar row for every one of the five days. The updates
        // below then mark 6 March as -1 and 10 March as 5 (Sick).
        for (const char* code : {"E1", "E3"}) {
            for (const char* day : {"2004-03-06", "2004-03-07", "2004-03-08", "2004-03-09", "2004-03-10"}) {
                db().Execute(
                    QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, "
                                   "PersonalCalendarDate, PersonalCalendarStatus) VALUES (?, ?, ?, 0)"),
                    {QString::fromLatin1(code), QStringLiteral("S1"), QString::fromLatin1(day)});
            }
        }
        Run("UPDATE PersonalCalendar SET PersonalCalendarStatus = -1 WHERE PersonalCalendarDate = "
            "'2004-03-06'");
        Run("UPDATE PersonalCalendar SET PersonalCalendarStatus = 5 WHERE PersonalCalendarDate = "
            "'2004-03-10'");
        // With the shift code pointing nowhere, E3's joined shift and department names come back
        // empty.
        Run("UPDATE PersonalCalendar SET ShiftCode = 'GONE' WHERE EmployeeCode = 'E3'");
        // One 12:00 to 12:45 break, tied to E1's 9 March calendar row through its id.
        Run("INSERT INTO BreakTime (PersonalCalendarId, BreakDate, BreakOut, BreakIn) SELECT "
            "PersonalCalendarId, "
            "PersonalCalendarDate, '12:00', '12:45' FROM PersonalCalendar WHERE EmployeeCode = 'E1' AND "
            "PersonalCalendarDate = '2004-03-09'");
        // Four terminal-closing rows on three days, two of them on 9 March.
        Run("INSERT INTO AttendanceLog VALUES ('boss', '2004-03-08', '18:00'), ('boss', '2004-03-09', "
            "'07:00'), "
            "('root', '2004-03-09', '19:30'), ('boss', '2004-03-10', '06:00')");
    }
    void Run(const char* sql) { db().Execute(QString::fromUtf8(sql)); }

    // One line per row: the named columns joined by "/".
    QStringList Rows(const ReportStatement& statement, const QStringList& columns) {
        QStringList lines;
        Recordset rs = db().Query(statement.sql, statement.params);
        while (rs.Next()) {
            QStringList cells;
            for (const QString& column : columns) {
                cells << rs.Text(column);
            }
            lines << cells.join(QLatin1Char('/'));
        }
        return lines;
    }
};

TEST_F(Statements, BreakTimeListsWorkingWeekdaysAndMarkedDaysWithTheirBreaks) {
    // Weekdays 1 and 7. In the cases below they keep 7 March out but let 6 March in, because that
    // day is marked -1.
    const std::vector<int> weekend = ParseWeekdayList(QStringLiteral(",1,7,"));
    const QStringList columns{QStringLiteral("EmployeeCode"), QStringLiteral("PersonalCalendarDate"),
                              QStringLiteral("StatusName"),   QStringLiteral("BreakOut"),
                              QStringLiteral("BreakIn"),      QStringLiteral("DepartmentName"),
                              QStringLiteral("ShiftName")};
    struct Case {
        const char* name;
        BreakTimeChoice choice;
        QDate begin;
        QDate end;
        std::vector<int> weekdays;
        QStringList expected;
    };
    // 7 March is absent and 8 March is present despite its holiday entry. Only 9 March has break
    // times, and 10 March shows its status name.
    const QStringList e1Week{QStringLiteral("E1/2004-03-06////Sales/Day"), // Saturday marked -1
                             QStringLiteral("E1/2004-03-08////Sales/Day"), // holiday on a weekday
                             QStringLiteral("E1/2004-03-09//12:00/12:45/Sales/Day"),
                             QStringLiteral("E1/2004-03-10/Sick///Sales/Day")};
    const QStringList e3Week{QStringLiteral("E3/2004-03-06/////"), QStringLiteral("E3/2004-03-08/////"),
                             QStringLiteral("E3/2004-03-09/////"), QStringLiteral("E3/2004-03-10/Sick////")};
    const Case cases[] = {
        {"one employee",
         {BreakTimeChoice::Who::Employee, QStringLiteral("E1")},
         QDate(2004, 3, 6),
         QDate(2004, 3, 10),
         weekend,
         e1Week},
        {"all departments", {}, QDate(2004, 3, 6), QDate(2004, 3, 10), weekend, e1Week + e3Week},
        {"one department",
         {BreakTimeChoice::Who::Department, QStringLiteral("D1")},
         QDate(2004, 3, 6),
         QDate(2004, 3, 10),
         weekend,
         e1Week},
        {"bounds included",
         {BreakTimeChoice::Who::Employee, QStringLiteral("E1")},
         QDate(2004, 3, 9),
         QDate(2004, 3, 9),
         weekend,
         {e1Week[2]}},
        {"begin after end", {}, QDate(2004, 3, 10), QDate(2004, 3, 6), weekend, {}},
        {"no non-working weekdays",
         {BreakTimeChoice::Who::Employee, QStringLiteral("E1")},
         QDate(2004, 3, 6),
         QDate(2004, 3, 7),
         {},
         {e1Week[0], QStringLiteral("E1/2004-03-07////Sales/Day")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(BreakTimeStatement(c.choice, c.begin, c.end, c.weekdays), columns), c.expected)
            << c.name;
    }
    // The template name does not depend on the choice or the period.
    EXPECT_EQ(BreakTimeStatement({}, QDate(2004, 3, 6), QDate(2004, 3, 6), weekend).templateName,
              QStringLiteral("EmployeeDetail_Break"));
}

TEST_F(Statements, EmployeeListingGoesByTheDateOfLeaving) {
    const QStringList columns{QStringLiteral("EmployeeCode"), QStringLiteral("DepartmentName"),
                              QStringLiteral("ShiftName")};
    struct Case {
        const char* name;
        QString department;
        int status;
        QStringList expected;
    };
    // "Active" goes by the date of leaving, not the status. E4 has status 1 and an empty stored
    // out date yet counts as active, while E2 has status 0 but a leaving date. E3, with no
    // department or shift found, comes last with empty names.
    const Case cases[] = {
        {"everyone",
         QString(),
         0,
         {QStringLiteral("E1/Sales/Day"), QStringLiteral("E2/Sales/Day"), QStringLiteral("E4/Plant/Day"),
          QStringLiteral("E3//")}},
        {"active: no date of leaving, whatever the status",
         QString(),
         1,
         {QStringLiteral("E1/Sales/Day"), QStringLiteral("E4/Plant/Day"), QStringLiteral("E3//")}},
        {"not active: a date of leaving", QString(), 2, {QStringLiteral("E2/Sales/Day")}},
        {"one department",
         QStringLiteral("D1"),
         0,
         {QStringLiteral("E1/Sales/Day"), QStringLiteral("E2/Sales/Day")}},
        {"one department, active", QStringLiteral("D1"), 1, {QStringLiteral("E1/Sales/Day")}},
        {"one department, not active", QStringLiteral("D2"), 2, {}},
    };
    for (const Case& c : cases) {
        const ReportStatement statement = AllEmployeeStatement(c.department, c.status);
        EXPECT_EQ(statement.templateName, QStringLiteral("AllEmployee"));
        QStringList rows = Rows(statement, columns);
        EXPECT_EQ(rows, c.expected) << c.name;
    }
    // E3 is still printed even though its department and shift do not resolve. The statement's SQL
    // names neither Password nor minutiae.
    const ReportStatement each = EachEmployeeStatement(QStringLiteral("E3"));
    EXPECT_EQ(each.templateName, QStringLiteral("EachEmployee"));
    EXPECT_EQ(Rows(each, columns), QStringList{QStringLiteral("E3//")});
    EXPECT_FALSE(each.sql.contains(QStringLiteral("Password")));
    EXPECT_FALSE(each.sql.contains(QStringLiteral("minutiae")));
}

TEST_F(Statements, TerminalClosingsOfThePeriodBothDaysIncluded) {
    const QStringList columns{QStringLiteral("UserName"), QStringLiteral("TimeLog")};
    // Only the two 9 March rows come back, in time order, so a one-day period includes that day.
    EXPECT_EQ(Rows(AttendanceLogStatement(QDate(2004, 3, 9), QDate(2004, 3, 9)), columns),
              (QStringList{QStringLiteral("boss/07:00"), QStringLiteral("root/19:30")}));
    // 8 to 10 March includes both end days, which gives all four rows.
    EXPECT_EQ(Rows(AttendanceLogStatement(QDate(2004, 3, 8), QDate(2004, 3, 10)), columns).size(), 4);
    EXPECT_EQ(Rows(AttendanceLogStatement(QDate(2004, 3, 10), QDate(2004, 3, 8)), columns), QStringList{});
}

} // namespace
