/*
 * Loads personal calendar rows through a raw Statement and writes edited rows back by their id.
 * PersonalCalendarColumns looks up each column's position once per query, so LoadFromRecordset can
 * read every row by index. Short repeated texts such as codes and times are read shared, and dates
 * are read as "DD-MM-YYYY".
 */
#include "CalendarPersonal.h"

#include "Database.h"
#include "DomainValues.h"

namespace brevola {

// Each name is matched against the result columns case-insensitively; a column the query lacks
// throws DatabaseError here, before any row is read.
PersonalCalendarColumns::PersonalCalendarColumns(const Statement& rows)
    : date(rows.ColumnIndex(QStringLiteral("PersonalCalendarDate"))),
      status(rows.ColumnIndex(QStringLiteral("PersonalCalendarStatus"))),
      employee(rows.ColumnIndex(QStringLiteral("EmployeeCode"))),
      shift(rows.ColumnIndex(QStringLiteral("ShiftCode"))),
      id(rows.ColumnIndex(QStringLiteral("PersonalCalendarId"))),
      timeCome(rows.ColumnIndex(QStringLiteral("TimeCome"))),
      timeHome(rows.ColumnIndex(QStringLiteral("TimeHome"))),
      reason(rows.ColumnIndex(QStringLiteral("PersonalCalendarReason"))) {}

// `row` must stand on a row (Step returned true). Shared texts and dates reuse one string per
// value on this thread, so many rows of the same employee cost little memory.
void CalendarPersonal::LoadFromRecordset(Statement& row, const PersonalCalendarColumns& at) {
    personalCalendarDate_ = row.ColumnDateText(at.date);
    personalCalendarStatus_ = static_cast<int>(row.ColumnInt(at.status));
    employeeCode_ = row.ColumnSharedText(at.employee);
    shiftCode_ = row.ColumnSharedText(at.shift);
    // The id is read as 64 bits and narrowed to the 32 bits the class keeps.
    personalCalendarId_ = static_cast<qint32>(row.ColumnInt(at.id));
    timeCome_ = row.ColumnSharedText(at.timeCome);
    timeHome_ = row.ColumnSharedText(at.timeHome);
    personalCalendarReason_ = row.ColumnSharedText(at.reason);
}

void CalendarPersonal::EditPersonalCalendar(const QString& vPersonalCalendarDate, int vPersonalCalendarStatus,
                                            const QString& vEmployeeCode, const QString& vShiftCode,
                                            const QString& vPersonalCalendarReason) {
    // The codes are trimmed once and both written and kept trimmed, so the object matches the row
    // exactly.
    const QString employeeCode = vEmployeeCode.trimmed();
    const QString shiftCode = vShiftCode.trimmed();
    // The row is found by its id, which this method never changes; TimeCome and TimeHome are not
    // part of the update.
    MainConnection().Execute(
        QStringLiteral("UPDATE PersonalCalendar SET PersonalCalendarReason = ?, PersonalCalendarStatus = ?, "
                       "EmployeeCode = ?, ShiftCode = ?, PersonalCalendarDate = ? WHERE PersonalCalendarId = ?"),
        {NullToEmpty(vPersonalCalendarReason), vPersonalCalendarStatus, employeeCode, shiftCode,
         DateTextValue(vPersonalCalendarDate, QStringLiteral("The day")), personalCalendarId_});
    personalCalendarStatus_ = vPersonalCalendarStatus;
    employeeCode_ = employeeCode;
    shiftCode_ = shiftCode;
    personalCalendarDate_ = vPersonalCalendarDate;
    personalCalendarReason_ = vPersonalCalendarReason;
}

} // namespace brevola
