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

PunchCondition PunchesOfDays(const QString& functionKey, const QString& punchDate, const QDate& first,
                             const QDate& last) {
    // Only the range's two end dates hold punches of other days: the going-home punches of the
    // first, and the other punches of the day after the last. A punch without a key keeps its date.
    const QString goingHome = QStringLiteral("%1 IS %2").arg(functionKey, QString::number(GoingHomeKey));
    return {QStringLiteral("%1 >= ? AND %1 <= ? AND NOT (%2 AND %1 = ?) AND (%2 OR %1 <= ?)")
                .arg(punchDate, goingHome),
            {DateValue(first), DateValue(GoingHomePunchDate(last)), DateValue(first), DateValue(last)}};
}

} // namespace brevola
