#pragma once
// The statements of the listing and log reports. Each names its columns (no password, template
// or photo column of Employee ever reaches a report), aliases the joined columns whose names
// repeat, and takes every value from the user as a bound "?" value.
#include "GoingHome.h"

#include <QString>

namespace brevola::ReportQueries {

// Departments with their shift; a department whose shift is missing keeps its row (empty shift
// cells). The selected department: bind its DepartmentCode.
inline const QString AllDepartments = QStringLiteral(
    "SELECT Department.DepartmentCode, Department.DepartmentName, Department.DepartmentDescription, "
    "Department.EmployeeAmount, Department.ShiftCode AS DepartmentShiftCode, Shift.ShiftCode AS ShiftCode, "
    "Shift.ShiftName, Shift.ShiftBeginHour, Shift.ShiftBeginMinute, Shift.ShiftEndHour, Shift.ShiftEndMinute "
    "FROM Department LEFT JOIN Shift ON Department.ShiftCode = Shift.ShiftCode");
inline const QString EachDepartment = AllDepartments + QStringLiteral(" WHERE Department.DepartmentCode = ?");

inline const QString AllShifts =
    QStringLiteral("SELECT Shift.ShiftCode, Shift.ShiftName, Shift.ShiftBeginHour, Shift.ShiftBeginMinute, "
                   "Shift.ShiftEndHour, "
                   "Shift.ShiftEndMinute FROM Shift");
inline const QString EachShift = AllShifts + QStringLiteral(" WHERE Shift.ShiftCode = ?");

// The named company holidays between two dates (bind the first and the last day).
inline const QString CompanyHolidays = QStringLiteral(
    "SELECT CalendarHoliday.CalendarHolidayDate, CalendarHoliday.CalendarHolidayStatus, "
    "CalendarHoliday.CalendarHolidayStatusDescription FROM CalendarHoliday "
    "WHERE CalendarHoliday.CalendarHolidayDate >= ? AND CalendarHoliday.CalendarHolidayDate <= ? "
    "AND CalendarHoliday.CalendarHolidayStatusDescription <> ''");

// Employees with their department (empty department cells when it is missing); every status.
inline const QString AllEmployeesWithDepartment = QStringLiteral(
    "SELECT Employee.EmployeeCode, Employee.EmployeeID, Employee.EmployeeFirstName, "
    "Employee.EmployeeMiddleName, "
    "Employee.EmployeeLastName, Employee.EmployeeTitle, Employee.EmployeeGender, Employee.EmployeeBirthDate, "
    "Employee.EmployeeHireDate, Employee.EmployeeOutDate, Employee.EmployeeStatus, "
    "Employee.DepartmentCode AS EmployeeDepartmentCode, Department.DepartmentCode AS DepartmentCode, "
    "Department.DepartmentName, Department.DepartmentDescription, Department.EmployeeAmount "
    "FROM Employee LEFT JOIN Department ON Employee.DepartmentCode = Department.DepartmentCode");
inline const QString DepartmentEmployeesWithDepartment =
    AllEmployeesWithDepartment + QStringLiteral(" WHERE Employee.DepartmentCode = ?");

// Clock records of a period with their key, employee and department; a record whose key,
// employee or department is missing is not listed. A record belongs to the period of the day it
// belongs to (GoingHome.h): a going-home punch dated the day after the last day is listed, one
// dated the first day is not; each day's records follow one another.
inline const QString EmployeeLogHead = QStringLiteral(
    "SELECT PersonalLog.DateLog, PersonalLog.TimeLog, PersonalLog.FunctionKey, PersonalLog.Edited, "
    "PersonalLog.UserName, PersonalLog.FlagAbsence, Employee.EmployeeCode, Employee.EmployeeFirstName, "
    "Employee.EmployeeMiddleName, Employee.EmployeeLastName, Employee.EmployeeTitle, "
    "Employee.EmployeeHireDate, "
    "FunctionKey.Description AS FunctionKeyDescription, Department.DepartmentName "
    "FROM PersonalLog "
    "INNER JOIN FunctionKey ON PersonalLog.FunctionKey = FunctionKey.FunctionKey "
    "INNER JOIN Employee ON PersonalLog.EmployeeCode = Employee.EmployeeCode "
    "INNER JOIN Department ON Employee.DepartmentCode = Department.DepartmentCode ");
inline const QString EmployeeLogDay =
    DayOfPunchSql(QStringLiteral("PersonalLog.FunctionKey"), QStringLiteral("PersonalLog.DateLog"));
// The records of the period's days; bind PunchesOfDaysValues(first, last).
inline const QString EmployeeLogPeriod =
    PunchesOfDaysSql(QStringLiteral("PersonalLog.FunctionKey"), QStringLiteral("PersonalLog.DateLog"));
inline const QString EmployeeLogOrder =
    QStringLiteral(" ORDER BY Employee.EmployeeCode ASC, ") + EmployeeLogDay +
    QStringLiteral(" ASC, PersonalLog.DateLog ASC, PersonalLog.TimeLog ASC, "
                   "PersonalLog.FunctionKey ASC, PersonalLog.Edited ASC");
// Bind: the employee code, then the period's values.
inline const QString EmployeeLogOfEmployee = EmployeeLogHead + QStringLiteral("WHERE Employee.EmployeeCode = ? AND ") +
                                             EmployeeLogPeriod + EmployeeLogOrder;
// Bind: the period's values.
inline const QString EmployeeLogOfAll = EmployeeLogHead + QStringLiteral("WHERE ") + EmployeeLogPeriod + EmployeeLogOrder;
// Bind: the department code, then the period's values.
inline const QString EmployeeLogOfDepartment = EmployeeLogHead +
                                               QStringLiteral("WHERE Department.DepartmentCode = ? AND ") +
                                               EmployeeLogPeriod + EmployeeLogOrder;

} // namespace brevola::ReportQueries
