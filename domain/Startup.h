#pragma once
// Start and end of the administration program. The window steps are behind StartupWindows,
// which the shell fills in.
#include <QLocale>
#include <QString>

namespace brevola {

class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    // Creates and shows the main window.
    virtual void ShowMainWindow() = 0;
    // Shows the login modally; returns only after a successful login (its other ends leave
    // through CloseApplication or ExitProgram).
    virtual void RunLogin() = 0;
    // The two calendar menu items follow whether some employee is active.
    virtual void SetCalendarMenusEnabled(bool enabled) = 0;
};

// Runs the start-up in its order: date check, data source, colours, connection, main window,
// login, loading, the current year's calendars, the menus, the non-working days.
// Returns false when the program must end at once (the date check failed, or the connection
// could not be opened or the lists could not be loaded and the error was shown).
// After a successful return AdminObject() and LinkObject() (ProgramState.h) are set.
bool Main(StartupWindows& windows, const QLocale& locale = QLocale::system());

// The start-up's steps after the login: creates AdminObject() and LinkObject(), loads every
// list, makes sure the current year has its calendars, loads the years, sets the calendar
// menus and the non-working days. Failures are DatabaseError exceptions.
void LoadProgramData(StartupWindows& windows);

// Ends the program: reader, connection, picture files, then ExitProgram.
[[noreturn]] void CloseApplication();

} // namespace brevola
