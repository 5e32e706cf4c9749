#pragma once
// The terminal's start, its program-wide state and its end.
#include <QLocale>
#include <QString>
#include <memory>

namespace brevola {

class Admin_Attendance;
class FormAbsence;

// Start-up: date check, database, company settings, employees, the clock-in window, the
// reader's version. Returns the shown window, or nothing when the date check failed.
// A failure to open the database or read its settings reaches the caller as DatabaseError.
std::unique_ptr<FormAbsence> TerminalMain(const QLocale& locale = QLocale::system());

// Closes the reader and the connection and ends the program.
[[noreturn]] void CloseTerminal();

QString ReadCompanyName();
QString ReadNonWorkingDay();
// Ends the program when the clock-in window runs a reader of another version.
void CheckReaderVersion(FormAbsence& window);
void AddAttendanceLog(const QString& userName);
// Waits while window events go on being handled.
void WaitMilliseconds(int milliseconds);

void BeepFailure();
void BeepSuccess();

QString CompanyTitle();
void SetCompanyTitle(const QString& title);
// The terminal's root object: the employees as they stood at start-up (empty before start-up).
Admin_Attendance& TerminalEmployees();

} // namespace brevola
