#pragma once
// How one day of an employee's personal calendar is shown: the day cell's caption, picture and
// caption colour and the grid row's status and description texts and colours. The month view,
// the grid and the redraw after a change all take a day's look from here, so they never disagree.
#include "Admin.h"

#include <QString>

namespace brevola {

struct DayLook {
    enum class Picture { None, Holiday, Status };
    enum class RowColour { Plain, Grey, Red };

    QString caption;
    Picture picture = Picture::None;
    int statusPosition = 0; // 1-based position in StatusWorks of a status day's status
    bool redCaption = false;
    QString statusText;
    QString description;
    RowColour row = RowColour::Plain;

    bool operator==(const DayLook&) const = default;
};

// "S1(08:00 - 17:00)": the code and the times of the shift stored under it; the code alone when
// no shift has that code.
QString ShiftText(const QString& shiftCode, const Shifts& shifts);

// The look of day `day` (1..31) from its company day and the employee's day; a day without a
// company calendar row (nullptr) is neither a holiday nor a non-working weekday.
DayLook RenderDay(int day, const CalendarHoliday* company, const CalendarPersonal& personal,
                  const StatusWorks& statuses, const Shifts& shifts);

} // namespace brevola
