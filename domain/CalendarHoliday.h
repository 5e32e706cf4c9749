#pragma once
// One day of the company calendar.
#include <QString>

namespace brevola {

class Recordset;

class CalendarHoliday {
public:
    // The day as "DD-MM-YYYY".
    QString CalendarHolidayDate() const { return calendarHolidayDate_; }
    void SetCalendarHolidayDate(const QString& value) { calendarHolidayDate_ = value; }
    // Weekday, 1 = Sunday to 7 = Saturday.
    int CalendarHolidayStatus() const { return calendarHolidayStatus_; }
    void SetCalendarHolidayStatus(int value) { calendarHolidayStatus_ = value; }
    // The holiday's name; "" on an ordinary day.
    QString CalendarHolidayStatusDescription() const { return calendarHolidayStatusDescription_; }
    void SetCalendarHolidayStatusDescription(const QString& value) { calendarHolidayStatusDescription_ = value; }

    void EditCalendarHoliday(int vCalendarHolidayStatus, const QString& vCalendarHolidayStatusDescription);

    void LoadFromRecordset(const Recordset& rs);

private:
    QString calendarHolidayDate_;
    int calendarHolidayStatus_ = 0;
    QString calendarHolidayStatusDescription_;
};

} // namespace brevola
