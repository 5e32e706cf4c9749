/*
 * Builds the ReportStatement values that the report windows run: a template name, the SQL text and
 * the bound values. Each value is listed in the same order as its "?" in the text. The employee
 * listing shares one column list and join head, and adds its conditions and a fixed order. The
 * break-time statement adds its conditions piece by piece, pushing each value as its placeholder
 * is written, so that text and values stay aligned.
 */
#include "EmployeeReportStatements.h"

#include <QStringList>

namespace brevola {

namespace {

// The trailing space lets the FROM clause of EmployeeHead follow directly.
const QString EmployeeColumns = QStringLiteral(
    "Employee.EmployeeCode, Employee.EmployeeID, Employee.EmployeeFirstName, Employee.EmployeeMiddleName, "
    "Employee.EmployeeLastName, Employee.EmployeeTitle, Employee.EmployeeGender, Employee.EmployeeBirthDate, "
    "Employee.EmployeeHireDate, Employee.EmployeeOutDate, Employee.EmployeeStatus, Employee.EmployeeAddress, "
    "Employee.EmployeeCity, Employee.EmployeeState, Employee.EmployeeCountry, Employee.EmployeePostalCode, "
    "Employee.EmployeeHomePhone, Employee.EmployeeExtention, Employee.EmployeeHandPhone, "
    "Employee.EmployeeEmail, "
    "Employee.EmployeeNotes, Employee.DepartmentCode, Department.DepartmentName, Employee.ShiftCode, "
    "Shift.ShiftName, Shift.ShiftBeginHour, Shift.ShiftBeginMinute, Shift.ShiftEndHour, "
    "Shift.ShiftEndMinute ");

// An employee whose shift or department is missing is still listed, with empty cells.
const QString EmployeeHead =
    QStringLiteral("SELECT ") + EmployeeColumns +
    QStringLiteral("FROM (Employee LEFT JOIN Shift ON Employee.ShiftCode = Shift.ShiftCode) "
                   "LEFT JOIN Department ON Employee.DepartmentCode = "
                   "Department.DepartmentCode");

// The listing is grouped by department, then ordered by employee code within each department.
const QString EmployeeOrder =
    QStringLiteral(" ORDER BY Employee.DepartmentCode ASC, Employee.EmployeeCode ASC");

// A null or blank date of leaving means still employed. Prefixing "NOT " selects those who have
// left, which is why the whole test is parenthesised.
const QString StillEmployed =
    QStringLiteral("(Employee.EmployeeOutDate IS NULL OR TRIM(Employee.EmployeeOutDate) = '')");

} // namespace

// Marks are joined with separators, so 3 gives three marks with no trailing comma, and 0 gives an
// empty string.
QString Placeholders(std::size_t count) {
    QStringList marks;
    for (std::size_t i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}

ReportStatement BreakTimeStatement(const BreakTimeChoice& choice, const QDate& begin, const QDate& end,
                                   const std::vector<int>& nonWorkingWeekdays) {
    ReportStatement statement{QStringLiteral("EmployeeDetail_Break"), {}, {}};
    // The inner joins keep only days that have both a personal calendar row and a company calendar
    // row. The left joins give empty cells for a missing department, shift, status or break, so a
    // day without breaks still appears once.
    QString sql = QStringLiteral(
        "SELECT Employee.EmployeeCode, Employee.EmployeeFirstName, Employee.EmployeeMiddleName, "
        "Employee.EmployeeLastName, Employee.EmployeeTitle, Employee.DepartmentCode, "
        "Department.DepartmentName, "
        "PersonalCalendar.PersonalCalendarId, PersonalCalendar.PersonalCalendarDate, "
        "PersonalCalendar.PersonalCalendarStatus, PersonalCalendar.PersonalCalendarReason, "
        "PersonalCalendar.TimeCome, PersonalCalendar.TimeHome, PersonalCalendar.ShiftCode, Shift.ShiftName, "
        "Shift.ShiftBeginHour, Shift.ShiftBeginMinute, Shift.ShiftEndHour, Shift.ShiftEndMinute, "
        "CalendarHoliday.CalendarHolidayStatus, CalendarHoliday.CalendarHolidayStatusDescription, "
        "StatusWork.StatusName, BreakTime.BreakDate, BreakTime.BreakOut, BreakTime.BreakIn "
        "FROM ((((Employee INNER JOIN PersonalCalendar ON Employee.EmployeeCode = "
        "PersonalCalendar.EmployeeCode) "
        "LEFT JOIN Department ON Employee.DepartmentCode = Department.DepartmentCode) "
        "INNER JOIN CalendarHoliday ON PersonalCalendar.PersonalCalendarDate = "
        "CalendarHoliday.CalendarHolidayDate) "
        "LEFT JOIN Shift ON PersonalCalendar.ShiftCode = Shift.ShiftCode) "
        "LEFT JOIN StatusWork ON PersonalCalendar.PersonalCalendarStatus = StatusWork.StatusId "
        "LEFT JOIN BreakTime ON PersonalCalendar.PersonalCalendarId = BreakTime.PersonalCalendarId "
        "WHERE ");
    // Each condition ends in " AND " so the date conditions can follow. AllDepartments adds no
    // condition and no value.
    switch (choice.who) {
    case BreakTimeChoice::Who::Employee:
        sql += QStringLiteral("Employee.EmployeeCode = ? AND ");
        statement.params.push_back(choice.code);
        break;
    case BreakTimeChoice::Who::Department:
        sql += QStringLiteral("Employee.DepartmentCode = ? AND ");
        statement.params.push_back(choice.code);
        break;
    case BreakTimeChoice::Who::AllDepartments:
        break;
    }
    // The placeholders are filled in this order: the optional code, begin, end, then one per
    // weekday. The pushes below follow the same order.
    sql += QStringLiteral(
               "PersonalCalendar.PersonalCalendarDate >= ? AND PersonalCalendar.PersonalCalendarDate <= ? "
               "AND (CalendarHoliday.CalendarHolidayStatus NOT IN (%1) "
               "OR PersonalCalendar.PersonalCalendarStatus = -1) "
               "ORDER BY Employee.EmployeeCode ASC, PersonalCalendar.PersonalCalendarDate ASC")
               .arg(Placeholders(nonWorkingWeekdays.size()));
    statement.params.push_back(DateValue(begin));
    statement.params.push_back(DateValue(end));
    for (const int day : nonWorkingWeekdays) {
        statement.params.push_back(day);
    }
    statement.sql = sql;
    return statement;
}

// The head's columns for the one employee whose code is bound.
ReportStatement EachEmployeeStatement(const QString& employeeCode) {
    return {QStringLiteral("EachEmployee"),
            EmployeeHead + QStringLiteral(" WHERE Employee.EmployeeCode = ?"),
            {employeeCode}};
}

// Only status positions 1 and 2 filter by the date of leaving; any other value lists every status.
// For example, department "D1" with position 1 gives a WHERE clause with the still-employed test
// AND the department test, with "D1" as the only value.
ReportStatement AllEmployeeStatement(const QString& departmentCode, int statusPosition) {
    QStringList conditions;
    Params params;
    if (statusPosition == 1) {
        conditions << StillEmployed;
    } else if (statusPosition == 2) {
        conditions << QStringLiteral("NOT ") + StillEmployed;
    }
    // An empty department code adds no condition, so every department is listed.
    if (!departmentCode.isEmpty()) {
        conditions << QStringLiteral("Employee.DepartmentCode = ?");
        params.push_back(departmentCode);
    }
    QString sql = EmployeeHead;
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    return {QStringLiteral("AllEmployee"), sql + EmployeeOrder, params};
}

// Both bounds are bound as date values and included; entries are ordered by date, then by time.
ReportStatement AttendanceLogStatement(const QDate& begin, const QDate& end) {
    return {
        QStringLiteral("AttendanceLog"),
        QStringLiteral("SELECT AttendanceLog.UserName, AttendanceLog.DateLog, AttendanceLog.TimeLog "
                       "FROM AttendanceLog WHERE AttendanceLog.DateLog >= ? AND AttendanceLog.DateLog <= ? "
                       "ORDER BY AttendanceLog.DateLog ASC, AttendanceLog.TimeLog ASC"),
        {DateValue(begin), DateValue(end)}};
}

} // namespace brevola
