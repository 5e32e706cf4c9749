#pragma once
// Rebuilds the arrival and departure of days from the clock records.
#include <QString>

namespace brevola {

// Every punch belongs to one day: the day it is dated, a going-home punch (key 9) the day before
// (see GoingHome.h). For every day of the period (both ends included, "DD-MM-YYYY") to which a
// punch of an employee belongs, TimeCome becomes the day's earliest key-0 punch and TimeHome its
// latest going-home punch, else its latest key-0 punch; a departure equal to the arrival is left
// empty. Days to which no punch belongs keep their times. Punches of codes that no employee has,
// and days without a personal calendar row, are skipped. Every day is written by one statement:
// a failure changes nothing. Throws DatabaseError (also for a date text that names no day).
void RefreshAttendanceTimes(bool allEmployees, const QString& employeeCode, const QString& firstDay,
                            const QString& lastDay);

} // namespace brevola
