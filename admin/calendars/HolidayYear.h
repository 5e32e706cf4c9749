#pragma once
// The rules of the holiday window that need no window: the year box, the year operations'
// refusals, the holiday grid's sort key and the save of a year's holidays.
#include "Admin.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace brevola {

namespace HolidayText {
inline const QString YearDigitsOnly = QStringLiteral("Year Holiday only can contain '0123456789' character");
inline const QString YearEmpty = QStringLiteral("YearHoliday Code can not be empty");
inline const QString YearNotNumeric = QStringLiteral("YearHoliday must numeric format");
inline const QString YearTooEarly = QStringLiteral("YearHoliday must be a year of four digits from 1900 on");
inline const QString YearNotUnique = QStringLiteral("YearHoliday Code must unique");
inline const QString YearInUse = QStringLiteral("You can not delete a YearHoliday that had been used.");
inline const QString YearCurrent = QStringLiteral("You can not delete a YearHoliday in current year.");
} // namespace HolidayText

constexpr int FirstCalendarYear = 1900;

// What the year box holds after one change: a trimmed text longer than four characters keeps
// its first four; otherwise a character that is not a digit refuses the text (the box is
// emptied after the message).
struct YearTyping {
    QString text;
    bool refused = false;
    bool changed = false;
};
YearTyping ApplyYearTyping(const QString& text);

// The year typed for creation, or the message that refuses it.
struct NewYear {
    int year = 0;
    QString refusal; // empty: accepted
};
NewYear CheckNewYear(const QString& text, const YearHolidays& years);

// The refusal of deleting a year while employees exist; nothing when allowed.
std::optional<QString> RefuseYearDeletion(int employeeCount);
// The refusal of moving a year to history: the only year, or the year of today.
std::optional<QString> RefuseYearMove(const QString& yearText, int yearCount, const QDate& today);

// The holiday grid's sort key: the 31st of a month sorts before the 1st of the next.
qint64 HolidaySortKey(const QDate& date);

// One holiday of the window's working copy: its "DD-MM-YYYY" day and its name as typed.
struct HolidayRow {
    QString date;
    QString name;
};

// The days whose holiday state the save changes.
struct HolidayChanges {
    QStringList removed; // were holidays, are no longer
    QStringList added;   // became holidays
};
HolidayChanges ComputeHolidayChanges(Admin& admin, int year, const std::vector<HolidayRow>& holidays);

// Writes a year's holidays as the working copy holds them, in one transaction: names of the
// removed days emptied and every employee's day of them made ordinary (times stay); every
// holiday's name written with its weekday; every employee's day of an added holiday made
// ordinary without times. The company calendar in memory follows only a committed save; on a
// failure nothing is changed and the DatabaseError is thrown. Every employee's calendar is read
// again at its next use.
HolidayChanges SaveYearHolidays(Admin& admin, int year, const std::vector<HolidayRow>& holidays);

} // namespace brevola
