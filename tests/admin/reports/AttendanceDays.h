#pragma once
// Rows of the attendance sheet for its tests: an employee on shift 08:00 - 17:00.
#include "Save2Excel.h"

namespace brevola::test {

// An ordinary working day of Ann B Lee, Clerk in Finance; no times unless given.
inline AttendanceRow SheetDay(const QString& code, const QDate& date, const QString& come = {},
                              const QString& home = {}) {
    AttendanceRow row;
    row.EmployeeCode = code;
    row.EmployeeFirstName = QStringLiteral("Ann");
    row.EmployeeMiddleName = QStringLiteral("B");
    row.EmployeeLastName = QStringLiteral("Lee");
    row.EmployeeTitle = QStringLiteral("Clerk");
    row.DepartmentName = QStringLiteral("Finance");
    row.PersonalCalendarDate = date;
    row.ShiftBeginHour = 8;
    row.ShiftEndHour = 17;
    row.CalendarHolidayStatus = date.dayOfWeek() % 7 + 1;
    row.TimeCome = come;
    row.TimeHome = home;
    return row;
}

} // namespace brevola::test
