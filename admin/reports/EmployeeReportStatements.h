#pragma once
// The statements of the break-time, employee listing and terminal-closing reports. Each names
// its columns (no password, template or photo of an employee reaches a report) and takes every
// value as a bound "?" value: one placeholder per item of an IN list.
#include "Database.h"

#include <QDate>
#include <QString>
#include <vector>

namespace brevola {

struct ReportStatement {
    QString templateName; // without ".Rpt"
    QString sql;
    Params params;
};

// "?, ?, ?": the placeholders of an IN list of `count` bound values.
QString Placeholders(std::size_t count);

// Whose days the break-time report lists.
struct BreakTimeChoice {
    enum class Who { Employee, AllDepartments, Department } who = Who::AllDepartments;
    QString code; // the employee's or the department's code
};
// Every day of the period (both bounds included) on a working weekday, whatever its holiday
// name or status, and every day marked as work on a non-working day; once per break of the
// day, or once with empty break columns.
ReportStatement BreakTimeStatement(const BreakTimeChoice& choice, const QDate& begin, const QDate& end,
                                   const std::vector<int>& nonWorkingWeekdays);

// The employee listing: one employee, or the employees a department (empty = all) and a
// status (0 all, 1 active, 2 not active, by an empty date of leaving) select.
ReportStatement EachEmployeeStatement(const QString& employeeCode);
ReportStatement AllEmployeeStatement(const QString& departmentCode, int statusPosition);

// The closings of the terminal from the first to the last day, both included.
ReportStatement AttendanceLogStatement(const QDate& begin, const QDate& end);

} // namespace brevola
