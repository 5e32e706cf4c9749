#pragma once
// The program's folder and the way a program ends.
#include <QString>
#include <functional>

namespace brevola {

// The folder of the executable, unless BREVOLA_HOME names another, or a test set one.
QString ProgramFolder();
void SetProgramFolder(const QString& folder); // empty = back to the default
// A file in the program's folder.
QString ProgramFile(const QString& name);

// Ends the program at once. Tests install a handler that throws, so "never returns" holds.
[[noreturn]] void ExitProgram(int code);
void SetExitHandler(std::function<void(int)> handler); // empty = the real exit

} // namespace brevola
