#pragma once
// What dropping a palette entry on a day of an employee's personal calendar does: whether it is
// refused, what the day editor asks, and what is written. The window only asks and shows.
#include "CalendarHoliday.h"
#include "CalendarPersonal.h"

#include <QString>

namespace brevola {

class DayDrop {
public:
    enum class Entry { Status, ShiftHour, EraseOverTime };
    // What happens first: a refusal, a question to the day editor, a write without a question,
    // or nothing written.
    enum class Step { Refuse, AskReason, AskShift, Write, Nothing };

    static inline const QString StatusOnHoliday =
        QStringLiteral("You can not assign other status in Holiday day");

    // Entry k of a palette of `count` entries: the last two are "Shift Hour" and "Erase OverTime".
    static Entry EntryAt(int k, int count);
    // A holiday (a name that is not blank) or a non-working weekday; a day without a company
    // calendar row (nullptr) is neither.
    static bool HolidayOrOff(const CalendarHoliday* company);

    // `statusId` is the status of a Status entry; the employee's shift is the one a status day gets.
    // `company` is the day's company calendar row, nullptr when the company calendar lacks the day.
    DayDrop(Entry entry, int statusId, const CalendarHoliday* company, CalendarPersonal& personal,
            const QString& employeeCode, const QString& employeeShift);

    Step FirstStep() const;
    // Writes the day: `answer` is the reason of a status or the shift code of "Shift Hour";
    // "Erase OverTime" takes none. Throws DatabaseError.
    void Write(const QString& answer);

private:
    Entry entry_;
    int statusId_;
    bool companyDay_;
    bool holidayOrOff_;
    CalendarPersonal& personal_;
    QString employeeCode_;
    QString employeeShift_;
};

} // namespace brevola
