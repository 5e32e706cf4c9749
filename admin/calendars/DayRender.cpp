/*
 * Builds a DayLook from a day's personal status. Status 0 is a plain day, shown as a holiday,
 * non-working or working day from the company row. Status -1 is overtime, and any other value is a
 * status looked up by its position in StatusWorks. ShiftText formats the shift that working and
 * overtime days show as their description.
 */
#include "DayRender.h"

#include "Helpers.h"

namespace brevola {

QString ShiftText(const QString& shiftCode, const Shifts& shifts) {
    const auto shift = shifts.Item(shiftCode);
    // A code with no stored shift is shown as it is, without times.
    if (!shift) {
        return shiftCode;
    }
    return shiftCode + QLatin1Char('(') + ShiftBeginText(*shift) + QStringLiteral(" - ") + ShiftEndText(*shift) +
           QLatin1Char(')');
}

DayLook RenderDay(int day, const CalendarHoliday* company, const CalendarPersonal& personal,
                  const StatusWorks& statuses, const Shifts& shifts) {
    DayLook look;
    const int status = personal.PersonalCalendarStatus();
    const QString holiday = company ? company->CalendarHolidayStatusDescription() : QString();
    const bool nonWorking = company && IsNonWorkingDay(company->CalendarHolidayStatus());
    // A non-working weekday's number is red on every day except overtime days.
    look.redCaption = nonWorking && status != -1;
    if (status == 0) {
        // A named holiday takes precedence over a non-working weekday: it shows a picture instead
        // of the number and a grey row.
        if (!holiday.trimmed().isEmpty()) {
            look.picture = DayLook::Picture::Holiday;
            look.statusText = QStringLiteral("Holiday");
            look.description = holiday;
            look.row = DayLook::RowColour::Grey;
        } else if (nonWorking) {
            look.caption = QString::number(day);
            look.statusText = QStringLiteral("Non Working Day");
            look.row = DayLook::RowColour::Red;
        } else {
            look.caption = QString::number(day);
            look.statusText = QStringLiteral("Working Day");
            look.description = ShiftText(personal.ShiftCode(), shifts);
        }
    } else if (status == -1) {
        look.caption = QString::number(day);
        look.statusText = QStringLiteral("Working Day (Over Time)");
        look.description = ShiftText(personal.ShiftCode(), shifts);
    } else {
        look.statusPosition = StatusPosition(status, statuses);
        look.description = personal.PersonalCalendarReason();
        // Only a positive position is used to read statuses.Item; the reason is shown either way.
        if (look.statusPosition > 0) {
            look.picture = DayLook::Picture::Status;
            look.statusText = statuses.Item(look.statusPosition)->StatusName();
        } else {
            // A status that no longer exists excuses nothing visible: the day number stays.
            look.caption = QString::number(day);
        }
    }
    return look;
}

} // namespace brevola
