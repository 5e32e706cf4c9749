/*
 * Counts one employee's kinds of days over a span and measures arrival and departure times against
 * a shift timeline. ClassifyDays walks the dates and looks up the company day and the personal
 * day. It picks a category from the status, hire day, holiday name, weekday and today. For timed
 * days it hands the day to CheckTimes, which uses ShiftTimeline::MeasureMinutes. LateIn,
 * EarlyDeparture and OverTime measure a single time through Measure for the report cells. Weekday
 * lists become either a vector of numbers or an array indexed 1 to 7.
 */
#include "DayClassification.h"

#include "Admin.h"
#include "Helpers.h"

#include <algorithm>

namespace brevola {

int DayCounts::StatusDays(int position) const {
    // Positions are 1-based, so 0, a negative number or one past the vector gives 0 instead of
    // reading outside it.
    if (position < 1 || position > static_cast<int>(StatusDayCount.size())) {
        return 0;
    }
    return StatusDayCount[static_cast<std::size_t>(position - 1)];
}

QString DeviationText(int minutes) {
    return minutes > 0 ? MinutesToTimeText(minutes) : QString();
}

ShiftTimeline::ShiftTimeline(int beginHour, int beginMinute, int endHour, int endMinute)
    : begin_(beginHour * 60 + beginMinute), end_(endHour * 60 + endMinute) {}

// Worked example for a 22:00 to 06:00 shift: begin is 1320 and end is 360, so the midpoint is 840
// (14:00). A 05:00 time (300) lies below 840 and moves to 1740, the next morning, which is before
// End() 1800. A 21:30 arrival (1290) stays at 1290, which is before the begin, so it is not late.
int ShiftTimeline::Position(int minuteOfDay) const {
    // Between the end and the next begin, the nearer one decides.
    if (RunsPastMidnight() && minuteOfDay < (begin_ + end_) / 2) {
        return minuteOfDay + MinutesPerDay;
    }
    return minuteOfDay;
}

ShiftDeviation ShiftTimeline::Measure(const QString& come, const QString& home) const {
    return MeasureMinutes(TimeTextToMinutes(come), TimeTextToMinutes(home));
}

ShiftDeviation ShiftTimeline::MeasureMinutes(std::optional<int> come, std::optional<int> home) const {
    ShiftDeviation deviation;
    if (come) {
        // Late minutes are the arrival's position minus the begin, floored at 0. For an 08:00
        // begin, 08:15 gives 15.
        deviation.late = std::max(0, Position(*come) - Begin());
    }
    if (home) {
        const int departure = Position(*home);
        // Early and overtime come from the same departure position, so at most one of them is
        // nonzero.
        deviation.early = std::max(0, End() - departure);
        deviation.overtime = std::max(0, departure - End());
    }
    return deviation;
}

std::vector<int> ParseWeekdayList(const QString& list) {
    std::vector<int> weekdays;
    // For example, ",1,7," gives [1, 7]. Parts that are not numbers or lie outside 1 to 7 are
    // dropped, and duplicates are kept.
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int day = part.trimmed().toInt(&ok);
        if (ok && day >= 1 && day <= 7) {
            weekdays.push_back(day);
        }
    }
    return weekdays;
}

std::array<bool, 8> NonWorkingWeekdays(const QString& list) {
    // Index 0 stays false; a repeated day just sets its slot again.
    std::array<bool, 8> result{};
    for (const int day : ParseWeekdayList(list)) {
        result[static_cast<std::size_t>(day)] = true;
    }
    return result;
}

namespace {

bool NonWorking(const CompanySnapshot& company, int weekday) {
    // The range check makes any weekday outside 1 to 7, such as the CompanyDay default 0, count as
    // working.
    return weekday >= 1 && weekday <= 7 && company.nonWorkingWeekday[static_cast<std::size_t>(weekday)];
}

// Arrival and departure against the day's shift. Without a shift only the missing times count.
void CheckTimes(const PersonalDay& day, const ShiftTimeline* shift, DayCounts& counts) {
    // Missing times are counted before the shift check, so they count even when the day has no
    // known shift.
    if (day.timeCome.isEmpty()) {
        ++counts.MissingArrivalCount;
    }
    if (day.timeHome.isEmpty()) {
        ++counts.MissingDepartureCount;
    }
    if (!shift) {
        return;
    }
    const std::optional<int> come = TimeTextToMinutes(day.timeCome);
    const std::optional<int> home = TimeTextToMinutes(day.timeHome);
    const ShiftDeviation deviation = shift->MeasureMinutes(come, home);
    bool late = deviation.late > 0;
    // The day counts take a departure at or before the shift's begin for no early one; the detail
    // report and the sheet measure it all the same.
    bool early = deviation.early > 0 && home && shift->Position(*home) > shift->Begin();
    bool overtime = deviation.overtime > 0;
    // A time that is no "HH:MM" is compared as text with the shift's begin and end texts,
    // character by character, as the day counts compare times.
    if (!come && !day.timeCome.isEmpty()) {
        late = day.timeCome > MinutesToTimeText(shift->Begin());
    }
    if (!home && !day.timeHome.isEmpty()) {
        const QString begin = MinutesToTimeText(shift->Begin());
        // The modulo brings a next-morning end (for example 1800) back to a time of that day
        // (06:00), so it can be compared with the day's text.
        const QString end = MinutesToTimeText(shift->End() % ShiftTimeline::MinutesPerDay);
        overtime = day.timeHome > end;
        // As text, a departure counts as early only when it lies strictly between the begin and
        // the end texts.
        early = day.timeHome < end && day.timeHome > begin;
    }
    counts.LateArrivalCount += late ? 1 : 0;
    counts.EarlyDepartureCount += early ? 1 : 0;
    counts.OvertimeCount += overtime ? 1 : 0;
}

} // namespace

DayCounts ClassifyDays(const CompanySnapshot& company, const EmployeeSnapshot& employee, const QDate& first,
                       const QDate& last, CountingVariant variant) {
    DayCounts counts;
    // The status vector is sized before the date check, so StatusDays stays in range even for
    // invalid bounds.
    counts.StatusDayCount.assign(company.statusIds.size(), 0);
    if (!first.isValid() || !last.isValid()) {
        return counts;
    }
    const bool recap = variant == CountingVariant::Recapitulation;
    // The loop runs with both bounds included; a last day before the first never enters it.
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        const auto companyDay = company.days.constFind(date);
        if (companyDay == company.days.cend()) {
            continue;
        }
        const auto personalDay = employee.days.constFind(date);
        if (personalDay == employee.days.cend()) {
            continue;
        }
        const PersonalDay& day = personalDay.value();
        const bool beforeHire = employee.hireDate.isValid() && date < employee.hireDate;
        const bool past = date <= company.today;
        bool timed = false;

        // Days with a status never reach the time checks. In the recapitulation they are skipped
        // before the hire day or on a non-working weekday, and otherwise counted as working, even
        // when their status matches no position.
        if (day.status != 0 && day.status != -1) {
            const int k = StatusPosition(day.status, company.statusIds);
            if (recap) {
                if (beforeHire || NonWorking(company, companyDay->weekday)) {
                    continue;
                }
                ++counts.WorkingDayCount;
            }
            if (k > 0) {
                ++counts.StatusDayCount[static_cast<std::size_t>(k - 1)];
            } else if (variant == CountingVariant::YearAtGlance) {
                ++counts.OutstandingDayCount; // a removed status, whatever the period
            }
            continue;
        }
        // Work on a non-working day counts in every variant. It is past or outstanding by today,
        // and only a past one is checked for times.
        if (day.status == -1) {
            if (beforeHire) {
                continue;
            }
            if (past) {
                ++counts.PastWorkingDayCount;
                ++counts.PastHolidayWorkCount;
                timed = true;
            } else {
                ++counts.OutstandingDayCount;
                ++counts.OutstandingHolidayWorkCount;
            }
        } else {
            // The holiday is counted before the weekday and hire checks, so a holiday before the
            // hire day still counts.
            if (!companyDay->holidayName.trimmed().isEmpty()) {
                ++counts.HolidayCount;
                continue;
            }
            if (NonWorking(company, companyDay->weekday) || beforeHire) {
                continue;
            }
            if (!past) {
                ++counts.OutstandingDayCount;
                if (recap) {
                    ++counts.WorkingDayCount;
                }
            } else {
                // In the recapitulation a past day is an absence only when both times are empty;
                // one time alone makes it attendance.
                if (recap) {
                    ++counts.WorkingDayCount;
                    if (day.timeCome.isEmpty() && day.timeHome.isEmpty()) {
                        ++counts.AbsenceCount;
                    } else {
                        ++counts.AttendanceCount;
                    }
                } else {
                    ++counts.PastWorkingDayCount;
                }
                timed = true;
            }
        }
        if (timed) {
            // Shift codes are case-folded to match the snapshot's keys. An unknown shift passes
            // null, so only the missing-time counts change.
            const auto shift = company.shifts.constFind(day.shiftCode.toCaseFolded());
            CheckTimes(day, shift == company.shifts.cend() ? nullptr : &shift.value(), counts);
        }
    }
    return counts;
}

QString LateIn(const QString& time, const ShiftTimeline& shift) {
    // The empty departure leaves only the late figure meaningful; the other two functions likewise
    // pass an empty arrival.
    return DeviationText(shift.Measure(time, {}).late);
}

QString EarlyDeparture(const QString& time, const ShiftTimeline& shift) {
    return DeviationText(shift.Measure({}, time).early);
}

QString OverTime(const QString& time, const ShiftTimeline& shift) {
    return DeviationText(shift.Measure({}, time).overtime);
}

} // namespace brevola
