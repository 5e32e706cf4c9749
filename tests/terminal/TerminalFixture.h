/*
 * Builds the terminal tests' shared world on top of DatabaseTest: one shift, a sick-leave status,
 * employee E001 with number 7, password "secret" and two stored fingerprints, and the fixture's
 * Monday at 08:00 as the test clock. SetUp must run the base SetUp first, because every later step
 * writes through db(). The fake tone is registered for the whole test and withdrawn in TearDown
 * before the base tears down. AddEmployee, AddDay and DayValue let each test add more rows and
 * read back a calendar cell without repeating the SQL.
 */
#pragma once
// One fixture database for the terminal: a shift from 08:00 to 17:00, employees with
// fingerprints and passwords, and calendar rows made on demand. Clock, prompt, tones and
// the fingerprint library are the test's own.
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "FakeFingerprint.h"
#include "FakeTone.h"
#include "Helpers.h"
#include "Password.h"
#include "ZelkoAbsenceModule.h"
#include "tone/Tone.h"

namespace brevola::test {

// The function-local static encrypts the password once, on the first call; every later call
// returns that same string, so all rows made with it share one hash.
inline const QString& TestPasswordHash() {
    static const QString hash = Password::EncryptPassword(QStringLiteral("secret"));
    return hash;
}

// A template the library's own check reads: seeds 0 to 31 and 64 to 79 (the others claim a checksum
// or a minutia count their bytes do not have).
inline QString TemplateText(std::uint8_t seed) {
    return BytesToMinutiaeText(FakeFingerprint::Template(seed));
}

// Expected beep sequences, compared with FakeTone::beeps: a success is one pair, a failure three,
// and the failure's first pair equals the success pair.
inline const std::vector<std::pair<int, int>> SuccessTone{{500, 100}};
inline const std::vector<std::pair<int, int>> FailureTones{{500, 100}, {400, 100}, {700, 150}};

class TerminalTest : public DatabaseTest {
protected:
    // Each step after the base SetUp depends on the database it opened.
    void SetUp() override {
        DatabaseTest::SetUp();
        // Registers this fixture's tone so the beeps a window plays can be read from tone.beeps.
        SetTone(&tone);
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
        SetCompanyTitle(QStringLiteral("Acme Works"));
        db().Execute(
            QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName, ShiftBeginHour, ShiftBeginMinute, "
                           "ShiftEndHour, ShiftEndMinute) VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        db().Execute(QStringLiteral("INSERT INTO StatusWork (StatusId, StatusName) VALUES (2, 'Sick')"));
        // E001 gets number 7, the number the window tests type into the ID box, and templates in
        // the first and fourth template columns only.
        AddEmployee(QStringLiteral("E001"), 7, TestPasswordHash(),
                    {TemplateText(11), {}, {}, TemplateText(14)}, 0);
        // 08:00 is the shift's begin, which the tests' "Coming Time at 08:00" messages show.
        SetNow(QDate(2004, 3, 15), QTime(8, 0)); // a Monday
    }
    void TearDown() override {
        // Withdraws the tone registered in SetUp before the base teardown, so nothing is left
        // pointing at this fixture's member.
        SetTone(nullptr);
        DatabaseTest::TearDown();
    }

    void SetNow(const QDate& date, const QTime& time) { clock.Set(QDateTime(date, time)); }

    // Every employee is named John Q Public, which the windows show as "Public, Q John"; an empty
    // birth or hire date is stored as NULL rather than as an empty string.
    void AddEmployee(const QString& code, int id, const QString& passwordHash,
                     const std::vector<QString>& templates, int secondFinger, const QString& birth = {},
                     const QString& hire = {}) {
        EmployeeRow row(code);
        row.Id(id)
            .FirstName(QStringLiteral("John"))
            .MiddleName(QStringLiteral("Q"))
            .LastName(QStringLiteral("Public"))
            .Password(passwordHash)
            .Set(QStringLiteral("EmployeeSecondFinger"), secondFinger)
            .Set(QStringLiteral("EmployeeBirthDate"), birth.isEmpty() ? Null() : QVariant(birth))
            .Set(QStringLiteral("EmployeeHireDate"), hire.isEmpty() ? Null() : QVariant(hire));
        // templates[k] fills columns[k] in this order, so the fixture's {T(11), {}, {}, T(14)}
        // sets minutiaeF1T1 and minutiaeF2T2 and leaves the other four NULL.
        const char* const columns[6] = {"minutiaeF1T1", "minutiaeF1T2", "minutiaeF2T1",
                                        "minutiaeF2T2", "minutiaeF3T1", "minutiaeF3T2"};
        // A vector shorter than six, or an empty entry, gives NULL for that column, so an empty
        // vector stores no template at all.
        for (int k = 0; k < 6; ++k) {
            row.Set(QString::fromLatin1(columns[k]),
                    k < static_cast<int>(templates.size()) && !templates[k].isEmpty() ? QVariant(templates[k])
                                                                                      : Null());
        }
        row.AddTo(db());
    }

    // The company calendar day and the employee's day (status 0 = ordinary).
    void AddDay(const QDate& date, const QString& code = QStringLiteral("E001"), int status = 0,
                const QString& holiday = {}, const QString& reason = {}) {
        // OR REPLACE rewrites a conflicting company row instead of failing; the PersonalCalendar
        // insert has no such clause and always uses shift S1.
        db().Execute(
            QStringLiteral(
                "INSERT OR REPLACE INTO CalendarHoliday (CalendarHolidayDate, CalendarHolidayStatus, "
                "CalendarHolidayStatusDescription) VALUES (?, ?, ?)"),
            {DateValue(date), WeekdayNumber(date), holiday});
        db().Execute(
            QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                           "PersonalCalendarStatus, PersonalCalendarReason) VALUES (?, 'S1', ?, ?, ?)"),
            {code, DateValue(date), status, reason});
    }

    // The column name is spliced into the SQL text with arg, not bound, so it must be a real
    // column of PersonalCalendar. IFNULL makes a NULL cell read as an empty string.
    QString DayValue(const QDate& date, const QString& column, const QString& code = QStringLiteral("E001")) {
        return db()
            .Scalar(QStringLiteral("SELECT IFNULL(%1, '') FROM PersonalCalendar WHERE EmployeeCode = ? AND "
                                   "PersonalCalendarDate = ?")
                        .arg(column),
                    {code, DateValue(date)})
            .toString();
    }

    // Tests steer the fake reader through initResult, captures and keyState, and read captureCalls
    // and OpenCount back.
    FakeFingerprint fingerprint;
    FakeTone tone;
};

} // namespace brevola::test
