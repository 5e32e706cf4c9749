#include "GoingHome.h"

#include "Database.h"

namespace brevola {
namespace {

constexpr int DaysAfterItsDay = 1;

// The date moved by DaysAfterItsDay in the direction of sign for a going-home punch, else kept.
QString GoingHomeCaseSql(const QString& functionKey, const QString& date, const QString& sign) {
    return QStringLiteral("CASE WHEN %1 = %2 THEN date(%3, '%4%5 day') ELSE %3 END")
        .arg(functionKey, QString::number(GoingHomeKey), date, sign, QString::number(DaysAfterItsDay));
}

} // namespace

QDate DayClosedByGoingHome(const QDate& punchDate) {
    return punchDate.addDays(-DaysAfterItsDay);
}

QDate GoingHomePunchDate(const QDate& day) {
    return day.addDays(DaysAfterItsDay);
}

QString DayOfPunchSql(const QString& functionKey, const QString& punchDate) {
    return GoingHomeCaseSql(functionKey, punchDate, QStringLiteral("-"));
}

QString PunchDateOfDaySql(const QString& functionKey, const QString& day) {
    return GoingHomeCaseSql(functionKey, day, QStringLiteral("+"));
}

QString PunchesOfDaysSql(const QString& functionKey, const QString& punchDate) {
    return QStringLiteral("%1 >= ? AND %1 <= ? AND %2 >= ? AND %2 <= ?")
        .arg(punchDate, DayOfPunchSql(functionKey, punchDate));
}

std::vector<QVariant> PunchesOfDaysValues(const QDate& first, const QDate& last) {
    return {DateValue(first), DateValue(GoingHomePunchDate(last)), DateValue(first), DateValue(last)};
}

} // namespace brevola
