/*
 * Finds the program's folder and ends the program, each with a hook a test can set: a folder
 * override checked before BREVOLA_HOME, and an exit handler run before std::exit.
 */
#include "Program.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>

namespace brevola {
namespace {

QString folderOverride;
std::function<void(int)> exitHandler;

} // namespace

QString ProgramFolder() {
    if (!folderOverride.isEmpty()) {
        return folderOverride;
    }
    const QString home = qEnvironmentVariable("BREVOLA_HOME");
    if (!home.isEmpty()) {
        return QDir::cleanPath(home);
    }
    // Without an application object the executable's folder is not asked; the working folder is
    // used.
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
    return QDir::currentPath();
}

void SetProgramFolder(const QString& folder) { folderOverride = folder; }

QString ProgramFile(const QString& name) { return QDir(ProgramFolder()).filePath(name); }

void ExitProgram(int code) {
    if (exitHandler) {
        exitHandler(code);
    }
    std::exit(code);
}

void SetExitHandler(std::function<void(int)> handler) { exitHandler = std::move(handler); }

} // namespace brevola
