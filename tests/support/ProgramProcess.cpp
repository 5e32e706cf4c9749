/*
 * Starts a delivered program as a child process. Its environment names the test plugin driver and
 * its steps, the home folder and its odbc.ini, the locale and, when set, the reader folder. It
 * waits without limit for the program to end and gathers stderr then stdout into a ProgramRun,
 * whose Shown picks out the message lines. ExpectRefusedWhileLocked pairs a run with a LockHolder,
 * while RunSql and FileContents prepare files and read them back.
 */
#include "ProgramProcess.h"

#include "LockHolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace brevola::test {

QStringList ProgramRun::Shown() const {
    QStringList texts;
    const QString marker = QStringLiteral("message: ");
    for (const QString& line : errors.split(QLatin1Char('\n'))) {
        if (line.startsWith(marker)) {
            // "message: Saved" gives "Saved"; lines without the marker are skipped.
            texts << line.mid(marker.size());
        }
    }
    return texts;
}

ProgramRun RunProgram(const QString& program, const ProgramSetting& setting) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(BREVOLA_TEST_PLUGIN_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("brevoladriver"));
    // All steps travel as one variable, joined with ';'.
    env.insert(QStringLiteral("BREVOLA_DRIVER_STEPS"), setting.steps.join(QLatin1Char(';')));
    env.insert(QStringLiteral("BREVOLA_HOME"), setting.home);
    env.insert(QStringLiteral("ODBCINI"), QDir(setting.home).filePath(QStringLiteral("odbc.ini")));
    env.insert(QStringLiteral("LC_ALL"), setting.locale);
    env.insert(QStringLiteral("LANG"), setting.locale);
    // Removed first so a value from the tests' own environment never reaches the program; an empty
    // readerFolder leaves it unset.
    env.remove(QStringLiteral("ZEFPUSBI_SIM_DIR"));
    if (!setting.readerFolder.isEmpty()) {
        env.insert(QStringLiteral("ZEFPUSBI_SIM_DIR"), setting.readerFolder);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QDir(QStringLiteral(BREVOLA_PROGRAM_DIR)).filePath(program), {});
    ProgramRun run;
    // -1 waits with no limit; a program that never starts is reported as crashed with the reason
    // in errors.
    if (!process.waitForStarted(-1)) {
        run.crashed = true;
        run.errors = QStringLiteral("did not start: ") + process.errorString();
        return run;
    }
    const bool finished = process.waitForFinished(-1);
    // waitForFinished(-1) returns false only on an error; the process is then killed and given up
    // to 10 s to end.
    if (!finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    // stderr comes before stdout, and marker lines from either count.
    run.errors = QString::fromLocal8Bit(process.readAllStandardError()) +
                 QString::fromLocal8Bit(process.readAllStandardOutput());
    run.crashed = !finished || process.exitStatus() != QProcess::NormalExit;
    // A crashed run always reports -1 rather than a real exit code.
    run.exitCode = run.crashed ? -1 : process.exitCode();
    run.driverLoaded = run.errors.contains(QStringLiteral("driver: loaded"));
    return run;
}

void ExpectRefusedWhileLocked(const QString& program, const QString& home) {
    LockHolder other(QDir(home).filePath(QStringLiteral("ZelkoTA.mdb")), std::chrono::minutes(2),
                     QStringLiteral("Other"), LockHolder::Kind::Exclusive);
    // Home, no driver steps, the locale, and no reader folder, in the order of ProgramSetting's
    // fields.
    const ProgramRun run = RunProgram(program, {home, {}, QStringLiteral("en_US.UTF-8"), {}});
    // Released before Join, which would otherwise wait out the two-minute hold before the checks
    // run.
    other.Release();
    EXPECT_TRUE(other.Join()) << "the other program keeps its work";
    ASSERT_TRUE(run.driverLoaded) << run.Report();
    ASSERT_FALSE(run.crashed) << run.Report();
    EXPECT_EQ(run.exitCode, 1) << run.Report();
    const QStringList shown = run.Shown();
    ASSERT_EQ(shown.size(), 1) << run.Report();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("is locked by another program"))) << run.Report();
    EXPECT_FALSE(shown[0].contains(QStringLiteral("Error number"))) << run.Report();
    EXPECT_FALSE(shown[0].contains(QStringLiteral("database is locked"))) << run.Report();
}

void RunSql(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates the file when it does not exist.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

QByteArray FileContents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace brevola::test
