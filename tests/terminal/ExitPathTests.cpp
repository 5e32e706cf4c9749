// Every way the delivered terminal ends, each in a process of its own: the process ends with
// the program's own exit status and never with a crash, a refused start says why in one message,
// and the refused database file is left as it was.
#include "Database.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "Password.h"
#include "ProgramProcess.h"
#include "ReportSource.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// The run's surroundings, set by default and then changed by the case's prepare function before
// anything is written or started.
struct Setting {
    QString database;
    QByteArray reader;      // a reader simulator's version id ("" = no reader)
    bool dataSource = true; // the administration program registered "Report"
    QString locale = QStringLiteral("en_US.UTF-8");
};

// One way of ending. code is the exit status expected, says is a piece of the only message shown,
// and a non-empty folder names a subfolder the database is moved into first.
struct ExitCase {
    const char* name;
    std::function<void(Setting&)> prepare;
    int code;
    const char* says; // in the one message shown; "" = no message at all
    const char* folder = "";
    QStringList steps = {}; // after closing the clock-in window
};

// Lets the test framework print a case by its name instead of its raw bytes, so a failure is
// reported as, say, TextFile.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalExit : public ProgramFolderTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(TerminalExit, EndsWithItsOwnStatus) {
    const ExitCase& c = GetParam();
    QString home = folder.path();
    // A non-empty folder name means a move. FolderWithUriCharacters puts the file in a folder
    // named with '#', '?', '%' and a space.
    if (*c.folder) {
        home = FolderFile(QString::fromUtf8(c.folder));
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(
            QFile::rename(FolderFile(QStringLiteral("ZelkoTA.mdb")), QDir(home).filePath("ZelkoTA.mdb")));
    }
    Setting setting;
    setting.database = QDir(home).filePath(QStringLiteral("ZelkoTA.mdb"));
    // prepare runs only after the path is set, so each case changes the very file the program will
    // open.
    c.prepare(setting);
    QTemporaryDir reader;
    // The version file is written only for a reader id. With none, an empty reader path goes to
    // the program.
    if (!setting.reader.isEmpty()) {
        QFile version(QDir(reader.path()).filePath(QStringLiteral("version")));
        ASSERT_TRUE(version.open(QIODevice::WriteOnly));
        version.write(setting.reader);
    }
    // An ASSERT inside a prepare lambda only returns from the lambda, so its failure is caught
    // here, before the program starts.
    ASSERT_FALSE(::testing::Test::HasFailure());
    // ODBCINI points into the home folder, and an empty answer from WriteReportSource means the
    // source was registered. NoDataSource skips both.
    if (setting.dataSource) {
        qputenv("ODBCINI", QDir(home).filePath(QStringLiteral("odbc.ini")).toUtf8());
        ASSERT_TRUE(WriteReportSource(setting.database).isEmpty());
    }
    // The snapshot is taken after prepare, so a refused run is compared with the file as the case
    // left it.
    const QByteArray before = FileContents(setting.database);
    // The data source file is the user's, not the program folder's.
    const auto files = [&home] {
        QStringList names = QDir(home).entryList(QDir::Files);
        names.removeAll(QStringLiteral("odbc.ini"));
        return names;
    };
    const QStringList filesBefore = files();

    // Every run closes the clock-in window first, and the case's steps, such as the administrator
    // login, follow.
    const ProgramRun run = RunProgram(QStringLiteral("BrevolaAttendance"),
                                      {home, QStringList{QStringLiteral("close=FormAbsence")} + c.steps,
                                       setting.locale, setting.reader.isEmpty() ? QString() : reader.path()});
    ASSERT_TRUE(run.driverLoaded) << run.Report();
    ASSERT_FALSE(run.crashed) << run.Report();
    EXPECT_EQ(run.exitCode, c.code) << run.Report();
    const QStringList shown = run.Shown();
    if (*c.says) {
        ASSERT_EQ(shown.size(), 1) << run.Report();
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.says))) << run.Report();
        // Refusals with status 1 begin with "Error number: ", except the two cases named here.
        if (c.code == 1 && std::string(c.name) != "WrongReaderVersion" &&
            std::string(c.name) != "DayFirstDateSetting") {
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error number: "))) << run.Report();
        }
    } else {
        EXPECT_TRUE(shown.isEmpty()) << run.Report();
    }
    // Only a case with steps logs in to close, and that closing must leave exactly one
    // AttendanceLog row for Chief.
    if (!c.steps.isEmpty()) {
        Connection check(QStringLiteral("Check"));
        check.Open(setting.database);
        EXPECT_EQ(check.Scalar(QStringLiteral("SELECT COUNT(*) FROM AttendanceLog WHERE UserName = 'Chief'"))
                      .toInt(),
                  1)
            << "the closing is logged";
        check.Close();
    }
    // A refused start leaves the database byte for byte as before and makes or removes no file in
    // the home folder.
    if (c.code != 0) {
        EXPECT_EQ(FileContents(setting.database), before) << "the refused file was changed";
        EXPECT_EQ(files(), filesBefore) << "a file was made or removed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalExit,
    ::testing::Values(
        ExitCase{"NormalEnd", [](Setting&) {}, 0, ""},
        ExitCase{"NormalEndWithAReader", [](Setting& s) { s.reader = "2520"; }, 0, ""},
        ExitCase{"FolderWithUriCharacters", [](Setting&) {}, 0, "", "a #b?c%d e"},
        ExitCase{"ClosedByAnAdministrator",
                 [](Setting& s) {
                     // Adds the administrator Chief with the encrypted password Pass1, so the step
                     // login=Chief/Pass1 can close the window with status 0.
                     Connection connection(QStringLiteral("Preparation"));
                     connection.Open(s.database);
                     connection.Execute(
                         QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) "
                                        "VALUES ('Chief', ?, 1)"),
                         {Password::EncryptPassword(QStringLiteral("Pass1"))});
                     connection.Close();
                 },
                 0,
                 "",
                 "",
                 {QStringLiteral("login=Chief/Pass1")}},
        ExitCase{"WrongReaderVersion", [](Setting& s) { s.reader = "2510"; }, 1,
                 "Sorry, the device incorrect version"},
        ExitCase{"DayFirstDateSetting", [](Setting& s) { s.locale = QStringLiteral("en_GB.UTF-8"); }, 1,
                 "The short date style"},
        ExitCase{"NoDataSource", [](Setting& s) { s.dataSource = false; }, 1, "\"Report\" not found"},
        ExitCase{"MissingFile", [](Setting& s) { QFile::remove(s.database); }, 1, "does not exist"},
        ExitCase{"ZeroByteFile", [](Setting& s) { QFile(s.database).resize(0); }, 1,
                 "not a database of this system"},
        ExitCase{"TextFile",
                 [](Setting& s) {
                     QFile file(s.database);
                     // Truncate empties the database first, so the file holds only the two text
                     // lines.
                     ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                     file.write("Employee list\nE1 Ann\n");
                 },
                 1, "not a database of this system"},
        ExitCase{"FileWithoutTables",
                 [](Setting& s) {
                     // After the removal, RunSql makes a new file holding only the table Other.
                     QFile::remove(s.database);
                     RunSql(s.database, "CREATE TABLE Other (x)");
                 },
                 1, "are missing"},
        ExitCase{"EmployeeWithoutTitle",
                 [](Setting& s) {
                     // The employee row goes in before EmployeeTitle is dropped, so the refused
                     // file still holds data.
                     EmployeeRow(QStringLiteral("E1")).Id(1).AddTo(s.database);
                     RunSql(s.database, "ALTER TABLE Employee DROP COLUMN EmployeeTitle");
                 },
                 1, "the table Employee has no column EmployeeTitle"},
        // Without the check every punch of the day would fail.
        ExitCase{"PunchesWithoutFlagAbsence",
                 [](Setting& s) { RunSql(s.database, "ALTER TABLE PersonalLog DROP COLUMN FlagAbsence"); }, 1,
                 "the table PersonalLog has no column FlagAbsence"},
        ExitCase{"ReadOnlyFile", [](Setting& s) { QFile::setPermissions(s.database, QFile::ReadOwner); }, 1,
                 "cannot be written"}),
    [](const auto& info) { return std::string(info.param.name); });

using TerminalStart = ProgramFolderTest;

TEST_F(TerminalStart, SaysPlainlyThatAnotherProgramHoldsTheFile) {
    // The source is registered first, so the refusal tested is the lock held by another program
    // and not a missing source.
    ASSERT_TRUE(WriteReportSource(FolderFile(QStringLiteral("ZelkoTA.mdb"))).isEmpty());
    ExpectRefusedWhileLocked(QStringLiteral("BrevolaAttendance"), folder.path());
}

} // namespace
} // namespace brevola::test
