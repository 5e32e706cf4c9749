/*
 * Loads one company calendar day from its row, and writes a new weekday status and description
 * back to the row found by the day the object holds.
 */
#include "CalendarHoliday.h"

#include "Database.h"
#include "DomainValues.h"

namespace brevola {

void CalendarHoliday::LoadFromRecordset(const Recordset& rs) {
    // The stored "YYYY-MM-DD..." text comes back as "DD-MM-YYYY", or "" when it is not a valid
    // day.
    calendarHolidayDate_ = rs.DateText(QStringLiteral("CalendarHolidayDate"));
    calendarHolidayStatus_ = static_cast<int>(rs.Int(QStringLiteral("CalendarHolidayStatus")));
    calendarHolidayStatusDescription_ = rs.Text(QStringLiteral("CalendarHolidayStatusDescription"));
}

void CalendarHoliday::EditCalendarHoliday(int vCalendarHolidayStatus, const QString& vCalendarHolidayStatusDescription) {
    // The row is found by the day already loaded, which this method never changes; only status and
    // description are written.
    MainConnection().Execute(QStringLiteral("UPDATE CalendarHoliday SET CalendarHolidayStatus = ?, "
                                            "CalendarHolidayStatusDescription = ? WHERE CalendarHolidayDate = ?"),
                             {vCalendarHolidayStatus, NullToEmpty(vCalendarHolidayStatusDescription),
                              DateTextValue(calendarHolidayDate_, QStringLiteral("The calendar day"))});
    // The fields follow the row only after Execute returned without throwing.
    calendarHolidayStatus_ = vCalendarHolidayStatus;
    calendarHolidayStatusDescription_ = vCalendarHolidayStatusDescription;
}

} // namespace brevola
