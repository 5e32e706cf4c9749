#include "GoingHome.h"

namespace brevola {
namespace {

constexpr int DaysAfterItsDay = 1;

} // namespace

QDate DayClosedByGoingHome(const QDate& punchDate) {
    return punchDate.addDays(-DaysAfterItsDay);
}

QDate GoingHomePunchDate(const QDate& day) {
    return day.addDays(DaysAfterItsDay);
}

QString DayClosedByGoingHomeSql(const QString& punchDate) {
    return QStringLiteral("date(%1, '-%2 day')").arg(punchDate).arg(DaysAfterItsDay);
}

QString GoingHomePunchDateSql(const QString& day) {
    return QStringLiteral("date(%1, '+%2 day')").arg(day).arg(DaysAfterItsDay);
}

} // namespace brevola
