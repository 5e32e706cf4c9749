#pragma once
// Rebuilds the arrival and departure of days from the clock records.
#include <QString>

namespace brevola {

// For every day of the period (both ends included, "DD-MM-YYYY") on which an employee punched,
// TimeCome becomes the earliest key-0 punch of the day and TimeHome the latest key-9 punch made
// on the next day (going home after a night shift, as the terminal records it), else the latest
// key-0 punch of the day; a departure equal to the arrival is left empty. Punches of codes that
// are not in the loaded employee list, and days without a personal calendar row, are skipped.
// The punches are read once and every day is written in one transaction: a failure changes
// nothing. Throws DatabaseError (also for a date text that names no day).
void RefreshAttendanceTimes(bool allEmployees, const QString& employeeCode, const QString& firstDay,
                            const QString& lastDay);

} // namespace brevola
