/*
 * Holds one shift as its code, name and begin and end times, each split into hour and minute. A
 * recordset or the setters fill it, and EditShift keeps it in step with its stored row.
 */
#pragma once
// A working shift.
#include <QString>

namespace brevola {

class Recordset;

// Plain value holder: the setters change only memory, and only EditShift writes to the database.
class Shift {
public:
    QString ShiftCode() const { return shiftCode_; }
    void SetShiftCode(const QString& value) { shiftCode_ = value; }
    QString ShiftName() const { return shiftName_; }
    void SetShiftName(const QString& value) { shiftName_ = value; }
    int ShiftBeginHour() const { return shiftBeginHour_; }
    void SetShiftBeginHour(int value) { shiftBeginHour_ = value; }
    int ShiftBeginMinute() const { return shiftBeginMinute_; }
    void SetShiftBeginMinute(int value) { shiftBeginMinute_ = value; }
    int ShiftEndHour() const { return shiftEndHour_; }
    void SetShiftEndHour(int value) { shiftEndHour_ = value; }
    int ShiftEndMinute() const { return shiftEndMinute_; }
    void SetShiftEndMinute(int value) { shiftEndMinute_ = value; }

    // Writes the row (the code never changes), then takes the new values.
    void EditShift(const QString& vShiftName, int vShiftBeginHour, int vShiftBeginMinute, int vShiftEndHour,
                   int vShiftEndMinute);

    // Takes all six columns from the recordset's current row, by name.
    void LoadFromRecordset(const Recordset& rs);

private:
    // The key EditShift's UPDATE finds the row by.
    QString shiftCode_;
    QString shiftName_;
    // A shift made without a row starts at 00:00 to 00:00.
    int shiftBeginHour_ = 0;
    int shiftBeginMinute_ = 0;
    int shiftEndHour_ = 0;
    int shiftEndMinute_ = 0;
};

// A shift's begin and end as "HH:MM".
QString ShiftBeginText(const Shift& shift);
QString ShiftEndText(const Shift& shift);

} // namespace brevola
