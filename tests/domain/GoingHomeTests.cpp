// The going-home rule in C++ and in its SQL form give the same days.
#include "DatabaseTest.h"
#include "GoingHome.h"

#include <QDate>

namespace brevola::test {
namespace {

using GoingHomeSql = DatabaseTest;

TEST_F(GoingHomeSql, MovesOnlyGoingHomePunchesAndAgreesWithTheDates) {
    struct Case {
        int key;
        QDate date;
    };
    const Case cases[] = {
        {GoingHomeKey, QDate(2024, 3, 1)}, {GoingHomeKey, QDate(2024, 1, 1)}, {GoingHomeKey, QDate(2023, 12, 31)},
        {0, QDate(2024, 3, 1)},            {1, QDate(2024, 1, 1)},            {2, QDate(2024, 2, 29)},
    };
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

} // namespace
} // namespace brevola::test
