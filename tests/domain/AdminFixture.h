/*
 * Gives each Admin test a fresh database from DatabaseTest, plus short-hands that fill and query
 * it. TearDown clears the program-wide objects first and only then lets the base fixture take the
 * database down. AddEmployee goes through Admin, so it writes the Employee row and that employee's
 * calendar days, while InsertEmployeeRow writes only the Employee row. The row counters pick a
 * year from the stored date text. The file helpers work inside the test's folder.
 */
#pragma once
// A fresh database with an Admin of its own and short-hands for filling it.
#include "Admin.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "ProgramState.h"

#include <QDir>
#include <QFile>

namespace brevola::test {

class AdminTest : public DatabaseTest {
protected:
    void TearDown() override {
        // Runs while the base fixture's database still exists, so objects built on it are cleared
        // before it goes.
        ResetProgramObjects();
        DatabaseTest::TearDown();
    }

    // An employee with only the required values.
    void AddEmployee(Admin& admin, const QString& code, const QString& shift = QStringLiteral("S1"), int status = 0,
                     qint32 id = -1) {
        // Static, so one counter serves every test in the run. Each call that passes no id takes
        // the next value: three such calls give 1000, 1001 and 1002. Passing an id of 0 or more
        // skips the counter, which is how a test forces two employees to share an id.
        static qint32 nextId = 1000;
        admin.AddEmployee({.employeeCode = code,
                           .employeeId = id >= 0 ? id : nextId++,
                           .shiftCode = shift,
                           .firstName = QStringLiteral("First"),
                           .lastName = QStringLiteral("Last"),
                           .address = QStringLiteral("Street 1"),
                           .departmentCode = QStringLiteral("D1"),
                           .title = QStringLiteral("Clerk"),
                           .gender = QStringLiteral("Male"),
                           .birthDate = QDate(1970, 12, 5),
                           .hireDate = QDate(2000, 2, 1),
                           .city = QStringLiteral("City"),
                           .state = QStringLiteral("State"),
                           .country = QStringLiteral("Country"),
                           .postalCode = QStringLiteral("12345"),
                           .homePhone = QStringLiteral("555"),
                           .extention = QStringLiteral("12"),
                           .handPhone = QStringLiteral("0812"),
                           .email = QStringLiteral("a@b.c"),
                           .status = status,
                           .notes = QStringLiteral("notes")});
    }

    // An Employee row written directly (no calendar).
    void InsertEmployeeRow(const QString& code, const QString& shift = QStringLiteral("S1"), int status = 0) {
        // The id is the current row count plus one, so the first row in an empty table gets 1 and
        // the second gets 2.
        EmployeeRow(code).Id(Count(QStringLiteral("Employee")) + 1).Shift(shift).Status(status).AddTo(db());
    }

    // Matches the year against the first four characters of the stored date, which is kept as
    // yyyy-MM-dd text, so '2004-03-05' counts for 2004. Code and year are bound as values, not
    // pasted into the SQL.
    qint64 PersonalRows(const QString& code, int year) {
        return db()
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE EmployeeCode = ? "
                                   "AND substr(PersonalCalendarDate, 1, 4) = ?"),
                    {code, QString::number(year)})
            .toLongLong();
    }

    // The same year match over the company calendar, which has one row per day and no employee
    // column.
    qint64 CompanyRows(int year) {
        return db()
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday WHERE substr(CalendarHolidayDate, 1, 4) = ?"),
                    {QString::number(year)})
            .toLongLong();
    }

    // Returns the full path, so a call that wants a file name can take the result directly.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = FolderFile(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        return path;
    }

    // A missing or unreadable file reads as an empty array, so a comparison with the expected
    // bytes fails instead of throwing.
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace brevola::test
