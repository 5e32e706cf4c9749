#include "RefreshAttendanceTimes.h"

#include "Database.h"
#include "DomainValues.h"
#include "GoingHome.h"
#include "Helpers.h"
#include "ProgramState.h"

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

QString Iso(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A stored time read as its "HH:MM"; Null when it has none.
const QString PunchTime = QStringLiteral("NULLIF(substr(TRIM(TimeLog), 1, 5), '')");

} // namespace

void RefreshAttendanceTimes(bool allEmployees, const QString& employeeCode, const QString& firstDay,
                            const QString& lastDay) {
    const QDate first = RequireDay(firstDay, QStringLiteral("The first day"));
    const QDate last = RequireDay(lastDay, QStringLiteral("The last day"));
    if (first > last) {
        return;
    }
    const Employees& employees = AdminObject().Employees();

    // Per employee and day of the period: the first and the last arrival (key 0) and the last
    // going-home punch, each punch on the day it belongs to. Dates stay the stored ISO text.
    const QString punchDay = QStringLiteral("CASE WHEN FunctionKey = %1 THEN %2 ELSE DateLog END")
                                 .arg(GoingHomeKey)
                                 .arg(DayClosedByGoingHomeSql(QStringLiteral("DateLog")));
    const QString sql =
        QStringLiteral("SELECT EmployeeCode, Day, MIN(Arrival), MAX(Arrival), MAX(GoingHome) FROM ("
                       "SELECT EmployeeCode, %1 AS Day, CASE WHEN FunctionKey = 0 THEN %2 END AS Arrival, "
                       "CASE WHEN FunctionKey = %3 THEN %2 END AS GoingHome FROM PersonalLog "
                       "WHERE DateLog >= ? AND DateLog <= ?%4) "
                       "WHERE Day >= ? AND Day <= ? GROUP BY EmployeeCode, Day")
            .arg(punchDay, PunchTime)
            .arg(GoingHomeKey)
            .arg(allEmployees ? QString() : QStringLiteral(" AND EmployeeCode = ?"));

    Connection& db = MainConnection();
    // The write lock is taken before reading, so no punch can slip in between read and write.
    Transaction tx(db);
    Statement days(db, sql);
    QStringList values{Iso(first), Iso(GoingHomePunchDate(last))};
    if (!allEmployees) {
        values << employeeCode;
    }
    values << Iso(first) << Iso(last);
    for (int i = 0; i < values.size(); ++i) {
        days.Bind(i + 1, values[i]);
    }

    Statement update(db, QStringLiteral("UPDATE PersonalCalendar SET TimeCome = ?, TimeHome = ? "
                                        "WHERE EmployeeCode = ? AND PersonalCalendarDate = ?"));
    // An empty time is stored as the empty text, never as Null.
    const auto stored = [](const QString& time) { return time.isNull() ? QStringLiteral("") : time; };
    bool looked = false;
    QString punchCode;
    QString code; // the employee's own code of punchCode; "" when no employee has it
    while (days.Step()) {
        if (!looked || days.ColumnSharedText(0) != punchCode) {
            looked = true;
            punchCode = days.ColumnSharedText(0);
            const auto employee = employees.Item(punchCode);
            code = employee ? employee->EmployeeCode() : QString();
        }
        if (code.isEmpty()) {
            continue;
        }
        const QString timeCome = days.ColumnSharedText(2);
        QString timeHome = days.ColumnSharedText(4);
        if (timeHome.isEmpty()) {
            timeHome = days.ColumnSharedText(3);
        }
        if (timeHome == timeCome) {
            timeHome.clear();
        }
        update.Bind(1, stored(timeCome))
            .Bind(2, stored(timeHome))
            .Bind(3, code)
            .Bind(4, days.ColumnText(1))
            .Run();
    }
    tx.Commit();
}

} // namespace brevola
