#pragma once
// Rows of the attendance sheet for its tests: an employee on shift 08:00 - 17:00.
#include "Save2Excel.h"

namespace brevola::test {

// An ordinary working day of Ann B Lee, Clerk in Finance; no times unless given.
inline AttendanceSheetRow SheetDay(const QString& code, const QDate& date, const QString& come = {},
                                   const QString& home = {}) {
    AttendanceSheetRow row;
    row.employeeCode = code;
    row.firstName = QStringLiteral("Ann");
    row.middleName = QStringLiteral("B");
    row.lastName = QStringLiteral("Lee");
    row.title = QStringLiteral("Clerk");
    row.departmentName = QStringLiteral("Finance");
    row.date = date;
    row.shiftBeginHour = 8;
    row.shiftEndHour = 17;
    row.weekday = date.dayOfWeek() % 7 + 1;
    row.timeCome = come;
    row.timeHome = home;
    return row;
}

} // namespace brevola::test
