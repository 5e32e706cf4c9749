#pragma once
// The recomputation of day times as one plain statement over the punches grouped by employee and
// day: the floor that RefreshAttendanceTimes is measured against, and the result it is compared
// with. A reference for the benchmark and the tests, not a part of the programs.
#include "Database.h"

#include <QString>

namespace brevola::reference {

// Every employee's days from firstIso to lastIso ("YYYY-MM-DD", both included). A going-home
// punch (key 9) belongs to the day before its date; a day to which no punch belongs is not touched.
inline void RefreshAttendanceTimesPlainSql(Connection& db, const QString& firstIso, const QString& lastIso) {
    db.Execute(
        QStringLiteral("UPDATE PersonalCalendar SET TimeCome = IFNULL(d.Come, ''), "
                       "TimeHome = CASE WHEN IFNULL(d.GoingHome, d.LastArrival) = d.Come THEN '' "
                       "ELSE IFNULL(IFNULL(d.GoingHome, d.LastArrival), '') END "
                       "FROM (SELECT EmployeeCode, Day, MIN(Arrival) AS Come, MAX(Arrival) AS LastArrival, "
                       "MAX(GoingHome) AS GoingHome FROM ("
                       "SELECT EmployeeCode, "
                       "CASE WHEN FunctionKey = 9 THEN date(DateLog, '-1 day') ELSE DateLog END AS Day, "
                       "CASE WHEN FunctionKey = 0 THEN TimeLog END AS Arrival, "
                       "CASE WHEN FunctionKey = 9 THEN TimeLog END AS GoingHome "
                       "FROM PersonalLog WHERE DateLog >= ? AND DateLog <= date(?, '+1 day')) "
                       "WHERE Day >= ? AND Day <= ? AND EmployeeCode IN (SELECT EmployeeCode FROM Employee) "
                       "GROUP BY EmployeeCode, Day) AS d "
                       "WHERE PersonalCalendar.EmployeeCode = d.EmployeeCode "
                       "AND PersonalCalendar.PersonalCalendarDate = d.Day"),
        {firstIso, lastIso, firstIso, lastIso});
}

} // namespace brevola::reference
