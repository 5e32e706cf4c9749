/*
 * Builds a throwaway company database for the report benchmarks. The constructor copies the
 * pristine database and the report templates into a temporary folder, points the program folder at
 * it, opens the named connection on the copy and fills it in one transaction. Fill inserts the
 * shift, the statuses, the departments and the holiday calendar first, then each employee's row
 * followed by that employee's personal days and lunch breaks. Callers only read the connection,
 * the employee count, the folder and the codes afterwards.
 */
#pragma once
// A company for the attendance report benchmarks: 200 employees (or as many as asked) in five departments,
// one shift 08:00 to 17:00, every day of 2004 in the company and personal calendars (73,200 days) with
// arrivals, departures and lunch breaks that vary from day to day, some status and holiday days.
#include "Database.h"
#include "Helpers.h"
#include "Program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace brevola::bench {

class AttendanceBenchCompany {
public:
    explicit AttendanceBenchCompany(const QString& connectionName, int employees = 200)
        : employees_(employees), connection_(connectionName) {
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
        QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb"), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QDir bin(QStringLiteral(BREVOLA_BIN_DIR));
        // Every .Rpt file found beside the binaries is copied, so the reports find their templates
        // in the program folder set just below.
        for (const QString& name : bin.entryList({QStringLiteral("*.Rpt")}, QDir::Files)) {
            QFile::copy(bin.filePath(name), QDir(dir_.path()).filePath(name));
        }
        SetProgramFolder(dir_.path());
        connection_.Open(path);
        Fill();
    }

    Connection& connection() { return connection_; }
    int Employees() const { return employees_; }
    QString Folder() const { return dir_.path(); }
    // Employees are numbered from 0 and padded to four digits: Code(0) is "E0000" and Code(123) is
    // "E0123".
    static QString Code(int employee) { return QStringLiteral("E%1").arg(employee, 4, 10, QLatin1Char('0')); }

private:
    void Fill() {
        Connection& c = connection_;
        Transaction tx(c);
        c.Execute(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        c.Execute(QStringLiteral("INSERT INTO StatusWork (StatusName) VALUES ('Leave'), ('Sick')"));
        for (int d = 0; d < 5; ++d) {
            c.Execute(QStringLiteral("INSERT INTO Department VALUES (?, 'S1', ?, '', 0)"),
                      {QStringLiteral("D%1").arg(d), QStringLiteral("Department %1").arg(d)});
        }
        const QDate first(2004, 1, 1);
        const QDate last(2004, 12, 31);
        Statement holiday(c, QStringLiteral("INSERT INTO CalendarHoliday VALUES (?, ?, ?)"));
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            // Only the first day of January, May and September (month % 4 == 1) gets a name; every
            // other day of the year is inserted with an empty name.
            const bool named = day.day() == 1 && day.month() % 4 == 1;
            holiday.Bind(1, day)
                .Bind(2, static_cast<qint64>(WeekdayNumber(day)))
                .Bind(3, named ? QStringLiteral("Holiday") : QString())
                .Run();
        }
        Statement employee(
            c, QStringLiteral("INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, "
                              "DepartmentCode, EmployeeFirstName, EmployeeMiddleName, "
                              "EmployeeLastName, EmployeeTitle, EmployeeHireDate, EmployeeStatus) "
                              "VALUES (?, ?, 'S1', ?, ?, '', ?, 'Staff', '2001-02-03', ?)"));
        Statement personal(c, QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, "
                                             "PersonalCalendarDate, PersonalCalendarStatus, "
                                             "PersonalCalendarReason, TimeCome, TimeHome) "
                                             "VALUES (?, 'S1', ?, ?, ?, ?, ?)"));
        Statement lunch(c, QStringLiteral("INSERT INTO BreakTime VALUES (?, ?, '12:00', ?)"));
        for (int e = 0; e < employees_; ++e) {
            const QString code = Code(e);
            employee.Bind(1, code)
                .Bind(2, static_cast<qint64>(e + 1))
                .Bind(3, QStringLiteral("D%1").arg(e % 5))
                .Bind(4, QStringLiteral("First%1").arg(e))
                .Bind(5, QStringLiteral("Last%1").arg(e))
                .Bind(6, static_cast<qint64>(e % 17 == 0 ? 1 : 0))
                .Run();
            int n = 0;
            for (QDate day = first; day <= last; day = day.addDays(1), ++n) {
                const int weekday = WeekdayNumber(day);
                const bool weekend = weekday == 1 || weekday == 7;
                // The kind cycles with period 23 over the days and starts 7 further along for each
                // employee, so neighbouring employees differ on the same day.
                const int kind = (e * 7 + n) % 23;
                qint64 status = 0;
                // A weekend day is 0, or -1 when its kind is 0. A weekday of kind 5 is 1 or 2
                // depending on whether the day index is even or odd. Every other weekday is 0.
                if (weekend) {
                    status = kind == 0 ? -1 : 0;
                } else if (kind == 5) {
                    status = 1 + (n % 2);
                }
                personal.Bind(1, code).Bind(2, day).Bind(3, status).Bind(
                    4, status > 0 ? QStringLiteral("note") : QString());
                // Status days and plain weekend days get no times, while weekend days with status
                // -1 get times like working days.
                if (status > 0 || (weekend && status == 0)) {
                    personal.BindNull(5).BindNull(6);
                } else {
                    // For example kind 3 gives 08:21 (7 + 3 % 2 hours, 21 minutes) and 16:33 (16 +
                    // 3 % 3 hours, 33 minutes).
                    personal
                        .Bind(5, QStringLiteral("%1:%2")
                                     .arg(7 + kind % 2, 2, 10, QLatin1Char('0'))
                                     .arg((kind * 7) % 60, 2, 10, QLatin1Char('0')))
                        .Bind(6, QStringLiteral("%1:%2")
                                     .arg(16 + kind % 3, 2, 10, QLatin1Char('0'))
                                     .arg((kind * 11) % 60, 2, 10, QLatin1Char('0')));
                }
                personal.Run();
                // LastInsertId must be read right after personal.Run, before any other insert, so
                // the break points at the day just written. Its last time runs from 12:30 to 12:52
                // as kind goes from 0 to 22.
                if (!weekend && status == 0) {
                    lunch.Bind(1, c.LastInsertId())
                        .Bind(2, day)
                        .Bind(3, QStringLiteral("12:%1").arg(30 + kind, 2, 10, QLatin1Char('0')))
                        .Run();
                }
            }
        }
        // Nothing is written until this commit, so a failing insert leaves the copied database
        // without a partial company.
        tx.Commit();
    }

    int employees_;
    // Declared before connection_, so the connection is destroyed before the temporary folder
    // holding its file is removed.
    QTemporaryDir dir_;
    Connection connection_;
};

} // namespace brevola::bench
