/*
 * Gives each test a temporary program folder holding owner-only copies of the three delivered
 * database files from the build's pristine folder. It points the program and ODBCINI at that
 * folder, installs the fixed clock and an exit handler that throws, and TearDown undoes these
 * steps. DatabaseTest also opens the main connection on the copied ZelkoTA.mdb.
 */
#include "DatabaseTest.h"

#include "Helpers.h"
#include "Program.h"

#include <QDir>
#include <QFile>

namespace brevola::test {

QString PristineDataDir() { return QStringLiteral(BREVOLA_PRISTINE_DATA_DIR); }

void ProgramFolderTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"ZelkoTA.mdb", "ZelkoTAHistory.mdb", "ZelkoTA_History.mdb"}) {
        const QString file = QString::fromLatin1(name);
        // A file that cannot be copied stops SetUp, with its name in the failure message.
        ASSERT_TRUE(QFile::copy(QDir(PristineDataDir()).filePath(file), FolderFile(file))) << name;
        QFile(FolderFile(file)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    SetProgramFolder(folder.path());
    // The user's own data sources are never touched by a test.
    oldOdbcIni_ = qgetenv("ODBCINI");
    qputenv("ODBCINI", FolderFile(QStringLiteral("odbc.ini")).toUtf8());
    SetClock(&clock);
    // Throwing turns a program exit into an exception that a test can catch and check for its
    // code, instead of ending the test process.
    SetExitHandler([](int code) { throw ProgramExited{code}; });
    SetNonWorkingDayList(QString());
}

void ProgramFolderTest::TearDown() {
    SetExitHandler({});
    SetClock(nullptr);
    qputenv("ODBCINI", oldOdbcIni_);
    SetProgramFolder(QString());
}

QString ProgramFolderTest::FolderFile(const QString& name) const { return QDir(folder.path()).filePath(name); }

// The base SetUp must run first so the copied file exists before it is opened; TearDown closes the
// connection before the folder is cleared.
void DatabaseTest::SetUp() {
    ProgramFolderTest::SetUp();
    MainConnection().Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
}

void DatabaseTest::TearDown() {
    MainConnection().Close();
    ProgramFolderTest::TearDown();
}

} // namespace brevola::test
