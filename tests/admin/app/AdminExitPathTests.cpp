// Every way the delivered administration program ends, each in a process of its own: the process
// ends with the program's own exit status and never with a crash; a refused start says why in
// one message and leaves the refused database file as it was.
#include "Database.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "FileSizeLimit.h"
#include "Password.h"
#include "ProgramProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// Writes an administrator with an encrypted password through a separate connection, which is
// closed before the program is started.
void AddAdministrator(const QString& database, const QString& user, const QString& password) {
    Connection connection(QStringLiteral("Preparation"));
    connection.Open(database);
    connection.Execute(
        QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES (?, ?, 0)"),
        {user, Password::EncryptPassword(password)});
    connection.Close();
}

// The first administrator is made at the login of a fresh database, which logs in at once.
const QString FirstLogin = QStringLiteral("login=Chief/Pass1");
// This closes the main window and answers Yes to the exit question. Its second step also marks a
// run that must leave a backup copy.
const QString LeaveWithYes[] = {QStringLiteral("close=ZelkoMain"), QStringLiteral("answer=Yes")};

// Describes one run of the administration program: how the folder's database is prepared, the
// scripted steps, the expected exit status and messages, the locale and a file size limit.
struct ExitCase {
    const char* name;
    std::function<void(const QString& database)> prepare;
    QStringList steps;
    int code;
    QStringList says; // the messages shown, in order: a part of each (ErrorSaying: a database error)
    // The locale is passed to the program's run; the en_GB case is refused with a short date style
    // message.
    QString locale = QStringLiteral("en_US.UTF-8");
    rlim_t fileSizeLimit = RLIM_INFINITY; // for the program's files: a full disk stood in for
};

// Makes gtest print a case by its name rather than by its bytes.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class AdminExit : public ProgramFolderTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(AdminExit, EndsWithItsOwnStatus) {
    const ExitCase& c = GetParam();
    const QString database = FolderFile(QStringLiteral("ZelkoTA.mdb"));
    c.prepare(database);
    // An ASSERT inside a prepare lambda only returns from that lambda, so its failure is checked
    // here, before the program runs.
    ASSERT_FALSE(::testing::Test::HasFailure());
    // These snapshots of the database bytes and the folder's file list are compared after a
    // refused run.
    const QByteArray before = FileContents(database);
    const auto files = [this] {
        QStringList names = QDir(folder.path()).entryList(QDir::Files);
        names.removeAll(QStringLiteral("odbc.ini")); // the user's data sources
        return names;
    };
    const QStringList filesBefore = files();

    // The size limit lives only inside this lambda, so it covers the program's run and none of the
    // checks after it.
    const ProgramRun run = [&] {
        const FileSizeLimit limit(c.fileSizeLimit);
        return RunProgram(QStringLiteral("BrevolaAdmin"), {folder.path(), c.steps, c.locale, {}});
    }();
    // A run whose driver did not load, or that crashed, leaves nothing later worth checking, so
    // either one stops the test.
    ASSERT_TRUE(run.driverLoaded) << run.Report();
    ASSERT_FALSE(run.crashed) << run.Report();
    EXPECT_EQ(run.exitCode, c.code) << run.Report();
    const QStringList shown = run.Shown();
    // The counts must match first, so the loop below can compare message i with expectation i.
    ASSERT_EQ(shown.size(), c.says.size()) << run.Report();
    const QString error = QStringLiteral("Error number: ");
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // For a database error, the prefix is stripped from the expectation and required at the
        // start of the shown text. Example: ErrorSaying("is a folder") passes for a message that
        // starts with "Error number: " and contains "is a folder".
        const bool databaseError = c.says[i].startsWith(error);
        const QString part = databaseError ? c.says[i].mid(error.size()) : c.says[i];
        EXPECT_TRUE(shown[i].contains(part) && (!databaseError || shown[i].startsWith(error)))
            << c.says[i].toStdString() << "\n"
            << run.Report();
    }
    // Only failed runs without the first login are checked for an untouched folder. The first
    // login writes an administrator into a fresh database, so that file changes.
    if (!c.steps.contains(FirstLogin) && c.code != 0) {
        EXPECT_EQ(FileContents(database), before) << "the refused file was changed";
        EXPECT_EQ(files(), filesBefore) << "a file was made or removed";
    }
    // The copy is made by the exit question only.
    EXPECT_EQ(QFile::exists(FolderFile(QStringLiteral("ZelkoTA_Backup.mdb"))),
              c.code == 0 && c.steps.contains(LeaveWithYes[1]));
}

// A database error: "Error number: N", a line break, and a text holding `part`.
QString ErrorSaying(const QString& part) {
    return QStringLiteral("Error number: ") + part;
}

// These are the expected parts of the error text for a file that does not exist and for a file
// that is not this system's database.
const QString DoesNotExist = QStringLiteral("does not exist");
const QString NotOurs = QStringLiteral("not a database of this system");

// Each case runs as its own test, named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Admin, AdminExit,
    ::testing::Values(
        ExitCase{"NormalExit",
                 [](const QString&) {},
                 {FirstLogin, LeaveWithYes[0], LeaveWithYes[1]},
                 0,
                 {QStringLiteral("Are you sure to exit...?")}},
        ExitCase{"CancelAtTheLogin",
                 [](const QString& database) {
                     // With an administrator already stored, the login is not a fresh database's
                     // first login, and Cancel there ends with status 0 and no message.
                     AddAdministrator(database, QStringLiteral("Chief"), QStringLiteral("Pass1"));
                 },
                 {QStringLiteral("click=CMDEXIT")},
                 0,
                 {}},
        ExitCase{"ExitAnsweredNoThenYes",
                 [](const QString&) {},
                 {FirstLogin, LeaveWithYes[0], QStringLiteral("answer=No"), LeaveWithYes[0], LeaveWithYes[1]},
                 0,
                 {QStringLiteral("Are you sure to exit...?"), QStringLiteral("Are you sure to exit...?")}},
        ExitCase{"ExitCopyFails",
                 [](const QString& database) {
                     // The copy is made under this name first: a folder there makes it fail. The
                     // message names that folder, so the user can find what is in the way.
                     ASSERT_TRUE(
                         QDir().mkpath(QFileInfo(database).dir().filePath("ZelkoTA_Backup.mdb.part/x")));
                 },
                 {FirstLogin, LeaveWithYes[0], LeaveWithYes[1]},
                 1,
                 {QStringLiteral("Are you sure to exit...?"),
                  QStringLiteral("ZelkoTA_Backup.mdb.part cannot be written: a folder is in its "
                                 "place.\\n\\nNothing is lost")}},
        ExitCase{"ExitCopyOnAFullDisk",
                 [](const QString& database) {
                     // A database larger than the limit whose changes land below it: the pages of a
                     // dropped table at its start take them.
                     RunSql(database, "CREATE TABLE Filler (x); INSERT INTO Filler VALUES (zeroblob(600000)); "
                                      "CREATE TABLE Kept (x); INSERT INTO Kept VALUES (zeroblob(600000)); "
                                      "DROP TABLE Filler;");
                 },
                 {FirstLogin, LeaveWithYes[0], LeaveWithYes[1]},
                 1,
                 {QStringLiteral("Are you sure to exit...?"),
                  QStringLiteral("ZelkoTA_Backup.mdb cannot be written: %1.\\n\\nNothing is lost")
                      .arg(QString::fromLocal8Bit(std::strerror(EFBIG)))},
                 QStringLiteral("en_US.UTF-8"),
                 900 * 1024},
        ExitCase{"ThreeFailedLogins",
                 [](const QString& database) {
                     // Three wrong name or password pairs each get a failure message. A fourth
                     // message then ends the program with status 1, and the file stays as it was.
                     AddAdministrator(database, QStringLiteral("Chief"), QStringLiteral("Pass1"));
                 },
                 {QStringLiteral("login=Chief/pass2"), QStringLiteral("login=Chief/Pass11"),
                  QStringLiteral("login=Boss/Pass1")},
                 1,
                 {QStringLiteral("Login Failed, Please Try Again"),
                  QStringLiteral("Login Failed, Please Try Again"),
                  QStringLiteral("Login Failed, Please Try Again"),
                  QStringLiteral("Sorry You Must Leave This Program")}},
        ExitCase{"DayFirstDateSetting",
                 [](const QString&) {},
                 {},
                 1,
                 {QStringLiteral("The short date style")},
                 QStringLiteral("en_GB.UTF-8")},
        ExitCase{"MissingFile",
                 [](const QString& database) { QFile::remove(database); },
                 {},
                 1,
                 {ErrorSaying(DoesNotExist)}},
        ExitCase{"FolderInPlaceOfTheFile",
                 [](const QString& database) {
                     QFile::remove(database);
                     // The file is replaced by a folder of the same name, which the start reports
                     // as a folder.
                     ASSERT_TRUE(QDir().mkpath(database));
                 },
                 {},
                 1,
                 {ErrorSaying(QStringLiteral("is a folder"))}},
        ExitCase{"ZeroByteFile",
                 [](const QString& database) { QFile(database).resize(0); },
                 {},
                 1,
                 {ErrorSaying(NotOurs)}},
        ExitCase{"TextFile",
                 [](const QString& database) {
                     QFile file(database);
                     ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                     // Plain text stands where the database should be, so the program must refuse
                     // the file as not its own.
                     file.write("Employee list\nE1 Ann\n");
                 },
                 {},
                 1,
                 {ErrorSaying(NotOurs)}},
        ExitCase{"FileWithoutTables",
                 [](const QString& database) {
                     QFile::remove(database);
                     // A new file holds only an unrelated table, so the program's own tables are
                     // reported as missing.
                     RunSql(database, "CREATE TABLE Other (x)");
                 },
                 {},
                 1,
                 {ErrorSaying(QStringLiteral("are missing"))}},
        ExitCase{
            "LoginAccountsWithoutAColumn",
            [](const QString& database) { RunSql(database, "ALTER TABLE Admin DROP COLUMN UserPassword"); },
            {},
            1,
            {ErrorSaying(QStringLiteral("UserPassword"))}},
        // Refused before the login window reads anything.
        ExitCase{"EmployeeWithoutTitle",
                 [](const QString& database) {
                     // The employee row is added while the column still exists; dropping the
                     // column afterwards leaves a stored employee without a title.
                     EmployeeRow(QStringLiteral("E1")).Id(1).AddTo(database);
                     RunSql(database, "ALTER TABLE Employee DROP COLUMN EmployeeTitle");
                 },
                 {},
                 1,
                 {ErrorSaying(QStringLiteral("the table Employee has no column EmployeeTitle"))}},
        ExitCase{"PunchesWithoutFlagAbsence",
                 [](const QString& database) { RunSql(database, "ALTER TABLE PersonalLog DROP COLUMN FlagAbsence"); },
                 {},
                 1,
                 {ErrorSaying(QStringLiteral("the table PersonalLog has no column FlagAbsence"))}},
        ExitCase{"ReadOnlyFile",
                 [](const QString& database) { QFile::setPermissions(database, QFile::ReadOwner); },
                 {},
                 1,
                 {ErrorSaying(QStringLiteral("cannot be written"))}}),
    [](const auto& info) { return std::string(info.param.name); });

using AdminStart = ProgramFolderTest;

TEST_F(AdminStart, SaysPlainlyThatAnotherProgramHoldsTheFile) {
    // The shared locked-file check is run here for the administration program in this test's
    // folder.
    ExpectRefusedWhileLocked(QStringLiteral("BrevolaAdmin"), folder.path());
}

} // namespace
} // namespace brevola::test
