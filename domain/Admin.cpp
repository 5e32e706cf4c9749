/*
 * Implements Admin's list accessors and row operations over the main database connection. Each
 * list is created on first access by Ensure and refilled by LoadList, which reads every row into a
 * temporary collection before replacing the list's contents. Add operations check and trim the key
 * against both the loaded list and the table, execute the insert, and register an AfterCommit
 * callback so the list changes only once the write commits. Deletes follow the same order.
 * AddStatusWork, AddEmployee, CreateEmployeeCalendar and DeleteEmployee open and commit their own
 * Transaction; the other writes execute without opening one here.
 */
#include "Admin.h"

#include "Database.h"
#include "DomainValues.h"
#include "Helpers.h"
#include "Password.h"

#include <algorithm>

namespace brevola {
namespace {

// Creates the list on first use.
template <typename C> C& Ensure(std::unique_ptr<C>& list) {
    // An existing object is never replaced here, so a reference returned earlier by an accessor
    // keeps naming the same list.
    if (!list) {
        list = std::make_unique<C>();
    }
    return *list;
}

// Runs a query and fills a new list with one item per row, keyed by keyOf(item); the list
// object itself is refilled only once every row is read.
template <typename T, typename C, typename KeyOf>
void LoadList(std::unique_ptr<C>& list, const QString& sql, KeyOf keyOf) {
    // If the query or any row's LoadFromRecordset throws, the temporary is discarded and the
    // current list keeps its old contents.
    Recordset rs = MainConnection().Query(sql);
    C fresh;
    while (rs.Next()) {
        auto item = std::make_shared<T>();
        item->LoadFromRecordset(rs);
        AddLoaded(fresh, item, keyOf(*item));
    }
    // Move-assigning into the existing object, not resetting the pointer, keeps references handed
    // out by the accessors valid across reloads.
    Ensure(list) = std::move(fresh);
}

void RequireKey(const QString& key, const QString& what) {
    // A key made only of blanks trims to empty and is refused, so "  " fails like "".
    if (key.trimmed().isEmpty()) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("%1 must not be empty.").arg(what));
    }
}

template <typename C> void RequireNew(const C& list, const QString& key, const QString& what) {
    // Looks the key up in the loaded list only; a list that was never loaded finds nothing, which
    // is why RequireNewKey also queries the table.
    if (list.Item(key)) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("%1 \"%2\" already exists.").arg(what, key));
    }
}

// Keys are stored without surrounding blanks; one that differs from a listed or stored key only
// in blanks or letter case is a duplicate ("E1 " would otherwise be read back as "E1"). Returns
// the key as it is stored. table and column are names of this program, never user input.
template <typename C>
QString RequireNewKey(const C& list, const QString& key, const QString& what, const QString& table,
                      const QString& column) {
    // Both checks use the trimmed key, so " E1 " is tested as "E1".
    const QString trimmed = key.trimmed();
    RequireNew(list, trimmed, what);
    // Only the key is bound; table and column are spliced in by arg. TRIM and COLLATE NOCASE make
    // a stored "e1 " block a new "E1".
    if (MainConnection()
            .Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE TRIM(%2) = ? COLLATE NOCASE LIMIT 1").arg(table, column),
                    {trimmed})
            .isValid()) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("%1 \"%2\" already exists.").arg(what, trimmed));
    }
    // Callers store and list this trimmed value, so the database and list keys agree.
    return trimmed;
}

// Names that also name picture files must be plain file names.
void RequireFileName(const QString& name, const QString& what) {
    RequireKey(name, what);
    for (const QChar c : name) {
        // Code points below 32 are the ASCII control characters, so a tab or newline is refused
        // along with both slash kinds; this runs over the untrimmed name.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32) {
            throw DatabaseError(
                DbErrors::BadValue,
                QStringLiteral("%1 \"%2\" cannot name a file: it holds a slash, a backslash or a "
                               "control character.")
                    .arg(what, name));
        }
    }
    // Refused after trimming, so " .. " is caught as well as "..".
    const QString trimmed = name.trimmed();
    if (trimmed == QLatin1String(".") || trimmed == QLatin1String("..")) {
        throw DatabaseError(DbErrors::BadValue,
                            QStringLiteral("%1 \"%2\" cannot name a file.").arg(what, name));
    }
}

// Skips Remove when the key is absent, for instance when the list was never loaded or the delete
// matched no row.
template <typename C> void RemoveIfPresent(C& list, const QString& key) {
    if (list.Item(key)) {
        list.Remove(key);
    }
}

} // namespace

Admin::Admin() = default;

// The lists go in this order: statuses, shifts, departments, employees, calendar, years, administrators.
Admin::~Admin() {
    // Explicit resets free the lists in declaration order, statuses first and administrators last;
    // left to the default, members would be destroyed in the reverse order.
    statusWorks_.reset();
    shifts_.reset();
    departments_.reset();
    employees_.reset();
    calendarHolidays_.reset();
    yearHolidays_.reset();
    administrators_.reset();
}

brevola::Administrators& Admin::Administrators() {
    return Ensure(administrators_);
}
brevola::YearHolidays& Admin::YearHolidays() {
    return Ensure(yearHolidays_);
}
brevola::CalendarHolidays& Admin::CalendarHolidays() {
    return Ensure(calendarHolidays_);
}
brevola::Employees& Admin::Employees() {
    return Ensure(employees_);
}
brevola::StatusWorks& Admin::StatusWorks() {
    return Ensure(statusWorks_);
}
brevola::Shifts& Admin::Shifts() {
    return Ensure(shifts_);
}
brevola::Departments& Admin::Departments() {
    return Ensure(departments_);
}

void Admin::MarkCalendarsUnloaded() {
    // Employees() creates an empty list when none exists, in which case no flag is touched.
    for (const auto& employee : Employees()) {
        employee->SetCalendarLoaded(false);
    }
}

// ---- Statuses

void Admin::LoadStatusWork() {
    // Keyed by StatusName; the list order follows the SQL ORDER BY.
    LoadList<StatusWork>(statusWorks_, QStringLiteral("SELECT * FROM StatusWork ORDER BY StatusName ASC"),
                         [](const StatusWork& s) { return s.StatusName(); });
}

void Admin::AddStatusWork(const QString& vStatusName, const QString& fileNameActive,
                          const QString& fileNameNonActive) {
    // The status name names picture files, so it must be a plain file name before the duplicate
    // checks run.
    RequireFileName(vStatusName, QStringLiteral("The status name"));
    RequireNewKey(StatusWorks(), vStatusName, QStringLiteral("The status"), QStringLiteral("StatusWork"),
                  QStringLiteral("StatusName"));
    // An empty optional binds Null for both the bytes and the length column of that picture.
    const std::optional<QByteArray> active = LoadBlobFromFile(fileNameActive);
    const std::optional<QByteArray> picture = LoadBlobFromFile(fileNameNonActive);
    const QVariant activeBytes = active ? QVariant(*active) : Null();
    const QVariant activeLength = active ? QVariant(static_cast<qint64>(active->size())) : Null();
    const QVariant pictureBytes = picture ? QVariant(*picture) : Null();
    const QVariant pictureLength = picture ? QVariant(static_cast<qint64>(picture->size())) : Null();

    Connection& db = MainConnection();
    // The insert and the LastInsertId read share this transaction on one connection, so the id
    // taken is this insert's row.
    Transaction tx(db);
    db.Execute(
        QStringLiteral("INSERT INTO StatusWork (StatusName, StatusPictureActive, StatusPictureActiveLength, "
                       "StatusPicture, StatusPictureLength) VALUES (?, ?, ?, ?, ?)"),
        {vStatusName.trimmed(), activeBytes, activeLength, pictureBytes, pictureLength});
    const qint64 id = db.LastInsertId();
    // The optionals are captured by value; a missing picture becomes length 0 and an empty byte
    // array for WritePictureFiles.
    db.AfterCommit([this, id, vStatusName, picture, active] {
        auto status = StatusWorks().Add(nullptr, vStatusName, 0);
        status->SetStatusId(static_cast<int>(id));
        status->SetStatusName(vStatusName);
        const qint64 pictureSize = picture ? picture->size() : 0;
        const qint64 activeSize = active ? active->size() : 0;
        // The qint64 sizes are narrowed to qint32 for the setters.
        status->SetStatusPicturelength(static_cast<qint32>(pictureSize));
        status->SetStatusPictureActiveLength(static_cast<qint32>(activeSize));
        status->WritePictureFiles(picture.value_or(QByteArray()), active.value_or(QByteArray()));
    });
    tx.Commit();
}

void Admin::DeleteStatus(const QString& vStatusName) {
    // Matches StatusName exactly, with no trimming or case folding; the list entry goes only after
    // the commit.
    MainConnection().Execute(QStringLiteral("DELETE FROM StatusWork WHERE StatusName = ?"), {vStatusName});
    MainConnection().AfterCommit([this, vStatusName] { RemoveIfPresent(StatusWorks(), vStatusName); });
}

bool Admin::StatusExist(int valueData) {
    // A matching row yields a valid value; LIMIT 1 stops at the first match, and no row yields an
    // invalid QVariant, read as false.
    return MainConnection()
        .Scalar(QStringLiteral("SELECT 1 FROM PersonalCalendar WHERE PersonalCalendarStatus = ? LIMIT 1"),
                {valueData})
        .isValid();
}

// ---- Shifts

void Admin::LoadShift() {
    LoadList<Shift>(shifts_, QStringLiteral("SELECT * FROM Shift ORDER BY ShiftCode ASC"),
                    [](const Shift& s) { return s.ShiftCode(); });
}

void Admin::AddShift(const QString& vShiftCode, const QString& vShiftName, int vShiftBeginHour,
                     int vShiftBeginMinute, int vShiftEndHour, int vShiftEndMinute) {
    // RequireNewKey does not itself refuse an empty key, so this check must come first.
    RequireKey(vShiftCode, QStringLiteral("The shift code"));
    const QString code =
        RequireNewKey(Shifts(), vShiftCode, QStringLiteral("The shift"), QStringLiteral("Shift"), QStringLiteral("ShiftCode"));
    Connection& db = MainConnection();
    db.Execute(QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName, ShiftBeginHour, "
                              "ShiftBeginMinute, ShiftEndHour, ShiftEndMinute) VALUES (?, ?, ?, ?, ?, ?)"),
               {code, NullToEmpty(vShiftName), vShiftBeginHour, vShiftBeginMinute, vShiftEndHour, vShiftEndMinute});
    db.AfterCommit([this, code, vShiftName, vShiftBeginHour, vShiftBeginMinute, vShiftEndHour, vShiftEndMinute] {
        // The list key is the trimmed code, the same value the insert stored.
        auto shift = Shifts().Add(nullptr, code);
        shift->SetShiftCode(code);
        shift->SetShiftName(vShiftName);
        shift->SetShiftBeginHour(vShiftBeginHour);
        shift->SetShiftBeginMinute(vShiftBeginMinute);
        shift->SetShiftEndHour(vShiftEndHour);
        shift->SetShiftEndMinute(vShiftEndMinute);
    });
}

void Admin::DeleteShift(const QString& vShiftCode) {
    MainConnection().Execute(QStringLiteral("DELETE FROM Shift WHERE ShiftCode = ?"), {vShiftCode});
    MainConnection().AfterCommit([this, vShiftCode] { RemoveIfPresent(Shifts(), vShiftCode); });
}

bool Admin::ShiftExist(const QString& valueData) {
    return MainConnection()
        .Scalar(QStringLiteral("SELECT 1 FROM PersonalCalendar WHERE ShiftCode = ? LIMIT 1"), {valueData})
        .isValid();
}

// ---- Departments

void Admin::LoadDepartment() {
    LoadList<Department>(departments_, QStringLiteral("SELECT * FROM Department ORDER BY DepartmentCode ASC"),
                         [](const Department& d) { return d.DepartmentCode(); });
}

void Admin::AddDepartment(const QString& vDepartmentCode, const QString& vShiftCode,
                          const QString& vDepartmentName, const QString& vDepartmentDescription) {
    RequireKey(vDepartmentCode, QStringLiteral("The department code"));
    const QString code = RequireNewKey(Departments(), vDepartmentCode, QStringLiteral("The department"),
                                       QStringLiteral("Department"), QStringLiteral("DepartmentCode"));
    // The shift code is trimmed but not checked against the Shift table.
    const QString shiftCode = vShiftCode.trimmed();
    Connection& db = MainConnection();
    db.Execute(QStringLiteral("INSERT INTO Department (DepartmentCode, ShiftCode, DepartmentName, "
                              "DepartmentDescription) VALUES (?, ?, ?, ?)"),
               {code, NullToEmpty(shiftCode), NullToEmpty(vDepartmentName), NullToEmpty(vDepartmentDescription)});
    // The callback stores the trimmed shift code, matching the inserted row.
    db.AfterCommit([this, code, shiftCode, vDepartmentName, vDepartmentDescription] {
        auto department = Departments().Add(nullptr, code);
        department->SetDepartmentCode(code);
        department->SetDepartmentName(vDepartmentName);
        department->SetShiftCode(shiftCode);
        department->SetDepartmentDescription(vDepartmentDescription);
    });
}

void Admin::DeleteDepartment(const QString& vDepartmentCode) {
    MainConnection().Execute(QStringLiteral("DELETE FROM Department WHERE DepartmentCode = ?"),
                             {vDepartmentCode});
    MainConnection().AfterCommit([this, vDepartmentCode] { RemoveIfPresent(Departments(), vDepartmentCode); });
}

// ---- Employees

void Admin::LoadEmployee() {
    LoadList<Employee>(employees_, QStringLiteral("SELECT * FROM Employee ORDER BY EmployeeCode ASC"),
                       [](const Employee& e) { return e.EmployeeCode(); });
}

namespace {

// One personal-calendar row per CalendarHoliday row, with status 0 and empty reason and times; the
// two bound values are the employee code and shift code. OR IGNORE skips any row that hits a
// constraint conflict instead of failing the statement, so running it again for the same employee
// does not fail.
const QString EmployeeCalendarInsert =
    QStringLiteral("INSERT OR IGNORE INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                   "PersonalCalendarStatus, "
                   "PersonalCalendarReason, TimeCome, TimeHome) "
                   "SELECT ?, ?, CalendarHolidayDate, 0, '', '', '' FROM CalendarHoliday");

// Adds two more bound values, a first and last date; BETWEEN includes both ends.
const QString EmployeeYearInsert =
    EmployeeCalendarInsert + QStringLiteral(" WHERE CalendarHolidayDate BETWEEN ? AND ?");

} // namespace

void Admin::AddEmployee(const EmployeeFields& fields) {
    // The employee code also names a file, so it gets the plain file-name check before the
    // duplicate checks.
    RequireFileName(fields.employeeCode, QStringLiteral("The employee code"));
    const QString code = RequireNewKey(Employees(), fields.employeeCode, QStringLiteral("The employee"),
                                       QStringLiteral("Employee"), QStringLiteral("EmployeeCode"));
    const QString shiftCode = fields.shiftCode.trimmed();
    const EmployeeColumns stored = StoredEmployeeFields(fields);
    // Values are bound in column order: code, shift code, then stored.values, which must line up
    // with stored.names.
    Params values{code, shiftCode};
    values.insert(values.end(), stored.values.begin(), stored.values.end());

    Connection& db = MainConnection();
    Transaction tx(db);
    // For example, three stored names give "EmployeeCode, ShiftCode, a, b, c" and "?, ?, ?, ?, ?",
    // five placeholders for five values.
    db.Execute(QStringLiteral("INSERT INTO Employee (EmployeeCode, ShiftCode, %1) VALUES (?, ?%2)")
                   .arg(stored.names.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(stored.names.size())),
               values);
    // The personal days go in the same transaction, so the employee row is never committed without
    // them.
    db.Execute(EmployeeCalendarInsert, {code, shiftCode});

    // The object is built now, but the list receives it only in the AfterCommit callback.
    auto employee = std::make_shared<Employee>();
    employee->SetEmployeeCode(code);
    employee->SetShiftCode(shiftCode);
    employee->SetFields(fields);
    // The list shows the employee once the row and the days are committed.
    db.AfterCommit([this, employee, code] { Employees().Add(employee, code); });
    tx.Commit();
}

void Admin::CreateEmployeeCalendar(int position) {
    // Looks the employee up by position in the loaded list, not by code; a position with no
    // employee throws before any write.
    const auto employee = Employees().Item(position);
    if (!employee) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("No employee at position %1.").arg(position));
    }
    Connection& db = MainConnection();
    Transaction tx(db);
    // OR IGNORE lets this run for an employee who already has some days, adding only the days that
    // do not conflict.
    db.Execute(EmployeeCalendarInsert, {employee->EmployeeCode(), employee->ShiftCode()});
    tx.Commit();
    // Runs only after a successful commit, since a throw above skips it; the employee's calendar
    // is then marked as not loaded.
    employee->SetCalendarLoaded(false);
}

void Admin::DeleteEmployee(const QString& vEmployeeCode) {
    Connection& db = MainConnection();
    Transaction tx(db);
    // Both deletes share one transaction, so the row and its personal days go together or not at
    // all.
    db.Execute(QStringLiteral("DELETE FROM Employee WHERE EmployeeCode = ?"), {vEmployeeCode});
    db.Execute(QStringLiteral("DELETE FROM PersonalCalendar WHERE EmployeeCode = ?"), {vEmployeeCode});
    db.AfterCommit([this, vEmployeeCode] {
        // When the employee is not in the loaded list, a temporary record holding only the code is
        // used, so the photo file is still deleted.
        const auto employee = Employees().Item(vEmployeeCode);
        if (employee) {
            Employees().Remove(vEmployeeCode);
            employee->DeletePhotoFile();
        } else {
            EmployeeRecord gone;
            gone.SetEmployeeCode(vEmployeeCode);
            gone.DeletePhotoFile();
        }
    });
    tx.Commit();
}

// ---- Company calendar

void Admin::LoadCalendarHoliday() {
    LoadList<CalendarHoliday>(
        calendarHolidays_, QStringLiteral("SELECT * FROM CalendarHoliday ORDER BY CalendarHolidayDate ASC"),
        [](const CalendarHoliday& c) { return c.CalendarHolidayDate(); });
}

void Admin::AddCalendarHoliday(const QString& vCalendarHolidayDate, int vCalendarHolidayStatus,
                               const QString& vCalendarHolidayStatusDescription) {
    // The text date is converted for binding; the list key stays the text as given.
    const QVariant date = DateTextValue(vCalendarHolidayDate, QStringLiteral("The calendar day"));
    // Only the loaded list is checked for a duplicate day; the table is not queried, unlike the
    // other adds.
    RequireNew(CalendarHolidays(), vCalendarHolidayDate, QStringLiteral("The calendar day"));
    MainConnection().Execute(
        QStringLiteral("INSERT INTO CalendarHoliday (CalendarHolidayDate, CalendarHolidayStatus, "
                       "CalendarHolidayStatusDescription) VALUES (?, ?, ?)"),
        {date, vCalendarHolidayStatus, NullToEmpty(vCalendarHolidayStatusDescription)});
    MainConnection().AfterCommit(
        [this, vCalendarHolidayDate, vCalendarHolidayStatus, vCalendarHolidayStatusDescription] {
            auto day = CalendarHolidays().Add(nullptr, vCalendarHolidayDate);
            day->SetCalendarHolidayDate(vCalendarHolidayDate);
            day->SetCalendarHolidayStatus(vCalendarHolidayStatus);
            day->SetCalendarHolidayStatusDescription(vCalendarHolidayStatusDescription);
        });
}

void Admin::DeleteCalendarHoliday(const QString& vCalendarHolidayDate) {
    // The delete binds the converted date, while the list entry is removed by its text key.
    const QVariant date = DateTextValue(vCalendarHolidayDate, QStringLiteral("The calendar day"));
    MainConnection().Execute(QStringLiteral("DELETE FROM CalendarHoliday WHERE CalendarHolidayDate = ?"),
                             {date});
    MainConnection().AfterCommit([this, vCalendarHolidayDate] { RemoveIfPresent(CalendarHolidays(), vCalendarHolidayDate); });
}

// ---- Administrators

void Admin::LoadAdministrator() {
    LoadList<Administrator>(administrators_, QStringLiteral("SELECT * FROM Admin ORDER BY UserName ASC"),
                            [](const Administrator& a) { return a.UserName(); });
}

void Admin::AddAdministrator(const QString& vUserName, const QString& vPassword, int vAbsenceApplied) {
    RequireKey(vUserName, QStringLiteral("The user name"));
    const QString userName = RequireNewKey(Administrators(), vUserName, QStringLiteral("The administrator"),
                                           QStringLiteral("Admin"), QStringLiteral("UserName"));
    // The database row and the list both hold the value EncryptPassword returns, never the plain
    // password.
    const QString stored = Password::EncryptPassword(vPassword);
    Connection& db = MainConnection();
    db.Execute(QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES (?, ?, ?)"),
               {userName, NullToEmpty(stored), vAbsenceApplied});
    db.AfterCommit([this, userName, stored, vAbsenceApplied] {
        auto administrator = Administrators().Add(nullptr, userName);
        administrator->SetUserName(userName);
        administrator->SetPassword(stored);
        administrator->SetAbsenceApplied(vAbsenceApplied);
    });
}

void Admin::DeleteAdministrator(const QString& vUserName) {
    MainConnection().Execute(QStringLiteral("DELETE FROM Admin WHERE UserName = ?"), {vUserName});
    MainConnection().AfterCommit([this, vUserName] { RemoveIfPresent(Administrators(), vUserName); });
}

bool Admin::VerifyAdminPassword(const QString& vUserName, const QString& vPassword) {
    // UserName is compared exactly here. Every matching row is tried, and no row at all gives
    // false.
    Recordset rs = MainConnection().Query(QStringLiteral("SELECT UserPassword FROM Admin WHERE UserName = ?"),
                                          {vUserName});
    while (rs.Next()) {
        if (Password::VerifyPassword(vPassword, rs.Text(QStringLiteral("UserPassword")))) {
            return true;
        }
    }
    return false;
}

// ---- Company settings

QString Admin::GetCompanyName() {
    Recordset rs =
        MainConnection().Query(QStringLiteral("SELECT CompanyName FROM GeneralInfo ORDER BY rowid LIMIT 1"));
    return rs.Next() ? rs.Text(QStringLiteral("CompanyName")) : QString(QLatin1String(""));
}

int StatusPosition(int statusId, const StatusWorks& statuses) {
    // Counting starts at 1: for statuses with ids 4, 7 and 9, id 7 gives 2 and id 5 gives 0.
    int position = 0;
    for (const auto& status : statuses) {
        ++position;
        if (status->StatusId() == statusId) {
            return position;
        }
    }
    return 0;
}

int StatusPosition(int statusId, const std::vector<int>& statusIds) {
    const auto found = std::find(statusIds.begin(), statusIds.end(), statusId);
    // The iterator offset is 0-based, so 1 is added: ids {4, 7, 9} and id 9 give 2 + 1 = 3.
    return found == statusIds.end() ? 0 : static_cast<int>(found - statusIds.begin()) + 1;
}

QString Admin::GetNonWorkingDay() {
    Recordset rs = MainConnection().Query(
        QStringLiteral("SELECT NonWorkingDay FROM GeneralInfo ORDER BY rowid LIMIT 1"));
    // Same rule as GetCompanyName: the first row by rowid, or "" when there is none.
    return rs.Next() ? rs.Text(QStringLiteral("NonWorkingDay")) : QString(QLatin1String(""));
}

} // namespace brevola
