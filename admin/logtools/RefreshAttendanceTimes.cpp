#include "RefreshAttendanceTimes.h"

#include "Database.h"
#include "DomainValues.h"
#include "GoingHome.h"
#include "Helpers.h"

namespace brevola {
namespace {

QDate RequireDay(const QString& dateText, const QString& what) {
    const QDate date = FromDateText(dateText.trimmed());
    if (!date.isValid()) {
        throw DatabaseError(
            DbErrors::BadValue,
            QStringLiteral("%1 \"%2\" is not a date of the form DD-MM-YYYY.").arg(what, dateText));
    }
    return date;
}

} // namespace

void RefreshAttendanceTimes(bool allEmployees, const QString& employeeCode, const QString& firstDay,
                            const QString& lastDay) {
    const QDate first = RequireDay(firstDay, QStringLiteral("The first day"));
    const QDate last = RequireDay(lastDay, QStringLiteral("The last day"));
    if (first > last) {
        return;
    }
    // One statement over the punches grouped by employee and by the day each punch belongs to:
    // the first and the last arrival (key 0) and the last going-home punch of every day. Dates
    // and times are compared as their stored text; the punches of codes that no employee has are
    // left out.
    const QString functionKey = QStringLiteral("FunctionKey");
    const QString dateLog = QStringLiteral("DateLog");
    const PunchCondition days = PunchesOfDays(functionKey, dateLog, first, last);
    const QString sql =
        QStringLiteral(
            "UPDATE PersonalCalendar SET TimeCome = IFNULL(d.Come, ''), "
            "TimeHome = CASE WHEN IFNULL(d.GoingHome, d.LastArrival) = d.Come THEN '' "
            "ELSE IFNULL(d.GoingHome, IFNULL(d.LastArrival, '')) END "
            "FROM (SELECT EmployeeCode, Day, MIN(Arrival) AS Come, MAX(Arrival) AS LastArrival, "
            "MAX(GoingHome) AS GoingHome FROM ("
            "SELECT EmployeeCode, %1 AS Day, CASE WHEN FunctionKey = 0 THEN TimeLog END AS Arrival, "
            "CASE WHEN FunctionKey = %2 THEN TimeLog END AS GoingHome FROM PersonalLog "
            "WHERE EmployeeCode IN (SELECT EmployeeCode FROM Employee) AND %3%4) "
            "GROUP BY EmployeeCode, Day) AS d "
            "WHERE PersonalCalendar.EmployeeCode = d.EmployeeCode "
            "AND PersonalCalendar.PersonalCalendarDate = d.Day")
            .arg(DayOfPunchSql(functionKey, dateLog))
            .arg(GoingHomeKey)
            .arg(days.sql)
            .arg(allEmployees ? QString() : QStringLiteral(" AND EmployeeCode = ?"));
    Params params = days.values;
    if (!allEmployees) {
        params.push_back(employeeCode);
    }
    SpillToDisk spill(MainConnection());
    MainConnection().Execute(sql, params);
}

} // namespace brevola
