#pragma once
// Runs a delivered program (BrevolaAdmin, BrevolaAttendance) from the build's bin/ in a process
// of its own, on the offscreen platform, with the program driver (driver/ProgramDriver.cpp)
// playing the user.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

namespace brevola::test {

struct ProgramRun {
    bool crashed = false; // ended by a signal or not at all
    int exitCode = -1;
    QString errors; // stderr: the driver writes every message box there
    bool driverLoaded = false;

    // The texts of the message boxes shown, in order (a line break as the two characters \n).
    QStringList Shown() const;
    std::string Report() const { return errors.toStdString(); }
};

struct ProgramSetting {
    QString home;      // BREVOLA_HOME; its odbc.ini is the data source file
    QStringList steps; // the driver's steps
    QString locale = QStringLiteral("en_US.UTF-8");
    QString readerFolder; // ZEFPUSBI_SIM_DIR; "" = no reader
};

ProgramRun RunProgram(const QString& program, const ProgramSetting& setting);

// Runs a program while another program holds its folder's ZelkoTA.mdb under an exclusive lock:
// the start is refused with exit status 1 and one plain message saying so (no raw error).
void ExpectRefusedWhileLocked(const QString& program, const QString& home);

// For preparing the files a program is given: statements run straight on a file (which may be no
// database of this system at all), and a file's bytes ("<none>" when it cannot be read).
void RunSql(const QString& database, const char* sql);
QByteArray FileContents(const QString& file);

} // namespace brevola::test
