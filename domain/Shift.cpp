/*
 * Loads a shift from its row, writes edits back to the Shift table and formats its begin and end
 * times.
 */
#include "Shift.h"

#include "Database.h"
#include "Helpers.h"

namespace brevola {

void Shift::LoadFromRecordset(const Recordset& rs) {
    shiftCode_ = rs.Text(QStringLiteral("ShiftCode"));
    shiftName_ = rs.Text(QStringLiteral("ShiftName"));
    // The recordset gives integers as wider values; hours and minutes are narrowed to int.
    shiftBeginHour_ = static_cast<int>(rs.Int(QStringLiteral("ShiftBeginHour")));
    shiftBeginMinute_ = static_cast<int>(rs.Int(QStringLiteral("ShiftBeginMinute")));
    shiftEndHour_ = static_cast<int>(rs.Int(QStringLiteral("ShiftEndHour")));
    shiftEndMinute_ = static_cast<int>(rs.Int(QStringLiteral("ShiftEndMinute")));
}

void Shift::EditShift(const QString& vShiftName, int vShiftBeginHour, int vShiftBeginMinute, int vShiftEndHour,
                      int vShiftEndMinute) {
    // The row is written before the members change, so an Execute that throws leaves this object
    // as it was. The code only selects the row.
    MainConnection().Execute(QStringLiteral("UPDATE Shift SET ShiftName = ?, ShiftBeginHour = ?, ShiftBeginMinute = ?, "
                                            "ShiftEndHour = ?, ShiftEndMinute = ? WHERE ShiftCode = ?"),
                             {vShiftName, vShiftBeginHour, vShiftBeginMinute, vShiftEndHour, vShiftEndMinute,
                              shiftCode_});
    shiftName_ = vShiftName;
    shiftBeginHour_ = vShiftBeginHour;
    shiftBeginMinute_ = vShiftBeginMinute;
    shiftEndHour_ = vShiftEndHour;
    shiftEndMinute_ = vShiftEndMinute;
}

// Example: begin hour 7 and minute 30 give "07:30", the "HH:MM" form the header states.
QString ShiftBeginText(const Shift& shift) {
    return ShiftTimeText(shift.ShiftBeginHour(), shift.ShiftBeginMinute());
}

QString ShiftEndText(const Shift& shift) {
    return ShiftTimeText(shift.ShiftEndHour(), shift.ShiftEndMinute());
}

} // namespace brevola
