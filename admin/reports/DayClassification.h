#pragma once
// What kind of day each day of a span was for one employee, counted. Pure: it reads only the
// snapshot it is given (company days, the employee's days, shifts, statuses, weekdays, hire day
// and today), never the database, so every rule can be checked from a table of cases.
#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace brevola {

// The recapitulation and the yearly statistics count the same days in two ways; the year view
// counts as the statistics do, except that a day whose status id matches no status is outstanding.
enum class CountingVariant { Recapitulation, Statistics, YearAtGlance };

struct CompanyDay {
    int weekday = 0;     // 1 = Sunday to 7 = Saturday
    QString holidayName; // blank = no holiday
};

struct PersonalDay {
    int status = 0;    // 0 ordinary, -1 work on a non-working day, else a StatusId
    QString shiftCode; // the day's own shift
    QString timeCome;  // "HH:MM" or ""
    QString timeHome;
};

// How far a day's arrival and departure lie from its shift, in minutes; 0 = not at all.
struct ShiftDeviation {
    int late = 0;     // arrival after the begin
    int early = 0;    // departure before the end
    int overtime = 0; // departure after the end

    bool operator==(const ShiftDeviation&) const = default;
};

// "HH:MM" of the minutes by which a day deviates; "" for none (0 or less).
QString DeviationText(int minutes);

// A shift's begin and end, and the timeline on which a day's arrival and departure are read.
// A shift within one day reads every time as a time of that day. A shift that runs past
// midnight (its end before its begin) ends the next morning, and a time before its begin
// belongs to that morning, unless it lies nearer the begin than the end: an arrival shortly
// before the shift is on time, and a departure after the end is overtime, not early. A shift
// whose end equals its begin (08:00 to 08:00) lies within one day and has no length: every
// arrival after its begin is late, every departure after it over time, every one before it early.
class ShiftTimeline {
public:
    ShiftTimeline() = default;
    ShiftTimeline(int beginHour, int beginMinute, int endHour, int endMinute);

    bool RunsPastMidnight() const { return end_ < begin_; }
    // A time of day, in minutes, on the timeline (minutes from the midnight the shift starts on).
    int Position(int minuteOfDay) const;
    int Begin() const { return begin_; }
    int End() const { return RunsPastMidnight() ? end_ + MinutesPerDay : end_; }

    // Arrival and departure as "HH:MM" texts (TimeTextToMinutes); a blank one deviates in nothing.
    ShiftDeviation Measure(const QString& come, const QString& home) const;
    // The same of times already read as minutes; nothing = no time.
    ShiftDeviation MeasureMinutes(std::optional<int> come, std::optional<int> home) const;

    static constexpr int MinutesPerDay = 24 * 60;

private:
    int begin_ = 0;
    int end_ = 0;
};

// "HH:MM" of the minutes by which a day's arrival is late, its departure early or over time,
// measured on the shift's timeline; "" when the time is empty (after trimming) or it deviates in
// nothing. The sheet's cells and the detail report's columns.
QString LateIn(const QString& time, const ShiftTimeline& shift);
QString EarlyDeparture(const QString& time, const ShiftTimeline& shift);
QString OverTime(const QString& time, const ShiftTimeline& shift);

// The company side of a computation, taken once per print and shared by its employees.
struct CompanySnapshot {
    QHash<QDate, CompanyDay> days;
    QHash<QString, ShiftTimeline> shifts;    // by case-folded ShiftCode
    std::vector<int> statusIds;              // in StatusWorks order: position k holds statusIds[k - 1]
    std::array<bool, 8> nonWorkingWeekday{}; // index 1 to 7
    QDate today;
};

// One employee's side.
struct EmployeeSnapshot {
    QDate hireDate; // invalid = no hire day is known: no day lies before it
    QHash<QDate, PersonalDay> days;
};

struct DayCounts {
    std::vector<int> StatusDayCount; // position k at index k - 1, one per status of the snapshot
    int WorkingDayCount = 0;
    int AttendanceCount = 0;
    int AbsenceCount = 0;
    int PastWorkingDayCount = 0;
    int PastHolidayWorkCount = 0;
    int OutstandingDayCount = 0;
    int OutstandingHolidayWorkCount = 0;
    int HolidayCount = 0;
    int MissingArrivalCount = 0;
    int MissingDepartureCount = 0;
    int LateArrivalCount = 0;
    int EarlyDepartureCount = 0;
    int OvertimeCount = 0;
    int EditedArrivalCount = 0;
    int EditedNightDepartureCount = 0;

    // The count of status position k (1-based); 0 for a position no status holds.
    int StatusDays(int position) const;
};

// The weekday numbers 1 to 7 of a ",1,7," list; anything else in it is ignored.
std::vector<int> ParseWeekdayList(const QString& list);
std::array<bool, 8> NonWorkingWeekdays(const QString& list);

// Classifies every day from first to last, both included, whatever years they span; a last
// day before the first walks nothing. Days without a company or personal day are skipped.
// The edited-punch counts are not touched (they come from the punches, not the calendars).
DayCounts ClassifyDays(const CompanySnapshot& company, const EmployeeSnapshot& employee, const QDate& first,
                       const QDate& last, CountingVariant variant);

} // namespace brevola
