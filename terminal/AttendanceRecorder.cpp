/*
 * Records an attendance punch at the terminal, either by finger or by employee code and password.
 * For a finger punch, a typed fingerprint ID selects the candidate employees and the live template
 * is matched against their stored ones. Both paths read the employee's calendar row for today and
 * refuse the punch on a status, a non-working day or a holiday. Otherwise they write the key's
 * times and append a PersonalLog row in one transaction, and report through a PunchResult. Each
 * database step runs through TryWhileBusy, so its body may run again and resets what it fills
 * first. The stored_ template buffers are shared state: ClearStoredTemplates sizes them at
 * construction, and they are cleared between candidates.
 */
#include "AttendanceRecorder.h"

#include "AdminAttendance.h"
#include "BusyWait.h"
#include "Clock.h"
#include "Database.h"
#include "FingerScanCycle.h"
#include "FingerprintLibrary.h"
#include "GoingHome.h"
#include "Helpers.h"
#include "Password.h"
#include "Prompt.h"

#include <algorithm>

namespace brevola {
namespace {

// The six template columns in the order the SELECT in IdentifyEmployee names them; unless
// EmployeeSecondFinger is 1, only the first three are read, so index k here is also stored_[k].
const char* const TemplateColumns[6] = {"minutiaeF1T1", "minutiaeF1T2", "minutiaeF2T1",
                                        "minutiaeF2T2", "minutiaeF3T1", "minutiaeF3T2"};

// A punch that cannot go on: it is abandoned, said so, and nothing of it stays.
struct Abandon {
    // Thrown out of identification and caught in RecordFingerAttendance, where the reason becomes
    // the not-recorded message.
    QString reason;
};

// One row per punch: code, date, time text, function key and source flag ("Device" for finger
// punches, "NoDevice" for password ones); the caller commits it with its other writes.
void AppendLog(Connection& db, const QString& code, const QDate& today, const QString& now, int key,
               const QString& flag) {
    db.Execute(
        QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {code, DateValue(today), now, key, flag});
}

} // namespace

// Today's calendar row for one employee, joined to its shift, the holiday calendar and the work
// status, as ReadDayRow fills it.
struct AttendanceRecorder::DayRow {
    // Key of the calendar row; every later update and the lunch row go through it.
    qint64 PersonalCalendarId = 0;
    QString StatusName;
    // CalendarHolidayStatus, tested by IsNonWorkingDay in Refusal.
    int Weekday = 0;
    QString HolidayName;
    QString TimeCome;
    QString TimeHome;
    // PersonalCalendarStatus: above 0 refuses the punch, -1 allows it on any day, and any other
    // value falls through to the day checks in Refusal.
    qint64 Status = 0;
    QString Reason;
    // Shift start, turned into text for the lateness test of an arrival.
    int BeginHour = 0;
    int BeginMinute = 0;
};

// Sizes every stored buffer at once, so each holds FingerTemplateBufferBytes bytes before the
// first candidate is loaded.
AttendanceRecorder::AttendanceRecorder(Admin_Attendance* employees, QString companyTitle)
    : employees_(employees), companyTitle_(std::move(companyTitle)) {
    ClearStoredTemplates();
}

// Every failure text shown to the employee starts with this prefix.
QString AttendanceRecorder::NotRecordedText(const QString& reason) {
    return QStringLiteral("The attendance was not recorded: ") + reason;
}

// A lock held by another program gets its own text asking for another punch; any other error shows
// its number and text.
QString AttendanceRecorder::NotRecordedText(const DatabaseError& error) {
    if (IsLockedError(error)) {
        return NotRecordedText(BusyDatabaseText() + QStringLiteral(". Please punch again."));
    }
    return NotRecordedText(QStringLiteral("database error %1 (%2)").arg(error.Number()).arg(error.Text()));
}

// A birthday wins over an anniversary when both fall today. The year is ignored and an invalid
// date never greets. Example: a birth date with today's day and month gives "Happy Birthday ",
// whose trailing blank keeps it apart from the name that follows.
QString AttendanceRecorder::Greeting(const QDate& hireDate, const QDate& birthDate, const QDate& today) {
    const auto sameDay = [&today](const QDate& date) {
        return date.isValid() && date.day() == today.day() && date.month() == today.month();
    };
    if (sameDay(birthDate)) {
        return QStringLiteral("Happy Birthday ");
    }
    if (sameDay(hireDate)) {
        return QStringLiteral("Happy Anniversary ");
    }
    return {};
}

// Example: first "A", middle "B", last "C" gives "C, B A". A blank last or middle part is left out
// with its separator, while the first name is always appended as given.
QString AttendanceRecorder::EmployeeName(const QString& first, const QString& middle, const QString& last) {
    QString name;
    if (!last.trimmed().isEmpty()) {
        name += last + QStringLiteral(", ");
    }
    if (!middle.trimmed().isEmpty()) {
        name += middle + QLatin1Char(' ');
    }
    return name + first;
}

// Overwrites each buffer with zeros of the library's template size, so no earlier candidate's
// template survives into the next comparison.
void AttendanceRecorder::ClearStoredTemplates() {
    for (QByteArray& buffer : stored_) {
        buffer = QByteArray(FingerTemplateBufferBytes, '\0');
    }
}

QString AttendanceRecorder::PhotoOf(const QString& code) const {
    // Empty text when there is no employee collection, no employee with this code, or no picture.
    const auto employee = employees_ ? employees_->Employee_Attendances().Item(code) : nullptr;
    if (!employee || employee->EmployeePictureLength() < 1) {
        return {};
    }
    return employee->EmployeePicture();
}

std::optional<AttendanceRecorder::DayRow> AttendanceRecorder::ReadDayRow(const QString& code,
                                                                         const QDate& today) {
    // The inner joins give no row when the calendar row's shift or its date in CalendarHoliday is
    // missing; StatusWork is a left join, so StatusName is empty for an unknown status.
    Recordset rs = MainConnection().Query(
        QStringLiteral(
            "SELECT PersonalCalendar.PersonalCalendarId, StatusWork.StatusName, "
            "CalendarHoliday.CalendarHolidayStatus, "
            "CalendarHoliday.CalendarHolidayStatusDescription, PersonalCalendar.TimeCome, "
            "PersonalCalendar.TimeHome, "
            "PersonalCalendar.PersonalCalendarStatus, PersonalCalendar.PersonalCalendarReason, "
            "PersonalCalendar.ShiftCode, Shift.ShiftBeginHour, Shift.ShiftBeginMinute, Shift.ShiftEndHour, "
            "Shift.ShiftEndMinute "
            "FROM ((PersonalCalendar INNER JOIN Shift ON PersonalCalendar.ShiftCode = Shift.ShiftCode) "
            "INNER JOIN CalendarHoliday ON CalendarHoliday.CalendarHolidayDate = "
            "PersonalCalendar.PersonalCalendarDate) "
            "LEFT JOIN StatusWork ON PersonalCalendar.PersonalCalendarStatus = StatusWork.StatusId "
            "WHERE PersonalCalendar.PersonalCalendarDate = ? AND PersonalCalendar.EmployeeCode = ?"),
        {DateValue(today), code});
    // Only the first row is read; with none, the callers keep only the clock record.
    if (!rs.Next()) {
        return std::nullopt;
    }
    DayRow day;
    day.PersonalCalendarId = rs.Int(QStringLiteral("PersonalCalendarId"));
    day.StatusName = rs.Text(QStringLiteral("StatusName"));
    day.Weekday = static_cast<int>(rs.Int(QStringLiteral("CalendarHolidayStatus")));
    day.HolidayName = rs.Text(QStringLiteral("CalendarHolidayStatusDescription"));
    day.TimeCome = rs.Text(QStringLiteral("TimeCome"));
    day.TimeHome = rs.Text(QStringLiteral("TimeHome"));
    day.Status = rs.Int(QStringLiteral("PersonalCalendarStatus"));
    day.Reason = rs.Text(QStringLiteral("PersonalCalendarReason"));
    day.BeginHour = static_cast<int>(rs.Int(QStringLiteral("ShiftBeginHour")));
    day.BeginMinute = static_cast<int>(rs.Int(QStringLiteral("ShiftBeginMinute")));
    return day;
}

// The checks run in order. A positive status refuses with its name and reason before anything
// else, and -1 allows the punch even on a non-working day or holiday. Otherwise the weekday
// decides, then the holiday name. finalPeriod only adds a closing period to the non-working-day
// text.
std::optional<QString> AttendanceRecorder::Refusal(const DayRow& day, bool finalPeriod) {
    if (day.Status > 0) {
        return QStringLiteral("You can not do Attendance due to : ") + day.StatusName + QStringLiteral(" (") +
               day.Reason + QLatin1Char(')');
    }
    if (day.Status == -1) {
        return std::nullopt;
    }
    if (IsNonWorkingDay(day.Weekday)) {
        return QStringLiteral("You can not do Attendance due to today is non working day") +
               (finalPeriod ? QStringLiteral(".") : QString());
    }
    if (!day.HolidayName.isEmpty()) {
        return QStringLiteral("You can not do Attendance due to today is holiday (") + day.HolidayName +
               QStringLiteral(").");
    }
    return std::nullopt;
}

// The key-0 rule: the first punch of the day is the arrival, every later one the departure.
QString AttendanceRecorder::ArrivalOrDeparture(const DayRow& day, const QString& now) {
    Connection& db = MainConnection();
    // With no arrival yet, this punch becomes the arrival; every later one writes TimeHome again,
    // so the last departure stands.
    if (day.TimeCome.isEmpty()) {
        const QString shiftBegin = ShiftTimeText(day.BeginHour, day.BeginMinute);
        db.Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = ? WHERE PersonalCalendarId = ?"),
                   {now, day.PersonalCalendarId});
        QString message = QStringLiteral("Attendance For Coming Time at ") + now;
        // The two times are compared as text; the arrival is recorded whether or not it counts as
        // late.
        if (now > shiftBegin) {
            message += QStringLiteral("  (Late - Shift Come = ") + shiftBegin + QLatin1Char(')');
        }
        return message;
    }
    db.Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeHome = ? WHERE PersonalCalendarId = ?"),
               {now, day.PersonalCalendarId});
    return QStringLiteral("Attendance For Going Home at ") + now;
}

// A day without a calendar row (a year the administration program has not made yet): no punch
// is lost silently. The clock record stays, so the day's times can be rebuilt once the day
// exists, and the employee hears the failure tones and reads why.
void AttendanceRecorder::KeepClockRecordOnly(const QString& code, const QDate& today, const QString& now,
                                             int key, const QString& flag, PunchResult& result) {
    // Written on the caller's open transaction, which the caller commits although Recorded is
    // false.
    AppendLog(MainConnection(), code, today, now, key, flag);
    result.Message = QStringLiteral("The punch was kept, but today is missing from the calendar");
    result.Sound = PunchSound::Failure;
    result.Recorded = false;
    result.ClearId = true;
    result.HoldFinger = true;
}

bool AttendanceRecorder::IsFingerprintId(const QString& typed) {
    const QString id = typed.trimmed();
    // Blanks around the text are ignored; an empty or blank text is never an ID.
    return !id.isEmpty() && AllDigits(id);
}

// The typed fingerprint ID without surrounding blanks; a message box says what is wrong with it.
std::optional<QString> AttendanceRecorder::TypedFingerprintId(const QString& typed) {
    const QString id = typed.trimmed();
    if (IsFingerprintId(id)) {
        return id;
    }
    if (id.isEmpty()) {
        ShowMessage(QStringLiteral("Please input FingerPrint ID in the blank space...!!"),
                    PromptIcon::Information, MessageTitle);
        return std::nullopt;
    }
    // The box admits digits only; a text that got past it never reaches a statement.
    ShowMessage(QStringLiteral("Fingerprint ID only can contain '0123456789' character"), PromptIcon::Information,
                MessageTitle);
    return std::nullopt;
}

// Reads the stored templates of the candidate's fingers in use (the first `used` columns) into the
// stored buffers, through the library's own check; tells which of them can be compared. A damaged
// one is left out, so that another stored template still identifies the employee; only when none
// of them can be read is the punch abandoned, since no finger could match.
std::array<bool, 6> AttendanceRecorder::LoadCandidateTemplates(const Recordset& candidate,
                                                               const QString& code, int used) {
    // A template of the previous candidate must never be matched for this one.
    ClearStoredTemplates();
    // Only the first `used` columns are read, in TemplateColumns order, so entry k of the result
    // belongs in stored_[k].
    QStringList texts;
    for (int k = 0; k < used; ++k) {
        texts << candidate.Text(QString::fromLatin1(TemplateColumns[k]));
    }
    const FingerScanCycle::StoredTemplates read = FingerScanCycle::ReadStoredTemplates(texts);
    // Throwing here ends the whole identification, later candidates included.
    if (read.NoneReadable()) {
        throw Abandon{QStringLiteral("the stored fingerprint of employee %1 can not be read").arg(code)};
    }
    std::array<bool, 6> present{};
    for (int k = 0; k < used; ++k) {
        // An unreadable template keeps its zeroed buffer and a false flag, so MatchesStored skips
        // it.
        if (const auto& buffer = read.read[static_cast<std::size_t>(k)]) {
            stored_[k] = QByteArray(reinterpret_cast<const char*>(buffer->data()),
                                    static_cast<qsizetype>(buffer->size()));
            present[k] = true;
        }
    }
    return present;
}

int AttendanceRecorder::ReadSecurityLevel() {
    const QVariant value = MainConnection().Scalar(
        QStringLiteral("SELECT LevelValue FROM SystemInfo WHERE Parameter = 'SecurityLevel'"));
    // A missing row or a NULL value abandons the punch, so no match runs at an unknown level.
    if (!value.isValid() || value.isNull()) {
        throw Abandon{QStringLiteral("the \"SecurityLevel\" setting is missing")};
    }
    // toInt gives 0 for a value that is not a number.
    return value.toInt();
}

// Every stored template of the fingers in use (`used` of them) is compared; an empty buffer never is.
bool AttendanceRecorder::MatchesStored(const QByteArray& live, const std::array<bool, 6>& present, int used,
                                       int level) const {
    bool matched = false;
    // A score above 0 from QFPMatchFinger counts as a match; one matching template of any finger
    // in use is enough.
    for (int k = 0; k < used; ++k) {
        if (present[k] && Fingerprint().QFPMatchFinger(
                              reinterpret_cast<const std::uint8_t*>(live.constData()),
                              reinterpret_cast<const std::uint8_t*>(stored_[k].constData()), level) > 0) {
            matched = true;
        }
    }
    return matched;
}

// The typed ID selects the candidates, the finger confirms one; an employee without a password
// is never identified by finger.
AttendanceRecorder::Identification AttendanceRecorder::IdentifyEmployee(const QByteArray& liveTemplate,
                                                                        const QString& id) {
    // The live template goes into a zeroed buffer of the library's size, cut or padded as needed,
    // so the matcher always gets a full buffer.
    QByteArray live(FingerTemplateBufferBytes, '\0');
    std::copy_n(liveTemplate.constData(), std::min<qsizetype>(liveTemplate.size(), FingerTemplateBufferBytes),
                live.data());
    bool numeric = false;
    // A non-numeric ID binds NULL, which equals no EmployeeID, so the query returns no rows.
    const qint64 employeeId = id.toLongLong(&numeric);

    // The look-up is over (its result set closed) before the caller's write begins: a read still
    // open would make the write fail at once instead of waiting for the other program.
    Recordset candidates = MainConnection().Query(
        QStringLiteral("SELECT EmployeeBirthDate, EmployeeHireDate, EmployeePassword, EmployeeCode, "
                       "EmployeeFirstName, EmployeeMiddleName, EmployeeLastName, minutiaeF1T1, minutiaeF1T2, "
                       "minutiaeF2T1, minutiaeF2T2, minutiaeF3T1, minutiaeF3T2, EmployeeSecondFinger "
                       "FROM Employee WHERE EmployeeID = ?"),
        {numeric ? QVariant(employeeId) : Null()});
    // Its default outcome can remain only when no row came back.
    Identification found;
    std::optional<int> level;
    // Several employees may share an ID, and each row first turns the outcome to NoMatch.
    while (candidates.Next()) {
        found.Outcome = Identified::NoMatch;
        // A candidate without a password is skipped but still leaves NoMatch behind.
        if (candidates.Text(QStringLiteral("EmployeePassword")).isEmpty()) {
            continue;
        }
        const QString code = candidates.Text(QStringLiteral("EmployeeCode"));
        // EmployeeSecondFinger equal to 1 compares all six stored templates; any other value
        // compares the first three.
        const int used = candidates.Int(QStringLiteral("EmployeeSecondFinger")) == 1 ? 6 : 3;
        const std::array<bool, 6> present = LoadCandidateTemplates(candidates, code, used);
        // The security level is read once, for the first candidate that has a password, and reused
        // for the others.
        if (!level) {
            try {
                level = ReadSecurityLevel();
            } catch (const Abandon&) {
                // The loaded templates are wiped before the abandon leaves.
                ClearStoredTemplates();
                throw;
            }
        }
        if (MatchesStored(live, present, used, *level)) {
            found.Outcome = Identified::Employee;
            found.Code = code;
            found.Name = EmployeeName(candidates.Text(QStringLiteral("EmployeeFirstName")),
                                      candidates.Text(QStringLiteral("EmployeeMiddleName")),
                                      candidates.Text(QStringLiteral("EmployeeLastName")));
            found.Birth = candidates.Date(QStringLiteral("EmployeeBirthDate"));
            found.Hire = candidates.Date(QStringLiteral("EmployeeHireDate"));
            // On a match stored_ keeps this employee's templates, since the loop stops before
            // clearing them.
            break;
        }
        // A failed candidate's templates are cleared before the next row loads its own.
        ClearStoredTemplates();
    }
    candidates.Close();
    return found;
}

// Keys 1 and 2: the lunch row's BreakOut or BreakIn; only an unset time is filled.
QString AttendanceRecorder::LunchPunch(const DayRow& day, int key, const QDate& today, const QString& now) {
    Connection& db = MainConnection();
    // Key 1 writes BreakOut and key 2 writes BreakIn.
    const QString column = key == 1 ? QStringLiteral("BreakOut") : QStringLiteral("BreakIn");
    const QVariant exists = db.Scalar(QStringLiteral("SELECT 1 FROM BreakTime WHERE PersonalCalendarId = ?"),
                                      {day.PersonalCalendarId});
    // An invalid result means this calendar row has no BreakTime row yet, so the first lunch punch
    // of either kind creates it.
    if (!exists.isValid()) {
        db.Execute(
            QStringLiteral("INSERT INTO BreakTime (PersonalCalendarId, BreakDate, %1) VALUES (?, ?, ?)")
                .arg(column),
            {day.PersonalCalendarId, DateValue(today), now});
    } else {
        // An earlier punch of the same kind stays.
        db.Execute(QStringLiteral("UPDATE BreakTime SET %1 = ? WHERE PersonalCalendarId = ? "
                                  "AND (%1 IS NULL OR %1 = ' ')")
                       .arg(column),
                   {now, day.PersonalCalendarId});
    }
    // The message is the same whether the update set a time or kept an earlier one.
    return (key == 1 ? QStringLiteral("Have A Nice Lunch at ")
                     : QStringLiteral("Welcome - After Lunch at ")) +
           now;
}

// Key 9: going home after a night shift sets yesterday's departure; nothing when yesterday has no row.
std::optional<QString> AttendanceRecorder::OvernightDeparture(const QString& code, const QDate& today,
                                                              const QString& now) {
    Connection& db = MainConnection();
    // DayClosedByGoingHome gives the day this departure closes; a row for it with a matching shift
    // is required.
    const QDate yesterday = DayClosedByGoingHome(today);
    const QVariant found =
        db.Scalar(QStringLiteral("SELECT PC.EmployeeCode FROM PersonalCalendar PC "
                                 "INNER JOIN Shift ST ON PC.ShiftCode = ST.ShiftCode "
                                 "WHERE PC.EmployeeCode = ? AND PC.PersonalCalendarDate = ?"),
                  {code, DateValue(yesterday)});
    // With no such row, WriteKeyPunch returns nothing, and FingerPunch logs the punch without a
    // message or sound.
    if (!found.isValid()) {
        return std::nullopt;
    }
    // TimeHome is written even if that day already has one.
    db.Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeHome = ? "
                              "WHERE PersonalCalendarDate = ? AND EmployeeCode = ?"),
               {now, DateValue(yesterday), code});
    return QStringLiteral("Attendance For Going Home (Over Night) at ") + now;
}

// Any other key: only the log row, with the key's description in the message.
QString AttendanceRecorder::OtherKeyPunch(int key, const QString& now) {
    // Example: a key with no FunctionKey row gives "Attendance for not defined at " followed by
    // the time.
    Recordset description = MainConnection().Query(
        QStringLiteral("SELECT Description FROM FunctionKey WHERE FunctionKey = ?"), {key});
    return QStringLiteral("Attendance for ") +
           (description.Next() ? description.Text(QStringLiteral("Description"))
                               : QStringLiteral("not defined")) +
           QStringLiteral(" at ") + now;
}

// The writes of the punch's key on an allowed day and its message; nothing for a going-home punch
// without yesterday's row.
std::optional<QString> AttendanceRecorder::WriteKeyPunch(const DayRow& day, const QString& code, int key,
                                                         const QDate& today, const QString& now) {
    // Only keys 0, 1, 2 and GoingHomeKey have writes of their own; every other key leaves only the
    // log row that FingerPunch appends.
    switch (key) {
    case 0:
        return ArrivalOrDeparture(day, now);
    case 1:
    case 2:
        return LunchPunch(day, key, today, now);
    case GoingHomeKey:
        return OvernightDeparture(code, today, now);
    default:
        return OtherKeyPunch(key, now);
    }
}

void AttendanceRecorder::TryWhileBusy(const std::function<void()>& attempt) const {
    // Runs the attempt on the main connection, waiting betweenTries_ between tries; the body may
    // run more than once, so each caller resets what it fills.
    brevola::TryWhileBusy(MainConnection(), attempt, betweenTries_);
}

void AttendanceRecorder::FingerPunch(const Identification& employee, int key, const QDateTime& now,
                                     PunchResult& result) {
    const QDate today = now.date();
    // The time text is made once, so the calendar and the log carry the same time.
    const QString nowText = ToTimeText(now.time());
    Connection& db = MainConnection();
    // Identification failures write nothing and end before the transaction opens.
    if (employee.Outcome == Identified::NoEmployee) {
        result.Message = QStringLiteral("There is no employee data in the Database");
        result.Sound = PunchSound::Failure;
        return;
    }
    if (employee.Outcome == Identified::NoMatch) {
        result.EmpName = QStringLiteral("Employee Name not detected");
        result.Message = QStringLiteral("Finger print does not match - Verification Fail");
        result.Sound = PunchSound::Failure;
        return;
    }
    // Name and photo are set before the day checks, so a refused or calendar-less punch still
    // shows who punched.
    result.EmpName = Greeting(employee.Hire, employee.Birth, today) + employee.Name;
    result.PhotoFile = PhotoOf(employee.Code);

    // The day's rows, the lunch row, yesterday's row and the log row land together or not at all.
    Transaction transaction(db);
    const std::optional<DayRow> day = ReadDayRow(employee.Code, today);
    // No calendar row: only the log row is written, and it is committed here.
    if (!day) {
        KeepClockRecordOnly(employee.Code, today, nowText, key, QStringLiteral("Device"), result);
        transaction.Commit();
        return;
    }
    // A refusal returns without committing, having written nothing, and sets only the message.
    if (const std::optional<QString> refusal = Refusal(*day, false)) {
        result.Message = *refusal;
        return;
    }
    const std::optional<QString> message = WriteKeyPunch(*day, employee.Code, key, today, nowText);
    // The log row is appended for every allowed key, including a going-home punch that found no
    // row for yesterday.
    AppendLog(db, employee.Code, today, nowText, key, QStringLiteral("Device"));
    transaction.Commit();

    result.Message = message.value_or(QString());
    // A missing message (going home without yesterday's row) is still Recorded, but silent.
    result.Sound = message ? PunchSound::Success : PunchSound::None;
    result.Recorded = true;
    result.ClearId = true;
    result.HoldFinger = true;
}

PunchResult AttendanceRecorder::RecordFingerAttendance(const QByteArray& liveTemplate,
                                                       const QString& fingerprintId, int currentFunctionKey) {
    PunchResult result;
    // The ID is checked before the finger, and the check shows its own message box.
    const std::optional<QString> id = TypedFingerprintId(fingerprintId);
    if (!id) {
        // An invalid ID stops polling and holds the finger, with no message in the result.
        result.ResumePolling = false;
        result.HoldFinger = true;
        return result;
    }
    // The punch's time is when the finger was laid, however long the database keeps it waiting.
    const QDateTime now = CurrentClock().Now();
    // Key 8 is handled and logged as key 0, the arrival-or-departure rule.
    const int key = currentFunctionKey == 8 ? 0 : currentFunctionKey;
    try {
        // The finger is matched once; only a try that could not read or write is run again.
        std::optional<Identification> employee;
        TryWhileBusy([&] {
            // Reset on each try, so a retried try starts from an empty result.
            result = PunchResult();
            if (!employee) {
                employee = IdentifyEmployee(liveTemplate, *id);
            }
            FingerPunch(*employee, key, now, result);
        });
        return result;
    } catch (const Abandon& abandon) {
        // An abandon and a database failure both get the failure tone, with Recorded, ClearId and
        // HoldFinger false.
        result.Message = NotRecordedText(abandon.reason);
    } catch (const DatabaseError& error) {
        result.Message = NotRecordedText(error);
    }
    result.Sound = PunchSound::Failure;
    result.Recorded = false;
    result.ClearId = false;
    result.HoldFinger = false;
    return result;
}

PunchResult AttendanceRecorder::RecordWithPassword(const QString& employeeCode, const QString& password,
                                                   int currentFunctionKey) {
    // Code and password are trimmed; an empty typed password matches nobody.
    const QString code = employeeCode.trimmed();
    const QString typed = password.trimmed();
    QString foundCode, caption;
    try {
        TryWhileBusy([&] {
            // Reset on each try, so a retried read starts from nothing.
            foundCode.clear();
            Recordset rs = MainConnection().Query(
                QStringLiteral("SELECT EmployeeHireDate, EmployeeBirthDate, EmployeeCode, EmployeeFirstName, "
                               "EmployeeMiddleName, EmployeeLastName, EmployeePassword FROM Employee WHERE "
                               "EmployeeCode = ?"),
                {code});
            // The first row whose password verifies wins, and the loop stops there.
            while (foundCode.isEmpty() && rs.Next()) {
                const QString stored = rs.Text(QStringLiteral("EmployeePassword"));
                // Neither an empty stored nor an empty typed password ever matches.
                if (typed.isEmpty() || stored.isEmpty() || !Password::VerifyPassword(typed, stored)) {
                    continue;
                }
                foundCode = rs.Text(QStringLiteral("EmployeeCode"));
                caption = Greeting(rs.Date(QStringLiteral("EmployeeHireDate")),
                                   rs.Date(QStringLiteral("EmployeeBirthDate")), CurrentClock().Today()) +
                          EmployeeName(rs.Text(QStringLiteral("EmployeeFirstName")),
                                       rs.Text(QStringLiteral("EmployeeMiddleName")),
                                       rs.Text(QStringLiteral("EmployeeLastName")));
            }
        });
    } catch (const DatabaseError& error) {
        // A database failure ends the punch before the login message; only reads had run, so
        // nothing was written.
        PunchResult result;
        result.Message = NotRecordedText(error);
        result.Sound = PunchSound::Failure;
        return result;
    }
    // A wrong code, a wrong password and a missing stored password all give the same message,
    // titled with the company title.
    if (foundCode.isEmpty()) {
        ShowMessage(QStringLiteral("Login failed, please input correct Employee Code and Password"),
                    PromptIcon::Information, companyTitle_);
        PunchResult result;
        result.LoginFailed = true;
        return result;
    }
    // The write is a separate retried step, run after the look-up's Recordset went out of scope
    // with its lambda.
    return RecordPasswordAttendance(foundCode, caption, currentFunctionKey);
}

PunchResult AttendanceRecorder::RecordPasswordAttendance(const QString& code, const QString& caption,
                                                         int currentFunctionKey) {
    PunchResult result;
    result.EmpName = caption;
    // The punch time is taken once, before any retry.
    const QDateTime now = CurrentClock().Now();
    const QDate today = now.date();
    const QString nowText = ToTimeText(now.time());
    Connection& db = MainConnection();
    try {
        TryWhileBusy([&] {
            result = PunchResult();
            // The caption is set again after the reset, so every try shows the name.
            result.EmpName = caption;
            Transaction transaction(db);
            const std::optional<DayRow> day = ReadDayRow(code, today);
            if (!day) {
                KeepClockRecordOnly(code, today, nowText, currentFunctionKey, QStringLiteral("NoDevice"),
                                    result);
                transaction.Commit();
                return;
            }
            // finalPeriod is true here, so the non-working-day refusal ends with a period; unlike
            // the finger path, a refusal here also sets the failure tone.
            if (const std::optional<QString> refusal = Refusal(*day, true)) {
                result.Message = *refusal;
                result.Sound = PunchSound::Failure;
                return;
            }
            // Whatever the key, a password punch is an arrival or departure; the key is only
            // logged, as given and without mapping key 8.
            const QString message = ArrivalOrDeparture(*day, nowText);
            AppendLog(db, code, today, nowText, currentFunctionKey, QStringLiteral("NoDevice"));
            transaction.Commit();
            result.Message = message;
            result.Sound = PunchSound::Success;
            result.Recorded = true;
        });
    } catch (const DatabaseError& error) {
        // A database failure left after the retries replaces the message and sets the failure
        // tone.
        result.Message = NotRecordedText(error);
        result.Sound = PunchSound::Failure;
    }
    return result;
}

} // namespace brevola
