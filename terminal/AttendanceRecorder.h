#pragma once
// The recording of one punch: who it is, whether today counts, and the rows it writes.
// It touches no window; the clock-in window shows the outcome and plays its sound.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace brevola {

class Admin_Attendance;
class DatabaseError;
class Recordset;

enum class PunchSound { None, Success, Failure };

struct PunchResult {
    QString EmpName;   // text for the name line
    QString Message;   // text for the message line
    QString PhotoFile; // the photo to show; "" = none
    PunchSound Sound = PunchSound::None;
    bool Recorded = false;     // the punch's rows were committed
    bool ClearId = false;      // the fingerprint-ID box is emptied
    bool ResumePolling = true; // the reader timer runs again afterwards
    bool LoginFailed = false;  // code and password did not match (a message box said so)
    // The finger of this capture wrote rows or raised the box that asks for the ID: kept on the
    // reader, it must not do so again until it is lifted or a new fingerprint ID is entered. A
    // capture that wrote nothing and asked nothing holds nothing, so the next finger counts.
    bool HoldFinger = false;
};

class AttendanceRecorder {
public:
    // employees: the terminal's employees as they stood at start-up (for the photos).
    AttendanceRecorder(Admin_Attendance* employees, QString companyTitle);

    // A captured finger with the typed fingerprint ID, under the function key in force.
    PunchResult RecordFingerAttendance(const QByteArray& liveTemplate, const QString& fingerprintId,
                                       int currentFunctionKey);
    // Whether a typed fingerprint ID, blanks around it left out, is one a finger punch takes.
    static bool IsFingerprintId(const QString& typed);
    // The punch without a reader: employee code and password, arrival and departure only.
    PunchResult RecordWithPassword(const QString& employeeCode, const QString& password,
                                   int currentFunctionKey);
    PunchResult RecordPasswordAttendance(const QString& code, const QString& caption, int currentFunctionKey);

    // Runs between the tries of a punch while another program holds the database (the window
    // keeps drawing meanwhile); nothing runs when none is set.
    void SetBetweenTries(std::function<void()> betweenTries) { betweenTries_ = std::move(betweenTries); }

    // The candidate's templates; emptied before each candidate is decoded.
    const std::array<QByteArray, 6>& StoredTemplates() const { return stored_; }

    // Greeting for a hire and a birth date on a day: the birthday wins over the anniversary.
    static QString Greeting(const QDate& hireDate, const QDate& birthDate, const QDate& today);
    static QString EmployeeName(const QString& first, const QString& middle, const QString& last);

    static QString NotRecordedText(const QString& reason);
    // The same for a database failure: "database error N (text)", or that the database is busy
    // when another program holds it.
    static QString NotRecordedText(const DatabaseError& error);

private:
    struct DayRow;
    enum class Identified { NoEmployee, NoMatch, Employee };
    struct Identification {
        Identified Outcome = Identified::NoEmployee;
        QString Code;
        QString Name;
        QDate Birth;
        QDate Hire;
    };

    // The terminal's wait for another program's lock (BusyWait), the window drawn between the tries.
    void TryWhileBusy(const std::function<void()>& attempt) const;

    // The steps of a finger punch, in their order.
    static std::optional<QString> TypedFingerprintId(const QString& typed);
    Identification IdentifyEmployee(const QByteArray& liveTemplate, const QString& id);
    // What the identified finger records: the day's gates and writes, in one transaction.
    void FingerPunch(const Identification& employee, int key, const QDateTime& now, PunchResult& result);
    std::array<bool, 6> LoadCandidateTemplates(const Recordset& candidate, const QString& code, int used);
    static int ReadSecurityLevel();
    bool MatchesStored(const QByteArray& live, const std::array<bool, 6>& present, int used, int level) const;
    std::optional<DayRow> ReadDayRow(const QString& code, const QDate& today);
    static std::optional<QString> Refusal(const DayRow& day, bool finalPeriod);
    static std::optional<QString> WriteKeyPunch(const DayRow& day, const QString& code, int key,
                                                const QDate& today, const QString& now);
    static QString ArrivalOrDeparture(const DayRow& day, const QString& now);
    static QString LunchPunch(const DayRow& day, int key, const QDate& today, const QString& now);
    static std::optional<QString> OvernightDeparture(const QString& code, const QDate& today,
                                                     const QString& now);
    static QString OtherKeyPunch(int key, const QString& now);

    void ClearStoredTemplates();
    static void KeepClockRecordOnly(const QString& code, const QDate& today, const QString& now, int key,
                                    const QString& flag, PunchResult& result);
    QString PhotoOf(const QString& code) const;

    Admin_Attendance* employees_;
    QString companyTitle_;
    std::array<QByteArray, 6> stored_;
    std::function<void()> betweenTries_;
};

} // namespace brevola
