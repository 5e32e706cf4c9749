#pragma once
// One day of one employee's personal calendar (a row of PersonalCalendar).
#include <QString>

namespace brevola {

class Statement;

// Positions of the PersonalCalendar columns in one query's rows, found once for all of them.
struct PersonalCalendarColumns {
    explicit PersonalCalendarColumns(const Statement& rows);
    int date, status, employee, shift, id, timeCome, timeHome, reason;
};

class CalendarPersonal {
public:
    // Arrival and departure as "HH:MM"; "" when there is none.
    QString TimeCome() const { return timeCome_; }
    void SetTimeCome(const QString& value) { timeCome_ = value; }
    QString TimeHome() const { return timeHome_; }
    void SetTimeHome(const QString& value) { timeHome_ = value; }
    QString PersonalCalendarReason() const { return personalCalendarReason_; }
    void SetPersonalCalendarReason(const QString& value) { personalCalendarReason_ = value; }
    // The day as "DD-MM-YYYY".
    QString PersonalCalendarDate() const { return personalCalendarDate_; }
    void SetPersonalCalendarDate(const QString& value) { personalCalendarDate_ = value; }
    // 0 = ordinary day, -1 = work on a non-working day or holiday, n > 0 = StatusId excusing it.
    int PersonalCalendarStatus() const { return personalCalendarStatus_; }
    void SetPersonalCalendarStatus(int value) { personalCalendarStatus_ = value; }
    QString EmployeeCode() const { return employeeCode_; }
    void SetEmployeeCode(const QString& value) { employeeCode_ = value; }
    QString ShiftCode() const { return shiftCode_; }
    void SetShiftCode(const QString& value) { shiftCode_ = value; }
    qint32 PersonalCalendarId() const { return personalCalendarId_; }
    void SetPersonalCalendarId(qint32 value) { personalCalendarId_ = value; }

    // Writes reason, status, employee, shift and date of the row; times and id stay.
    void EditPersonalCalendar(const QString& vPersonalCalendarDate, int vPersonalCalendarStatus,
                              const QString& vEmployeeCode, const QString& vShiftCode,
                              const QString& vPersonalCalendarReason);

    // Fills every field from the query's current row.
    void LoadFromRecordset(Statement& row, const PersonalCalendarColumns& at);

private:
    QString timeCome_;
    QString timeHome_;
    QString personalCalendarReason_;
    QString personalCalendarDate_;
    int personalCalendarStatus_ = 0;
    QString employeeCode_;
    QString shiftCode_;
    qint32 personalCalendarId_ = 0;
};

} // namespace brevola
