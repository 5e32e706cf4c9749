/*
 * Gives each calendar test a fresh database from DatabaseTest, with the form-open flags cleared
 * and the program's admin objects created. TearDown undoes this in the reverse order: the
 * notification connection, then the program objects, the flags and the database. The helpers add
 * employees and read or rewrite rows of PersonalCalendar and CalendarHoliday directly by SQL. This
 * lets a test seed stored state and check what the code under test wrote, and tests reload the
 * in-memory objects after such writes. RecordNotifications must run before the action whose
 * notifications are checked.
 */
#pragma once
// A fresh database with the program's root objects, and short-hands for the calendar tests.
#include "Admin.h"
#include "AdminState.h"
#include "DatabaseTest.h"
#include "LinkClass.h"
#include "ProgramState.h"

#include <QCoreApplication>
#include <utility>
#include <vector>

namespace brevola::test {

class CalendarTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ResetFormOpenFlags();
        CreateAdminObjects();
    }
    void TearDown() override {
        // The lambda captures this, so it is cut off before the test object goes away; when
        // RecordNotifications was never called the connection is empty and the call does nothing.
        QObject::disconnect(noteConnection_);
        ResetProgramObjects();
        // The flags are cleared on both ends so that a window one test left open cannot show up in
        // the next test's flag checks.
        ResetFormOpenFlags();
        DatabaseTest::TearDown();
    }
    static Admin& admin() { return AdminObject(); }

    void AddEmployee(const QString& code, const QString& shift = QStringLiteral("S1"), int status = 0,
                     const QString& department = QStringLiteral("D1")) {
        // The id is one more than the current count, so the first employee added to an empty list
        // gets 1 and the next gets 2.
        admin().AddEmployee({.employeeCode = code,
                             .employeeId = static_cast<qint32>(admin().Employees().Count() + 1),
                             .shiftCode = shift,
                             .firstName = QStringLiteral("First"),
                             .lastName = QStringLiteral("Last"),
                             .departmentCode = department,
                             .gender = QStringLiteral("Male"),
                             .birthDate = QDate(1970, 12, 5),
                             .hireDate = QDate(2000, 2, 1),
                             .status = status});
    }

    // A personal day's values as stored.
    struct PersonalDay {
        int status = 0;
        QString reason;
        QString timeCome;
        QString timeHome;
        QString shift;
    };
    // Only the first matching row is read; with no row the default PersonalDay comes back, with
    // status 0 and empty texts, which reads like an empty stored day.
    PersonalDay Personal(const QString& code, const QString& isoDate) {
        Recordset rs = db().Query(QStringLiteral("SELECT * FROM PersonalCalendar WHERE EmployeeCode = ? AND "
                                                 "PersonalCalendarDate = ?"),
                                  {code, isoDate});
        PersonalDay day;
        if (rs.Next()) {
            day.status = static_cast<int>(rs.Int(QStringLiteral("PersonalCalendarStatus")));
            day.reason = rs.Text(QStringLiteral("PersonalCalendarReason"));
            day.timeCome = rs.Text(QStringLiteral("TimeCome"));
            day.timeHome = rs.Text(QStringLiteral("TimeHome"));
            day.shift = rs.Text(QStringLiteral("ShiftCode"));
        }
        return day;
    }
    // Only an existing row is changed, and its ShiftCode is left as stored; for a date with no row
    // nothing is written.
    void SetPersonal(const QString& code, const QString& isoDate, int status, const QString& reason,
                     const QString& come, const QString& home) {
        db().Execute(
            QStringLiteral(
                "UPDATE PersonalCalendar SET PersonalCalendarStatus = ?, PersonalCalendarReason = ?, "
                "TimeCome = ?, TimeHome = ? WHERE EmployeeCode = ? AND PersonalCalendarDate = ?"),
            {status, reason, come, home, code, isoDate});
    }
    QString HolidayName(const QString& isoDate) {
        return db()
            .Scalar(QStringLiteral("SELECT CalendarHolidayStatusDescription FROM CalendarHoliday "
                                   "WHERE CalendarHolidayDate = ?"),
                    {isoDate})
            .toString();
    }
    void SetHolidayName(const QString& isoDate, const QString& name) {
        db().Execute(QStringLiteral("UPDATE CalendarHoliday SET CalendarHolidayStatusDescription = ? "
                                    "WHERE CalendarHolidayDate = ?"),
                     {name, isoDate});
    }
    // Counts company days by the first four characters of the stored date, which relies on ISO
    // text such as "2003-01-01"; a whole 2003 gives 365.
    qint64 CompanyDays(int year) {
        return db()
            .Scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM CalendarHoliday WHERE substr(CalendarHolidayDate, 1, 4) = ?"),
                    {QString::number(year)})
            .toLongLong();
    }
    static void ProcessEvents() { QCoreApplication::processEvents(); }

    // From now on every notification of the link object lands in notes, in order.
    void RecordNotifications() {
        // The connection is kept so that TearDown can drop it.
        noteConnection_ =
            QObject::connect(&LinkObject(), &LinkClass::Notify, [this](quint8 code, const QString& value) {
                notes.push_back({code, value});
            });
    }
    // Each pair holds the notification code widened to int and its value, in the order they were
    // sent.
    std::vector<std::pair<int, QString>> notes;

private:
    QMetaObject::Connection noteConnection_;
};

} // namespace brevola::test
