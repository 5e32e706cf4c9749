/*
 * A gtest fixture on top of DatabaseTest: it builds the admin objects and mode colors for each
 * test and resets the program objects before the database is torn down. Its helpers insert
 * Employee, PersonalCalendar and PersonalLog rows, read calendar times and ids back, and read or
 * write plain files. Employee reloads the admin's employee list after each insert so the pickers
 * see the new row, while the other helpers write straight to the database with bound values.
 */
#pragma once
// A fresh database with the loaded employee list, and short-hands for days, punches and breaks.
#include "Admin.h"
#include "AdminState.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "ProgramState.h"

#include <QFile>
#include <utility>

namespace brevola::test {

// The windows check for a month-first short date: set before the application reads the locale.
inline const bool monthFirstLocale = [] {
    // The variable is inline, so it has one definition across every file that includes this
    // header. Its lambda runs during static initialization, before any test starts. LC_ALL and
    // LANG are both set because either one can decide the locale.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    return true;
}();

class LogToolsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        CreateAdminObjects();
        SetModeColors();
    }
    void TearDown() override {
        // Program objects are reset while the database still exists, the reverse of the order in
        // SetUp.
        ResetProgramObjects();
        DatabaseTest::TearDown();
    }

    // An Employee row; the list is loaded again.
    void Employee(const QString& code, const QString& first = QStringLiteral("First")) {
        // The id follows the row count, so the first employee gets 1 and the second gets 2. These
        // are the positions that the pick-list tests select.
        EmployeeRow(code)
            .Id(Count(QStringLiteral("Employee")) + 1)
            .Shift(QStringLiteral("S1"))
            .FirstName(first)
            .Status(0)
            .AddTo(db());
        AdminObject().LoadEmployee();
    }
    // Personal days from first to last (ISO dates, both included), with the given times.
    void Days(const QString& code, const QString& first, const QString& last, const QString& come = QString(),
              const QString& home = QString()) {
        // Both ends are included, so 2004-03-01 to 2004-03-31 inserts 31 rows. The come and home
        // times default to empty text, which the refresh tests read back as an unfilled day.
        for (QDate d = Iso(first); d <= Iso(last); d = d.addDays(1)) {
            db().Execute(
                QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                               "PersonalCalendarStatus, PersonalCalendarReason, TimeCome, TimeHome) "
                               "VALUES (?, 'S1', ?, 0, '', ?, ?)"),
                {code, d.toString(QStringLiteral("yyyy-MM-dd")), come, home});
        }
    }
    void Punch(const QString& code, const QString& isoDate, const QString& time, int key,
               const QString& edited = QString(), const QString& user = QString(),
               const QString& flag = QStringLiteral("Device")) {
        // An empty edit time or user is stored as NULL, not as empty text, and the flag defaults
        // to Device.
        db().Execute(QStringLiteral(
                         "INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence, "
                         "Edited, UserName) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {code, isoDate, time, key, flag, edited.isEmpty() ? QVariant() : QVariant(edited),
                      user.isEmpty() ? QVariant() : QVariant(user)});
    }
    std::pair<QString, QString> Times(const QString& code, const QString& isoDate) {
        Recordset rs = db().Query(QStringLiteral("SELECT TimeCome, TimeHome FROM PersonalCalendar "
                                                 "WHERE EmployeeCode = ? AND PersonalCalendarDate = ?"),
                                  {code, isoDate});
        return rs.Next() ? std::make_pair(rs.Text(0), rs.Text(1))
                         : std::make_pair(QStringLiteral("<none>"), QStringLiteral("<none>"));
    }
    qint64 Id(const QString& code, const QString& isoDate) {
        return db()
            .Scalar(
                QStringLiteral("SELECT PersonalCalendarId FROM PersonalCalendar WHERE EmployeeCode = ? AND "
                               "PersonalCalendarDate = ?"),
                {code, isoDate})
            .toLongLong();
    }
    static QDate Iso(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing file and an empty one compare
        // the same.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // Opening with WriteOnly truncates an existing file. A failed assertion ends only this
        // helper; the test itself goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace brevola::test
