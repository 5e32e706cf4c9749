#include "CalendarPersonal.h"

#include "Database.h"
#include "DomainValues.h"

namespace brevola {

void CalendarPersonal::LoadFromRecordset(const Recordset& rs) {
    personalCalendarDate_ = rs.DateText(QStringLiteral("PersonalCalendarDate"));
    personalCalendarStatus_ = static_cast<int>(rs.Int(QStringLiteral("PersonalCalendarStatus")));
    employeeCode_ = rs.Text(QStringLiteral("EmployeeCode"));
    shiftCode_ = rs.Text(QStringLiteral("ShiftCode"));
    personalCalendarId_ = static_cast<qint32>(rs.Int(QStringLiteral("PersonalCalendarId")));
    timeCome_ = rs.Text(QStringLiteral("TimeCome"));
    timeHome_ = rs.Text(QStringLiteral("TimeHome"));
    personalCalendarReason_ = rs.Text(QStringLiteral("PersonalCalendarReason"));
}

void CalendarPersonal::EditPersonalCalendar(const QString& vPersonalCalendarDate, int vPersonalCalendarStatus,
                                            const QString& vEmployeeCode, const QString& vShiftCode,
                                            const QString& vPersonalCalendarReason) {
    const QString employeeCode = vEmployeeCode.trimmed();
    const QString shiftCode = vShiftCode.trimmed();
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
