/*
 * Loads employees and their personal calendar days through the main connection and writes their
 * changes back, to the database first and to the in-memory objects only after the write has
 * succeeded. EmployeeRecord holds one Employee row, with its dates kept as text and its picture
 * handed to SaveBlobToFile. Employee adds the personal calendar, a list keyed by day text that is
 * made empty on first use or filled by LoadPersonalCalendar. StoredEmployeeFields turns edited
 * fields into matching column and value lists, checking the required dates before any statement
 * runs.
 */
#include "Employee.h"

#include "Database.h"
#include "DomainValues.h"
#include "Helpers.h"
#include "OwnFiles.h"

#include <QFile>

namespace brevola {

// ---- EmployeeRecord

QString EmployeeRecord::EmployeeName() const {
    // A part that is blank after trimming is skipped, but the other parts are appended untrimmed:
    // "Smith", "J", "Anna" gives "Smith, J Anna", and an empty last name gives "J Anna".
    QString name;
    if (!employeeLastName_.trimmed().isEmpty()) {
        name += employeeLastName_ + QStringLiteral(", ");
    }
    if (!employeeMiddleName_.trimmed().isEmpty()) {
        name += employeeMiddleName_ + QStringLiteral(" ");
    }
    return name + employeeFirstName_;
}

// Relies on the Recordset read rules: a null column reads as "" or 0, and each date comes back as
// "DD-MM-YYYY", or "" when null.
void EmployeeRecord::LoadFromRecordset(const Recordset& rs) {
    employeeCode_ = rs.Text(QStringLiteral("EmployeeCode"));
    employeeId_ = static_cast<qint32>(rs.Int(QStringLiteral("EmployeeID")));
    employeeFirstName_ = rs.Text(QStringLiteral("EmployeeFirstName"));
    employeeMiddleName_ = rs.Text(QStringLiteral("EmployeeMiddleName"));
    employeeLastName_ = rs.Text(QStringLiteral("EmployeeLastName"));
    employeeAddress_ = rs.Text(QStringLiteral("EmployeeAddress"));
    shiftCode_ = rs.Text(QStringLiteral("ShiftCode"));
    departmentCode_ = rs.Text(QStringLiteral("DepartmentCode"));
    employeeTitle_ = rs.Text(QStringLiteral("EmployeeTitle"));
    employeeGender_ = rs.Text(QStringLiteral("EmployeeGender"));
    employeeBirthDate_ = rs.DateText(QStringLiteral("EmployeeBirthDate"));
    employeeHireDate_ = rs.DateText(QStringLiteral("EmployeeHireDate"));
    employeeOutDate_ = rs.DateText(QStringLiteral("EmployeeOutDate"));
    employeeCity_ = rs.Text(QStringLiteral("EmployeeCity"));
    employeePostalCode_ = rs.Text(QStringLiteral("EmployeePostalCode"));
    employeeHomePhone_ = rs.Text(QStringLiteral("EmployeeHomePhone"));
    employeeExtention_ = rs.Text(QStringLiteral("EmployeeExtention"));
    employeeHandPhone_ = rs.Text(QStringLiteral("EmployeeHandPhone"));
    employeeEmail_ = rs.Text(QStringLiteral("EmployeeEmail"));
    employeeStatus_ = static_cast<int>(rs.Int(QStringLiteral("EmployeeStatus")));
    employeeState_ = rs.Text(QStringLiteral("EmployeeState"));
    employeeCountry_ = rs.Text(QStringLiteral("EmployeeCountry"));
    employeeNotes_ = rs.Text(QStringLiteral("EmployeeNotes"));
    employeeSecondFinger_ = static_cast<int>(rs.Int(QStringLiteral("EmployeeSecondFinger")));
    employeePassword_ = rs.Text(QStringLiteral("EmployeePassword"));
    employeePictureLength_ = static_cast<qint32>(rs.Int(QStringLiteral("EmployeePictureLength")));
    // Cleared first, so a row with no picture (a length of 0, or null, which reads as 0) never
    // keeps the picture of an earlier load into this object.
    employeePicture_.clear();
    if (employeePictureLength_ > 0) {
        employeePicture_ = SaveBlobToFile(rs.Bytes(QStringLiteral("EmployeePicture")), PictureKind::Employee,
                                          employeeCode_, employeePictureLength_);
    }
}

// The status is written first; if Execute throws, the object keeps its old status.
void EmployeeRecord::IdleEmployee(int vEmployeeStatus) {
    MainConnection().Execute(QStringLiteral("UPDATE Employee SET EmployeeStatus = ? WHERE EmployeeCode = ?"),
                             {vEmployeeStatus, employeeCode_});
    employeeStatus_ = vEmployeeStatus;
}

// Takes the stored fields into memory; EmployeeCode and ShiftCode are left alone, and the
// department code is trimmed as StoredEmployeeFields stores it.
void EmployeeRecord::SetFields(const EmployeeFields& fields) {
    employeeId_ = fields.employeeId;
    employeeFirstName_ = fields.firstName;
    employeeMiddleName_ = fields.middleName;
    employeeLastName_ = fields.lastName;
    employeeAddress_ = fields.address;
    departmentCode_ = fields.departmentCode.trimmed();
    employeeTitle_ = fields.title;
    employeeGender_ = fields.gender;
    employeeBirthDate_ = ToDateText(fields.birthDate);
    employeeHireDate_ = ToDateText(fields.hireDate);
    employeeOutDate_ = ToDateText(fields.outDate);
    employeeCity_ = fields.city;
    employeeState_ = fields.state;
    employeeCountry_ = fields.country;
    employeePostalCode_ = fields.postalCode;
    employeeHomePhone_ = fields.homePhone;
    employeeExtention_ = fields.extention;
    employeeHandPhone_ = fields.handPhone;
    employeeEmail_ = fields.email;
    employeeStatus_ = fields.status;
    employeeNotes_ = fields.notes;
}

QString EmployeeRecord::PhotoFilePath() const {
    return PictureFilePath(PictureKind::Employee, employeeCode_);
}

void EmployeeRecord::DeletePhotoFile() const {
    RemoveOwnFile(PhotoFilePath());
}

// ---- Employee

brevola::CalendarPersonals& Employee::CalendarPersonals() {
    // Made empty on first use, so a day can be added or removed before the calendar is loaded;
    // calendarLoaded_ is not set here.
    if (!calendarPersonals_) {
        calendarPersonals_ = std::make_unique<brevola::CalendarPersonals>();
    }
    return *calendarPersonals_;
}

EmployeeColumns StoredEmployeeFields(const EmployeeFields& fields) {
    // These run before the lists are built, so an invalid birth or hire date throws BadValue and
    // nothing is written; a missing out date binds as null.
    const QVariant birth = RequiredDateValue(fields.birthDate, QStringLiteral("The birth date"));
    const QVariant hire = RequiredDateValue(fields.hireDate, QStringLiteral("The hire date"));
    // The one order for both lists: names[i] is the column of values[i], which EditEmployee relies
    // on when it joins the names into its SET clause.
    const std::pair<const char*, QVariant> columns[] = {
        {"EmployeeID", fields.employeeId},
        {"EmployeeFirstName", fields.firstName},
        {"EmployeeMiddleName", fields.middleName},
        {"EmployeeLastName", fields.lastName},
        {"EmployeeAddress", fields.address},
        {"DepartmentCode", fields.departmentCode.trimmed()},
        {"EmployeeTitle", fields.title},
        {"EmployeeGender", fields.gender},
        {"EmployeeBirthDate", birth},
        {"EmployeeHireDate", hire},
        {"EmployeeOutDate", DateValue(fields.outDate)},
        {"EmployeeCity", fields.city},
        {"EmployeeState", fields.state},
        {"EmployeeCountry", fields.country},
        {"EmployeeNotes", fields.notes},
        {"EmployeePostalCode", fields.postalCode},
        {"EmployeeHomePhone", fields.homePhone},
        {"EmployeeExtention", fields.extention},
        {"EmployeeHandPhone", fields.handPhone},
        {"EmployeeEmail", fields.email},
        {"EmployeeStatus", fields.status},
    };
    EmployeeColumns stored;
    for (const auto& [name, value] : columns) {
        stored.names << QString::fromLatin1(name);
        stored.values.push_back(value);
    }
    return stored;
}

void Employee::EditEmployee(const EmployeeFields& fields, const QDate& shiftChangesDate) {
    // Codes are stored without surrounding blanks.
    const QString shiftCode = fields.shiftCode.trimmed();
    // An invalid shiftChangesDate means the shift stays: the CASE below keeps ShiftCode, and no
    // calendar day is touched.
    const bool shiftMoves = shiftChangesDate.isValid();
    // Every value is checked before anything is written.
    const EmployeeColumns stored = StoredEmployeeFields(fields);
    // Bound in placeholder order: the CASE flag, the new shift code, the 21 stored columns, then
    // the WHERE code, 24 values in all.
    Params values{shiftMoves ? 1 : 0, shiftCode};
    values.insert(values.end(), stored.values.begin(), stored.values.end());
    values.push_back(EmployeeCode());

    Connection& db = MainConnection();
    Transaction tx(db);
    // Joining with " = ?, " gives "EmployeeID = ?, ..., EmployeeStatus", and the template adds the
    // last " = ?"; with the flag 0, the CASE writes ShiftCode back to itself.
    db.Execute(QStringLiteral("UPDATE Employee SET ShiftCode = CASE WHEN ? THEN ? ELSE ShiftCode END, %1 = ? "
                              "WHERE EmployeeCode = ?")
                   .arg(stored.names.join(QStringLiteral(" = ?, "))),
               values);
    if (shiftMoves) {
        // Days on or after shiftChangesDate take the new shift and earlier days keep theirs; the
        // stored "YYYY-MM-DD" text compares in date order.
        db.Execute(QStringLiteral("UPDATE PersonalCalendar SET ShiftCode = ? "
                                  "WHERE EmployeeCode = ? AND PersonalCalendarDate >= ?"),
                   {shiftCode, EmployeeCode(), DateValue(shiftChangesDate)});
    }
    // Both updates commit together; an exception before this line leaves tx to roll both back, and
    // the object is changed only after a commit.
    tx.Commit();

    SetFields(fields);
    if (shiftMoves) {
        SetShiftCode(shiftCode);
    }
}

namespace {

const QString PersonalDaysSelect = QStringLiteral(
    "SELECT PersonalCalendarId, EmployeeCode, ShiftCode, PersonalCalendarDate, PersonalCalendarStatus, "
    "PersonalCalendarReason, TimeCome, TimeHome FROM PersonalCalendar ");

// Reads one employee's days (and only a period of them when first and last are given) into a
// new list keyed by the day. Many rows: read straight from the statement.
CalendarPersonals ReadPersonalDays(const QString& employeeCode, const QDate& first = {},
                                   const QDate& last = {}) {
    // Only first decides whether a period is read; last is then bound without a check of its own,
    // which LoadPersonalCalendarPeriod makes.
    const bool period = first.isValid();
    Statement rows(
        MainConnection(),
        PersonalDaysSelect +
            (period ? QStringLiteral("WHERE EmployeeCode = ? AND PersonalCalendarDate BETWEEN ? AND ? "
                                     "ORDER BY PersonalCalendarDate ASC")
                    : QStringLiteral("WHERE EmployeeCode = ? ORDER BY PersonalCalendarDate ASC")));
    rows.Bind(1, employeeCode);
    if (period) {
        rows.Bind(2, first).Bind(3, last);
    }
    // The days of one load live in blocks of a fixed size (no day moves once read); a block
    // stays while any of its days is held.
    constexpr std::size_t BlockDays = 256;
    std::vector<std::shared_ptr<CalendarPersonal>> read;
    std::shared_ptr<std::vector<CalendarPersonal>> block;
    const PersonalCalendarColumns at(rows);
    while (rows.Step()) {
        // reserve(BlockDays) means emplace_back never reallocates a block, so &day stays valid;
        // 600 rows fill blocks of 256, 256 and 88.
        if (!block || block->size() == BlockDays) {
            block = std::make_shared<std::vector<CalendarPersonal>>();
            block->reserve(BlockDays);
        }
        CalendarPersonal& day = block->emplace_back();
        day.LoadFromRecordset(rows, at);
        // The aliasing constructor: this pointer shares ownership of the whole block but points at
        // this one day.
        read.emplace_back(block, &day);
    }
    CalendarPersonals days;
    days.Reserve(static_cast<int>(read.size()));
    for (auto& day : read) {
        // A second row of one day (never made by this program) is reachable by position only.
        const QString key = day->PersonalCalendarDate();
        days.AddLoaded(std::move(day), key);
    }
    return days;
}

} // namespace

CalendarPersonals LoadPersonalCalendarPeriod(const QString& employeeCode, const QDate& first,
                                             const QDate& last) {
    // Both ends are checked here because ReadPersonalDays looks at first alone to choose a period.
    if (!first.isValid() || !last.isValid()) {
        throw DatabaseError(DbErrors::BadValue,
                            QStringLiteral("The period's first and last days must be dates."));
    }
    return ReadPersonalDays(employeeCode.trimmed(), first, last);
}

void Employee::LoadPersonalCalendar() {
    // The old days go first (their memory serves the new ones); a failed read leaves the list
    // empty and marked loaded.
    calendarPersonals_.reset();
    calendarLoaded_ = true;
    calendarPersonals_ = std::make_unique<brevola::CalendarPersonals>(ReadPersonalDays(EmployeeCode()));
}

void Employee::AddPersonalCalendar(const QString& vPersonalCalendarDate, int vPersonalCalendarStatus,
                                   const QString& vShiftCode) {
    const QString shiftCode = vShiftCode.trimmed();
    // Checked first, so a text that names no day throws BadValue before the list or the database
    // is touched.
    const QVariant date = DateTextValue(vPersonalCalendarDate, QStringLiteral("The day"));
    brevola::CalendarPersonals& days = CalendarPersonals();
    // The duplicate check uses the in-memory list, keyed by the date text exactly as given.
    if (days.Item(vPersonalCalendarDate)) {
        throw DatabaseError(DbErrors::BadValue,
                            QStringLiteral("The day %1 is already in the calendar of %2.")
                                .arg(vPersonalCalendarDate, EmployeeCode()));
    }
    Connection& db = MainConnection();
    // The insert and the read of its new row id share one transaction; the reason and both times
    // are stored as empty texts.
    Transaction tx(db);
    db.Execute(QStringLiteral("INSERT INTO PersonalCalendar (PersonalCalendarDate, PersonalCalendarStatus, "
                              "EmployeeCode, ShiftCode, PersonalCalendarReason, TimeCome, TimeHome) "
                              "VALUES (?, ?, ?, ?, '', '', '')"),
               {date, vPersonalCalendarStatus, EmployeeCode(), shiftCode});
    const qint64 id = db.LastInsertId();
    tx.Commit();

    // The day joins the list only after the commit, so a failed insert leaves the list as it was.
    auto day = std::make_shared<CalendarPersonal>();
    day->SetPersonalCalendarDate(vPersonalCalendarDate);
    day->SetPersonalCalendarStatus(vPersonalCalendarStatus);
    day->SetShiftCode(shiftCode);
    day->SetEmployeeCode(EmployeeCode());
    day->SetPersonalCalendarId(static_cast<qint32>(id));
    days.Add(day, vPersonalCalendarDate);
}

void Employee::DeletePersonalCalendar(const QString& vPersonalCalendarId, const QString& vPersonalCalendarDate) {
    bool ok = false;
    // The text is trimmed and then parsed: " 42 " gives 42, while "4a" throws BadValue before any
    // delete.
    const qint64 id = vPersonalCalendarId.trimmed().toLongLong(&ok);
    if (!ok) {
        throw DatabaseError(DbErrors::BadValue,
                            QStringLiteral("\"%1\" is not a calendar day's number.").arg(vPersonalCalendarId));
    }
    MainConnection().Execute(QStringLiteral("DELETE FROM PersonalCalendar WHERE PersonalCalendarId = ?"), {id});
    brevola::CalendarPersonals& days = CalendarPersonals();
    // The row is deleted by its id but the list entry by its date; a date that is not in the list
    // is skipped.
    if (days.Item(vPersonalCalendarDate)) {
        days.Remove(vPersonalCalendarDate);
    }
}

void Employee::EditPicture(const QString& fileNameActive) {
    Connection& db = MainConnection();
    // The stored bytes and length are read first, so when no new file loads, the stored picture is
    // kept and saved again.
    Recordset rs = db.Query(
        QStringLiteral("SELECT EmployeePicture, EmployeePictureLength FROM Employee WHERE EmployeeCode = ?"),
        {EmployeeCode()});
    if (!rs.Next()) {
        throw DatabaseError(DbErrors::BadValue,
                            QStringLiteral("No employee with the code \"%1\" is stored.").arg(EmployeeCode()));
    }
    QByteArray picture = rs.Bytes(QStringLiteral("EmployeePicture"));
    qint64 length = rs.Int(QStringLiteral("EmployeePictureLength"));
    if (const auto bytes = LoadBlobFromFile(fileNameActive)) {
        picture = *bytes;
        length = bytes->size();
        // rs is not read after this write, which closes every result set still open on the
        // connection; the picture and length were already copied out of it.
        db.Execute(QStringLiteral("UPDATE Employee SET EmployeePicture = ?, EmployeePictureLength = ? "
                                  "WHERE EmployeeCode = ?"),
                   {picture, length, EmployeeCode()});
    }
    // The old photo file is removed in every case, then the picture, new or kept, is handed to
    // SaveBlobToFile with its length.
    DeletePhotoFile();
    SetEmployeePictureLength(static_cast<qint32>(length));
    SetEmployeePicture(SaveBlobToFile(picture, PictureKind::Employee, EmployeeCode(), length));
}

} // namespace brevola
