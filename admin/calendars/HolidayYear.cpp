/*
 * Implements the holiday window's rules without any widgets: checks on what is typed in the year
 * box, the refusals of the year operations, the grid's sort key and the save of one year's
 * holidays in a single transaction. ComputeHolidayChanges compares the company calendar in memory
 * with the window's working copy, and SaveYearHolidays writes that difference along with every
 * holiday's name.
 */
#include "HolidayYear.h"

#include "Database.h"
#include "Helpers.h"

#include <QSet>

namespace brevola {

YearTyping ApplyYearTyping(const QString& text) {
    const QString trimmed = text.trimmed();
    // The cut comes before the digit check, so a text of more than four characters is shortened
    // without being tested: "  20245" becomes "2024". A shorter text is kept as typed, blanks
    // included.
    if (trimmed.size() > 4) {
        return {trimmed.left(4), false, true};
    }
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return {QString(), true, true};
        }
    }
    return {text, false, false};
}

NewYear CheckNewYear(const QString& text, const YearHolidays& years) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {0, HolidayText::YearEmpty};
    }
    bool numeric = false;
    const int year = trimmed.toInt(&numeric);
    // A negative number such as "-5" counts as not numeric.
    if (!numeric || year < 0) {
        return {0, HolidayText::YearNotNumeric};
    }
    // Four characters still allow "0999", which is refused here as earlier than 1900.
    if (trimmed.size() != 4 || year < FirstCalendarYear) {
        return {0, HolidayText::YearTooEarly};
    }
    for (const auto& item : years) {
        if (QString::number(item->Year()) == trimmed) {
            return {0, HolidayText::YearNotUnique};
        }
    }
    return {year, QString()};
}

std::optional<QString> RefuseYearDeletion(int employeeCount) {
    if (employeeCount != 0) {
        return HolidayText::YearInUse;
    }
    return std::nullopt;
}

std::optional<QString> RefuseYearMove(const QString& yearText, int yearCount, const QDate& today) {
    if (yearCount == 1 || yearText == QString::number(today.year())) {
        return HolidayText::YearCurrent;
    }
    return std::nullopt;
}

qint64 HolidaySortKey(const QDate& date) {
    // 2024-03-31 gives 20240331, which sorts below 20240401 for the next day.
    return static_cast<qint64>(date.year()) * 10000 + date.month() * 100 + date.day();
}

namespace {

bool InYear(const CalendarHoliday& day, int year) {
    return FromDateText(day.CalendarHolidayDate()).year() == year;
}

} // namespace

HolidayChanges ComputeHolidayChanges(Admin& admin, int year, const std::vector<HolidayRow>& holidays) {
    QSet<QString> listed;
    for (const HolidayRow& row : holidays) {
        listed.insert(row.date);
    }
    HolidayChanges changes;
    for (const auto& day : admin.CalendarHolidays()) {
        // Removed means days of this year that carry a holiday name but are not listed. Added
        // means listed days that carry no name; these are looked up in the whole calendar, not
        // only in this year.
        if (InYear(*day, year) && !day->CalendarHolidayStatusDescription().trimmed().isEmpty() &&
            !listed.contains(day->CalendarHolidayDate())) {
            changes.removed.push_back(day->CalendarHolidayDate());
        }
    }
    for (const HolidayRow& row : holidays) {
        const auto day = admin.CalendarHolidays().Item(row.date);
        if (day && day->CalendarHolidayStatusDescription().trimmed().isEmpty()) {
            changes.added.push_back(row.date);
        }
    }
    return changes;
}

HolidayChanges SaveYearHolidays(Admin& admin, int year, const std::vector<HolidayRow>& holidays) {
    const HolidayChanges changes = ComputeHolidayChanges(admin, year, holidays);
    try {
        Transaction tx(MainConnection());
        // Names are emptied first, then written, then the added days are unmarked, all inside one
        // transaction.
        if (!changes.removed.isEmpty()) {
            admin.ClearHolidayStatusDecription(changes.removed);
        }
        for (const HolidayRow& row : holidays) {
            if (const auto day = admin.CalendarHolidays().Item(row.date)) {
                day->EditCalendarHoliday(day->CalendarHolidayStatus(), row.name);
            }
        }
        if (!changes.added.isEmpty()) {
            admin.UnClearHolidayStatusDecription(changes.added);
        }
        tx.Commit();
    } catch (...) {
        // The days in memory may have taken names the rolled-back save never stored.
        admin.LoadCalendarHoliday();
        throw;
    }
    for (const auto& employee : admin.Employees()) {
        employee->SetCalendarLoaded(false);
    }
    return changes;
}

} // namespace brevola
