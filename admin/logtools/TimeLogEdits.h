#pragma once
// The time-log editor's data: one employee's month of clock records, and the edits that an
// administrator makes to them, each in one transaction and marked with who made it and when.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace brevola {

// One row of the month view. Day summaries (keys 0, 9, 1, 2) carry their day's calendar id;
// other punches carry 0.
struct TimeLogRow {
    qint64 personalCalendarId = 0;
    QString employeeCode;
    QDate dateLog;
    QString timeLog; // "HH:MM" or ""
    int functionKey = 0;
    QString description;
    QString edited; // as stored, "" when never edited
    QString userName;
};

// The month view: four day-summary rows for every personal calendar day of the month (arrival,
// going home, lunch out and lunch back, each even without a time) and one row per other punch,
// with the edit mark of the punch of the same day, time and key (for going home the punch dated
// the day after, as the terminal makes it); identical rows show once.
// Ordered by day, then key, then time.
std::vector<TimeLogRow> LoadTimeLogMonth(const QString& employeeCode, int month, int year);

// The row an edit acts on.
struct ChosenTimeLogRow {
    qint64 personalCalendarId = 0;
    QDate date;
    QString time;
    int key = 0;
};

// What an edit writes: the punch's day, time and key, and the audit mark.
struct TimeLogEdit {
    QString employeeCode;
    QDate date;
    QString time;
    int key = 0;
    QDateTime auditTime; // stored to the minute
    QString administrator;
};

// A refusal of the edit check: message and title, and which box goes back to the chosen row.
struct TimeLogRefusal {
    QString text;
    QString title;
    bool restoreDay = false;
    bool restoreKey = false;
};

enum class TimeLogEditMode { Add, Delete, Update };

// The boxes as the check reads them.
struct TimeLogEditInput {
    QString functionKeyText; // the function-key box ("3 - Description")
    QString employeeCode;
    QString dayText;
    QString monthText;
    QString yearText;
    int monthNumber = 0; // of the month box's name
    QString hourText;
    QString minuteText;
};

// The rules of the editor's check, in their order; nothing when the edit may go on. The day,
// month and year must also name a real date (31 April is refused). Add and Update need an hour
// and a minute: the boxes are empty only after a row whose stored time is no "HH:MM" was chosen,
// and writing "00:00" would put a time nobody entered over it.
std::optional<TimeLogRefusal> CheckTimeLogEdit(TimeLogEditMode mode, const TimeLogEditInput& input,
                                               const std::optional<ChosenTimeLogRow>& chosen);

// The edits act on the punch of the chosen day, or for going home on the punch dated the day
// after, which the recomputation files as that day's departure.
// Add: a new punch of a key other than 0, 1, 2, 9, entered by the administrator ("NoDevice").
void AddTimeLog(const TimeLogEdit& edit);
// Delete: every punch of the employee matching the chosen row's day, time and key.
void DeleteTimeLog(const QString& employeeCode, const ChosenTimeLogRow& chosen);
// Update: a day summary (arrival, going home, lunch out or back; a missing lunch row is made)
// and the punch with the chosen day, key and time (a new "NoDevice" punch when there is none)
// take the new time and key and the audit mark. False, with nothing written, when the day of a
// chosen arrival or going-home row is no longer in the personal calendar.
bool UpdateTimeLog(const TimeLogEdit& edit, const ChosenTimeLogRow& chosen);

} // namespace brevola
