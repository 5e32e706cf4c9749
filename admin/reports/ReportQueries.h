#pragma once
// The statements of the listing and log reports. Each names its columns (no password, template
// or photo column of Employee ever reaches a report), aliases the joined columns whose names
// repeat, and takes every value from the user as a bound "?" value.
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
// employee or department is missing is not listed.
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
inline const QString EmployeeLogOrder =
    QStringLiteral(" ORDER BY Employee.EmployeeCode ASC, PersonalLog.DateLog ASC, PersonalLog.TimeLog ASC, "
                   "PersonalLog.FunctionKey ASC, PersonalLog.Edited ASC");
// Bind: the employee code, the first day, the last day.
inline const QString EmployeeLogOfEmployee =
    EmployeeLogHead +
    QStringLiteral(
        "WHERE Employee.EmployeeCode = ? AND PersonalLog.DateLog >= ? AND PersonalLog.DateLog <= ?") +
    EmployeeLogOrder;
// Bind: the first day, the last day.
inline const QString EmployeeLogOfAll =
    EmployeeLogHead + QStringLiteral("WHERE PersonalLog.DateLog >= ? AND PersonalLog.DateLog <= ?") +
    EmployeeLogOrder;
// Bind: the department code, the first day, the last day.
inline const QString EmployeeLogOfDepartment =
    EmployeeLogHead +
    QStringLiteral(
        "WHERE Department.DepartmentCode = ? AND PersonalLog.DateLog >= ? AND PersonalLog.DateLog <= ?") +
    EmployeeLogOrder;

} // namespace brevola::ReportQueries
