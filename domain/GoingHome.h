#pragma once
// The going-home punch (function key 9) ends a night shift after midnight: it is the departure
// of the day before the one it is dated. Every place that files such a punch uses these.
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace brevola {

constexpr int GoingHomeKey = 9;

// The day whose departure a going-home punch made on punchDate is.
QDate DayClosedByGoingHome(const QDate& punchDate);
// The date of the going-home punch that is a day's departure.
QDate GoingHomePunchDate(const QDate& day);

// The same two for SQL, over expressions of a punch's function key and of a stored "YYYY-MM-DD"
// date: the day a punch made on punchDate belongs to (its date unless it is a going-home punch),
// and the date of the punch with that key that belongs to day.
QString DayOfPunchSql(const QString& functionKey, const QString& punchDate);
QString PunchDateOfDaySql(const QString& functionKey, const QString& day);

// A condition for a WHERE clause and the values of its "?" marks, in order: one value, so the two
// are never used apart or out of order.
struct PunchCondition {
    QString sql;
    std::vector<QVariant> values;
};

// The punches that belong to the days from first to last (both included), over the same two
// expressions: those dated first to last, less the going-home punches dated first (the day
// before's), and the going-home punches dated the day after last. One range of dates, which an
// index on the date serves, and no date arithmetic on the rows.
PunchCondition PunchesOfDays(const QString& functionKey, const QString& punchDate, const QDate& first,
                             const QDate& last);

} // namespace brevola
