#include "DayClassification.h"

#include "Admin.h"
#include "Helpers.h"

#include <algorithm>

namespace brevola {

int DayCounts::StatusDays(int position) const {
    if (position < 1 || position > static_cast<int>(StatusDayCount.size())) {
        return 0;
    }
    return StatusDayCount[static_cast<std::size_t>(position - 1)];
}

int TimeMinutes(const QString& time) {
    // The leading digits of a part, as a number; none counts 0.
    const auto number = [](const QString& part) {
        int value = 0;
        for (const QChar c : part.trimmed()) {
            if (!c.isDigit()) {
                break;
            }
            value = value * 10 + c.digitValue();
        }
        return value;
    };
    return number(time.left(2)) * 60 + number(time.right(2));
}

ShiftTimeline::ShiftTimeline(int beginHour, int beginMinute, int endHour, int endMinute)
    : begin_(beginHour * 60 + beginMinute), end_(endHour * 60 + endMinute) {}

int ShiftTimeline::Position(int minuteOfDay) const {
    // Between the end and the next begin, the nearer one decides.
    if (RunsPastMidnight() && minuteOfDay < (begin_ + end_) / 2) {
        return minuteOfDay + MinutesPerDay;
    }
    return minuteOfDay;
}

ShiftDeviation ShiftTimeline::Measure(const QString& come, const QString& home) const {
    ShiftDeviation deviation;
    if (!come.trimmed().isEmpty()) {
        deviation.late = std::max(0, Position(TimeMinutes(come.trimmed())) - Begin());
    }
    if (!home.trimmed().isEmpty()) {
        const int departure = Position(TimeMinutes(home.trimmed()));
        deviation.early = std::max(0, End() - departure);
        deviation.overtime = std::max(0, departure - End());
    }
    return deviation;
}

ShiftTimeline::SqlMeasure ShiftTimeline::MeasureSql(const SqlColumns& columns) {
    const auto text = [](const QString& column) {
        return QStringLiteral("TRIM(IFNULL(%1, ''))").arg(column);
    };
    const auto number = [](const QString& column) { return QStringLiteral("IFNULL(%1, 0)").arg(column); };
    // TimeMinutes: CAST takes the leading digits of each two-character part.
    const auto minutes = [&](const QString& column) {
        return QStringLiteral("(CAST(substr(%1, 1, 2) AS INTEGER) * 60 + CAST(substr(%1, -2) AS INTEGER))")
            .arg(text(column));
    };
    const QString begin =
        QStringLiteral("(%1 * 60 + %2)").arg(number(columns.beginHour), number(columns.beginMinute));
    const QString end =
        QStringLiteral("(%1 * 60 + %2)").arg(number(columns.endHour), number(columns.endMinute));
    const QString pastMidnight = QStringLiteral("%1 < %2").arg(end, begin);
    const auto position = [&](const QString& column) {
        const QString m = minutes(column);
        return QStringLiteral("(CASE WHEN %1 AND %2 < (%3 + %4) / 2 THEN %2 + %5 ELSE %2 END)")
            .arg(pastMidnight, m, begin, end, QString::number(MinutesPerDay));
    };
    const QString timelineEnd = QStringLiteral("(CASE WHEN %1 THEN %2 + %3 ELSE %2 END)")
                                    .arg(pastMidnight, end, QString::number(MinutesPerDay));
    const auto unlessBlank = [&](const QString& column, const QString& value) {
        return QStringLiteral("(CASE WHEN %1 = '' THEN 0 ELSE MAX(0, %2) END)").arg(text(column), value);
    };
    SqlMeasure measure;
    measure.late = unlessBlank(columns.come, position(columns.come) + QStringLiteral(" - ") + begin);
    measure.early = unlessBlank(columns.home, timelineEnd + QStringLiteral(" - ") + position(columns.home));
    measure.overtime =
        unlessBlank(columns.home, position(columns.home) + QStringLiteral(" - ") + timelineEnd);
    return measure;
}

std::vector<int> ParseWeekdayList(const QString& list) {
    std::vector<int> weekdays;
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
    std::array<bool, 8> result{};
    for (const int day : ParseWeekdayList(list)) {
        result[static_cast<std::size_t>(day)] = true;
    }
    return result;
}

namespace {

bool NonWorking(const CompanySnapshot& company, int weekday) {
    return weekday >= 1 && weekday <= 7 && company.nonWorkingWeekday[static_cast<std::size_t>(weekday)];
}

// Arrival and departure against the day's shift. Without a shift only the missing times count.
void CheckTimes(const PersonalDay& day, const ShiftTimeline* shift, DayCounts& counts) {
    if (day.timeCome.isEmpty()) {
        ++counts.MissingArrivalCount;
    }
    if (day.timeHome.isEmpty()) {
        ++counts.MissingDepartureCount;
    }
    if (!shift) {
        return;
    }
    const ShiftDeviation deviation = shift->Measure(day.timeCome, day.timeHome);
    counts.LateArrivalCount += deviation.late > 0 ? 1 : 0;
    // The day counts take a departure at or before the shift's begin for no early one; the detail
    // report and the sheet measure it all the same.
    const bool afterBegin =
        !day.timeHome.isEmpty() && shift->Position(TimeMinutes(day.timeHome.trimmed())) > shift->Begin();
    counts.EarlyDepartureCount += deviation.early > 0 && afterBegin ? 1 : 0;
    counts.OvertimeCount += deviation.overtime > 0 ? 1 : 0;
}

} // namespace

DayCounts ClassifyDays(const CompanySnapshot& company, const EmployeeSnapshot& employee, const QDate& first,
                       const QDate& last, CountingVariant variant) {
    DayCounts counts;
    counts.StatusDayCount.assign(company.statusIds.size(), 0);
    if (!first.isValid() || !last.isValid()) {
        return counts;
    }
    const bool recap = variant == CountingVariant::Recapitulation;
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
            const auto shift = company.shifts.constFind(day.shiftCode.toCaseFolded());
            CheckTimes(day, shift == company.shifts.cend() ? nullptr : &shift.value(), counts);
        }
    }
    return counts;
}

} // namespace brevola
