/*
 * Decides and performs a palette drop on a personal calendar day. EntryAt maps a palette index to
 * its entry, the constructor records whether the company day exists and whether it is a holiday or
 * off day, FirstStep tells the window what to do first, and Write stores the day through
 * CalendarPersonal once any question is answered.
 */
#include "DayDrop.h"

#include "Helpers.h"

namespace brevola {

DayDrop::Entry DayDrop::EntryAt(int k, int count) {
    // With count 5, k 4 is Erase OverTime, k 3 is Shift Hour, and k 0 to 2 are statuses.
    if (k == count - 1) {
        return Entry::EraseOverTime;
    }
    return k == count - 2 ? Entry::ShiftHour : Entry::Status;
}

bool DayDrop::HolidayOrOff(const CalendarHoliday* company) {
    return company && (!company->CalendarHolidayStatusDescription().trimmed().isEmpty() ||
                       IsNonWorkingDay(company->CalendarHolidayStatus()));
}

DayDrop::DayDrop(Entry entry, int statusId, const CalendarHoliday* company, CalendarPersonal& personal,
                 const QString& employeeCode, const QString& employeeShift)
    : entry_(entry), statusId_(statusId), companyDay_(company != nullptr),
      holidayOrOff_(HolidayOrOff(company)), personal_(personal), employeeCode_(employeeCode),
      employeeShift_(employeeShift) {}

DayDrop::Step DayDrop::FirstStep() const {
    switch (entry_) {
    case Entry::EraseOverTime:
        // Without its company day the overtime mark stays.
        return companyDay_ && personal_.PersonalCalendarStatus() == -1 ? Step::Write : Step::Nothing;
    case Entry::ShiftHour:
        return Step::AskShift;
    case Entry::Status:
        break;
    }
    // A status can't be put on a holiday or off day; on any other day the editor asks for a
    // reason.
    return holidayOrOff_ ? Step::Refuse : Step::AskReason;
}

void DayDrop::Write(const QString& answer) {
    const QString date = personal_.PersonalCalendarDate();
    switch (entry_) {
    case Entry::EraseOverTime:
        // Status 0 makes it a plain day again: it keeps its current shift and clears the reason.
        personal_.EditPersonalCalendar(date, 0, employeeCode_, personal_.ShiftCode(), QString());
        break;
    case Entry::ShiftHour:
        // Work on a holiday or a non-working weekday is overtime.
        personal_.EditPersonalCalendar(date, holidayOrOff_ ? -1 : 0, employeeCode_, answer, QString());
        break;
    case Entry::Status:
        // A status day takes the employee's own shift and the reason given as the answer.
        personal_.EditPersonalCalendar(date, statusId_, employeeCode_, employeeShift_, answer);
        break;
    }
}

} // namespace brevola
