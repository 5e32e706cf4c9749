#pragma once
// Start and end of the administration program. The window steps are behind StartupWindows,
// which the shell fills in.
#include <QLocale>
#include <QString>

namespace brevola {

class DatabaseError;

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

// The copies of the database that the administration program writes into its folder: the one
// made when the program is left, and the compaction's, which becomes CompactBackupFileName once
// the compaction is done.
inline const QString ExitCopyFileName = QStringLiteral("ZelkoTA_Backup.mdb");
inline const QString CompactFileName = QStringLiteral("ZelkoTACompact.mdb");
inline const QString CompactBackupFileName = QStringLiteral("ZelkoTABackup.mdb");
// What a file is written under until it is complete: its own name and this (hidden, with a "."
// before it, for an exported workbook).
inline const QString PartSuffix = QStringLiteral(".part");

// The name BackupTo writes a copy to targetPath under until it is complete.
inline QString BackupPartPath(const QString& targetPath) {
    return targetPath + PartSuffix;
}

// Settles what copies of the database that were killed while they were written left in the
// program's folder (RemoveProgramLeftover, SettleAroundCopy: never a file that a process holds
// locked): their parts go, and so do the earlier copies' second names and the hidden names beside
// a whole copy; where a copy's name holds none, the earlier or hidden whole copy gets it. The
// folder is listed once, and only a copy with something beside it is looked at. The finished
// copies and every other file stay.
void SettleKilledCopies();

// Runs the start-up in its order: date check, what killed copies left, data source, colours,
// connection, main window, login, loading, the current year's calendars, the menus, the
// non-working days.
// Returns false when the program must end at once: the date check failed, or a later step
// failed (the connection, the windows, the loading) and the error was shown; the reader and the
// connection are then closed.
// After a successful return AdminObject() and LinkObject() (ProgramState.h) are set.
bool Main(StartupWindows& windows, const QLocale& locale = QLocale::system());

// The start-up's steps after the login: creates AdminObject() and LinkObject(), loads every
// list, makes sure the current year has its calendars, loads the years, sets the calendar
// menus and the non-working days. Failures are DatabaseError exceptions.
void LoadProgramData(StartupWindows& windows);

// Shows a failure that ends a program's start: its number and text; a file locked by another
// program is told in plain words.
void ShowStartupError(const DatabaseError& error);

// Ends the program: reader, connection, picture files, then ExitProgram with the exit code
// (0 when the user left, 1 after a failure: the third failed login, a failed backup copy).
[[noreturn]] void CloseApplication(int exitCode = 0);

} // namespace brevola
