#pragma once
// The attendance query behind the detail report and the Excel attendance sheet: the days of a
// period for one employee, one department (inactive employees too) or everyone, each with its
// shift, arrival, departure, status and company-calendar entry, narrowed by the conditions of
// the windows' "Condition" list.
//
//     AttendanceRequest request;                       // usually AttendanceReportWindow::Request
//     request.selection = {AttendanceSelection::Who::Department, departmentCode};
//     request.begin = first; request.end = last;       // both days included
//     request.conditions = ConditionsFromList(admin, entries, selected);
//     request.nonWorkingWeekdays = ParseWeekdayList(NonWorkingDayList());
//     request.variant = AttendanceVariant::Excel;
//     const AttendanceStatement statement = PrepareAttendanceQuery(MainConnection(), request);
//     AttendanceRows rows(MainConnection(), statement);  // or ReadAttendanceRows for all at once
//     for (AttendanceRow row; rows.Next(row);) ...
//
// PrepareAttendanceQuery empties tmpTimeLog and, when a time condition is chosen, fills it with
// the days that meet any chosen time condition (each day once), then returns the final
// statement: bound values only, rows ordered by employee code and date, each day once. The
// detail report's rows also carry the day's shift and ids, the sheet's rows only the columns the
// sheet reads. Neither carries the day's lateness, early departure or overtime: the sheet and the
// detail report's templates measure the days they show (LateIn, EarlyDeparture, OverTime). The
// days of the time conditions are measured on the shift's timeline too (ShiftTimeline), by SQL
// functions of those names that PrepareAttendanceQuery makes known to the connection.
// Failures are DatabaseError.
#include "Database.h"
#include "DayClassification.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace brevola {

class Admin;

// What the two windows' statements differ in: the detail report also names the shift and the
// day's ids; the Excel sheet also reads the day's lunch break.
enum class AttendanceVariant { Detail, Excel };

// Whose days are listed.
struct AttendanceSelection {
    enum class Who { Employee, AllDepartments, Department } who = Who::AllDepartments;
    QString code; // the employee's or the department's code
};

// The chosen entries of the condition list.
struct AttendanceConditions {
    bool allConditions = false; // every working weekday and every day marked as work (-1)
    bool work = false;          // ordinary working days and days marked -1
    bool workInHoliday = false; // days marked -1
    bool lateComing = false;
    bool earlyDeparture = false;
    bool overTime = false;
    std::vector<int> statusIds; // days with one of these statuses

    bool HasTimeCondition() const { return lateComing || earlyDeparture || overTime; }
};

// The fixed entries of the condition list, then one per work status in collection order.
namespace ConditionEntry {
constexpr int AllCondition = 0;
constexpr int Work = 1;
constexpr int WorkInHoliday = 2;
constexpr int LateComing = 3;
constexpr int EarlyDeparture = 4;
constexpr int OverTime = 5;
constexpr int FirstStatus = 6;
} // namespace ConditionEntry
QStringList AttendanceConditionEntries(Admin& admin);

// The conditions of the list's entries (texts and selection flags, by position). Nothing
// selected means "All Condition"; with "All Condition" selected the others are ignored. A
// status entry whose status no longer exists is a DatabaseError.
AttendanceConditions ConditionsFromList(Admin& admin, const QStringList& entries,
                                        const std::vector<bool>& selected);

struct AttendanceRequest {
    AttendanceSelection selection;
    QDate begin;
    QDate end;
    AttendanceConditions conditions;
    std::vector<int> nonWorkingWeekdays; // weekday numbers 1 (Sunday) to 7
    AttendanceVariant variant = AttendanceVariant::Detail;
};

struct AttendanceStatement {
    QString templateName; // Detail: "EmployeeDetail" or "EmployeeDetail_Condition"; Excel: empty
    QString sql;
    QString countSql; // the number of rows sql lists and of their employees
    Params params;    // of both
    AttendanceVariant variant = AttendanceVariant::Detail; // Excel: the rows carry the lunch break
};

// Empties tmpTimeLog, collects the time-condition days into it, builds the final statement.
AttendanceStatement PrepareAttendanceQuery(Connection& connection, const AttendanceRequest& request);

// One day of one employee. Texts are trimmed; a missing value reads as empty (0 for numbers).
struct AttendanceRow {
    QString EmployeeCode;
    QString EmployeeFirstName;
    QString EmployeeMiddleName;
    QString EmployeeLastName;
    QString EmployeeTitle;
    QString DepartmentName;
    QDate PersonalCalendarDate;
    int ShiftBeginHour = 0;
    int ShiftBeginMinute = 0;
    int ShiftEndHour = 0;
    int ShiftEndMinute = 0;
    QString TimeCome; // "HH:MM" or empty
    QString TimeHome;
    QString BreakOut; // Excel variant only; empty without a break row
    QString BreakIn;
    int PersonalCalendarStatus = 0; // 0 ordinary, -1 work on a day off, else a StatusId
    QString PersonalCalendarReason;
    int CalendarHolidayStatus = 0; // the weekday, 1 (Sunday) to 7
    QString CalendarHolidayStatusDescription;
    QString StatusName;
};

// The rows of the statement, read one at a time in its order, so that no more than one is held.
// The read stays open on the connection until the object goes.
class AttendanceRows {
public:
    AttendanceRows(Connection& connection, const AttendanceStatement& statement);
    // The next row into row; false at the end.
    bool Next(AttendanceRow& row);

private:
    Recordset rs_;
    bool breaks_;
    bool located_ = false;
    int code_ = 0, firstName_ = 0, middleName_ = 0, lastName_ = 0, title_ = 0, department_ = 0, date_ = 0,
        beginHour_ = 0, beginMinute_ = 0, endHour_ = 0, endMinute_ = 0, come_ = 0, home_ = 0, breakOut_ = 0,
        breakIn_ = 0, status_ = 0, reason_ = 0, weekday_ = 0, holiday_ = 0, statusName_ = 0;
};

// Runs the statement and reads every row, in its order (empty when there is none).
std::vector<AttendanceRow> ReadAttendanceRows(Connection& connection, const AttendanceStatement& statement);
// How many rows the statement lists, and for how many employees.
struct AttendanceSize {
    qint64 days = 0;
    qint64 employees = 0;
};
AttendanceSize CountAttendance(Connection& connection, const AttendanceStatement& statement);

} // namespace brevola
