#include "RefreshAttendanceTimes.h"

#include "Database.h"
#include "DomainValues.h"
#include "Helpers.h"
#include "ProgramState.h"

#include <QHash>
#include <map>

namespace brevola {
namespace {

constexpr int NoTime = -1;

// Minutes since midnight of a stored "HH:MM" (seconds, if any, ignored); NoTime when unreadable.
int MinutesOf(const QString& timeLog) {
    const QStringList parts = timeLog.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2) {
        return NoTime;
    }
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts[0].trimmed().toInt(&hourOk);
    const int minute = parts[1].trimmed().toInt(&minuteOk);
    if (!hourOk || !minuteOk || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return NoTime;
    }
    return hour * 60 + minute;
}

QString TimeTextOf(int minutes) {
    return minutes == NoTime ? QString(QLatin1String(""))
                             : PadTwo(minutes / 60) + QLatin1Char(':') + PadTwo(minutes % 60);
}

struct DayPunches {
    int firstArrival = NoTime;   // earliest key 0 of the day
    int lastArrival = NoTime;    // latest key 0 of the day
    int nightDeparture = NoTime; // latest key 9 made on the next day
};

void Earliest(int& slot, int minutes) {
    if (minutes != NoTime && (slot == NoTime || minutes < slot)) {
        slot = minutes;
    }
}

void Latest(int& slot, int minutes) {
    if (minutes != NoTime && (slot == NoTime || minutes > slot)) {
        slot = minutes;
    }
}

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
    Employees& employees = AdminObject().Employees();
    const QString firstIso = first.toString(QStringLiteral("yyyy-MM-dd"));
    const QString lastIso = last.toString(QStringLiteral("yyyy-MM-dd"));
    // A key-9 punch of the day after the period closes the period's last day.
    const QString readToIso = last.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));

    Connection& db = MainConnection();
    // The write lock is taken before reading, so no punch can slip in between read and write.
    Transaction tx(db);

    // Per employee (the code as the employee list keys it) and day: the punches that count.
    std::map<std::pair<QString, QString>, DayPunches> days;
    {
        QString sql = QStringLiteral("SELECT EmployeeCode, DateLog, TimeLog, FunctionKey FROM PersonalLog "
                                     "WHERE DateLog >= ? AND DateLog <= ?");
        Params params{firstIso, readToIso};
        if (!allEmployees) {
            sql += QStringLiteral(" AND EmployeeCode = ?");
            params.push_back(employeeCode);
        }
        Recordset rs = db.Query(sql, params);
        QHash<QString, QString> codeOf; // stored code -> the employee's own code, "" when unknown
        while (rs.Next()) {
            const QString storedCode = rs.Text(0);
            auto known = codeOf.constFind(storedCode);
            if (known == codeOf.cend()) {
                const auto employee = employees.Item(storedCode);
                known = codeOf.insert(storedCode, employee ? employee->EmployeeCode() : QString());
            }
            if (known->isEmpty()) {
                continue;
            }
            const QString dateIso = rs.Text(1).left(10);
            const QDate date = QDate::fromString(dateIso, QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid()) {
                continue;
            }
            const int minutes = MinutesOf(rs.Text(2));
            const qint64 key = rs.Int(3);
            if (dateIso <= lastIso) {
                // Any punch makes its day one to rebuild.
                DayPunches& day = days[{*known, dateIso}];
                if (key == 0) {
                    Earliest(day.firstArrival, minutes);
                    Latest(day.lastArrival, minutes);
                }
            }
            if (key == 9) {
                const QDate previous = date.addDays(-1);
                if (previous >= first) {
                    Latest(days[{*known, previous.toString(QStringLiteral("yyyy-MM-dd"))}].nightDeparture,
                           minutes);
                }
            }
        }
    }

    Statement update(db, QStringLiteral("UPDATE PersonalCalendar SET TimeCome = ?, TimeHome = ? "
                                        "WHERE EmployeeCode = ? AND PersonalCalendarDate = ?"));
    for (const auto& [key, day] : days) {
        const QString timeCome = TimeTextOf(day.firstArrival);
        QString timeHome = TimeTextOf(day.nightDeparture != NoTime ? day.nightDeparture : day.lastArrival);
        if (timeHome == timeCome) {
            timeHome = QString(QLatin1String(""));
        }
        update.Bind(1, timeCome).Bind(2, timeHome).Bind(3, key.first).Bind(4, key.second).Run();
    }
    tx.Commit();
}

} // namespace brevola
