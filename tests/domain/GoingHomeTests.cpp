// The going-home rule in C++ and in its SQL form give the same days.
#include "DatabaseTest.h"
#include "GoingHome.h"

#include <QDate>

namespace brevola::test {
namespace {

using GoingHomeSql = DatabaseTest;

// Runs both SQL expressions on one row of bound key and date and compares them with the C++ rule.
// A going-home key must move the day and the punch date exactly as DayClosedByGoingHome and
// GoingHomePunchDate do, while keys 0, 1 and 2 must leave the date unchanged. The dates cross a
// year's end and touch a leap day.
TEST_F(GoingHomeSql, MovesOnlyGoingHomePunchesAndAgreesWithTheDates) {
    struct Case {
        int key;
        QDate date;
    };
    const Case cases[] = {
        {GoingHomeKey, QDate(2024, 3, 1)}, {GoingHomeKey, QDate(2024, 1, 1)}, {GoingHomeKey, QDate(2023, 12, 31)},
        {0, QDate(2024, 3, 1)},            {1, QDate(2024, 1, 1)},            {2, QDate(2024, 2, 29)},
    };
    // The inner SELECT names the two bound values Key and Date, so both SQL fragments can refer to
    // them as columns.
    const QString sql = QStringLiteral("SELECT %1, %2 FROM (SELECT ? AS Key, ? AS Date)")
                            .arg(DayOfPunchSql(QStringLiteral("Key"), QStringLiteral("Date")),
                                 PunchDateOfDaySql(QStringLiteral("Key"), QStringLiteral("Date")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        Recordset rs = db().Query(sql, {c.key, DateValue(c.date)});
        ASSERT_TRUE(rs.Next());
        const bool goingHome = c.key == GoingHomeKey;
        EXPECT_EQ(rs.Date(0), goingHome ? DayClosedByGoingHome(c.date) : c.date);
        EXPECT_EQ(rs.Date(1), goingHome ? GoingHomePunchDate(c.date) : c.date);
    }
}

// The punches of a period are those whose day lies in it, by the rule above; a punch without a key
// keeps its date. Periods at the edges, of one day, and empty ones.
TEST_F(GoingHomeSql, PunchesOfDaysAreThoseWhoseDayIsInThePeriod) {
    struct Punch {
        QVariant key;
        QDate date;
    };
    // Punches around the edges of March 2004, a leap year, with keys 0, 1, 2, the going-home key
    // and null. Each is stored with its array index as Id, so the selected Ids compare directly
    // with the expected indices.
    const Punch punches[] = {
        {0, QDate(2004, 2, 29)},
        {GoingHomeKey, QDate(2004, 3, 1)},
        {0, QDate(2004, 3, 1)},
        {1, QDate(2004, 3, 15)},
        {GoingHomeKey, QDate(2004, 3, 15)},
        {0, QDate(2004, 3, 31)},
        {GoingHomeKey, QDate(2004, 4, 1)},
        {2, QDate(2004, 4, 1)},
        {Null(), QDate(2004, 3, 1)},
        {Null(), QDate(2004, 4, 1)},
        {GoingHomeKey, QDate(2004, 4, 2)},
    };
    db().Execute(
        QStringLiteral("CREATE TEMP TABLE Punches (Id INTEGER PRIMARY KEY, Key INTEGER, Date TEXT)"));
    for (int i = 0; i < static_cast<int>(std::size(punches)); ++i) {
        db().Execute(QStringLiteral("INSERT INTO Punches VALUES (?, ?, ?)"),
                     {i, punches[i].key, DateValue(punches[i].date)});
    }
    struct Period {
        QDate first;
        QDate last;
    };
    // The last two periods run backwards, first after last, so both the expected loop and the SQL
    // condition must select nothing for them.
    const Period periods[] = {
        {QDate(2004, 3, 1), QDate(2004, 3, 31)},  {QDate(2004, 3, 1), QDate(2004, 3, 1)},
        {QDate(2004, 3, 31), QDate(2004, 3, 31)}, {QDate(2004, 4, 1), QDate(2004, 4, 1)},
        {QDate(2004, 2, 29), QDate(2004, 2, 29)}, {QDate(2004, 4, 1), QDate(2004, 3, 31)},
        {QDate(2004, 3, 31), QDate(2004, 3, 1)},
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.first.toString(Qt::ISODate).toStdString() + " to " +
                     p.last.toString(Qt::ISODate).toStdString());
        std::vector<int> expected;
        for (int i = 0; i < static_cast<int>(std::size(punches)); ++i) {
            // A null key never counts as the going-home key, so such a punch keeps its own date.
            const bool goingHome = !punches[i].key.isNull() && punches[i].key.toInt() == GoingHomeKey;
            const QDate day = goingHome ? DayClosedByGoingHome(punches[i].date) : punches[i].date;
            if (day >= p.first && day <= p.last) {
                expected.push_back(i);
            }
        }
        const PunchCondition days =
            PunchesOfDays(QStringLiteral("Key"), QStringLiteral("Date"), p.first, p.last);
        // The condition's text goes after WHERE and its values are bound in order. Sorting by Id
        // keeps the result in the same order as the expected list.
        Recordset rs = db().Query(QStringLiteral("SELECT Id FROM Punches WHERE ") + days.sql +
                                      QStringLiteral(" ORDER BY Id"),
                                  days.values);
        std::vector<int> selected;
        while (rs.Next()) {
            selected.push_back(static_cast<int>(rs.Int(0)));
        }
        EXPECT_EQ(selected, expected);
    }
}

} // namespace
} // namespace brevola::test
