// The whole program on a fresh copy of the delivered database: the start-up, the first
// administrator's login, the menus, and the way out through the exit question with its backup.
// The same test runs once more in a child process, where the end of the program is the real
// end of the process.
#include "AdminStartup.h"
#include "AdminState.h"
#include "Database.h"
#include "DatabaseTest.h"
#include "Helpers.h"
#include "Password.h"
#include "Program.h"
#include "ProgramState.h"
#include "ShellStartup.h"
#include "Startup.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// Set in the child process: the program's end is the process's end.
const char* const RealExitVariable = "BREVOLA_ADMIN_REAL_EXIT";
const char* const FolderMarker = "ADMIN-PROGRAM-FOLDER=";
const char* const LoggedInMarker = "ADMIN-PROGRAM-LOGGED-IN";

// The year of the fixture's clock, in the child as in the parent.
constexpr int FixtureYear = 2004;

bool RealExit() {
    return !qEnvironmentVariableIsEmpty(RealExitVariable);
}

// Fills the login window, which asks for the first administrator on a fresh database.
void CreateFirstAdministrator() {
    QWidget* login = QApplication::activeModalWidget();
    if (!login || login->objectName() != "FormLogin") {
        QTimer::singleShot(20, CreateFirstAdministrator);
        return;
    }
    QLineEdit* confirm = login->findChild<QLineEdit*>("TextConfirm");
    if (!confirm || !confirm->isVisible()) {
        std::fprintf(stderr, "the login does not offer the first administrator\n");
        std::_Exit(3);
    }
    login->findChild<QLineEdit*>("TextUser")->setText(" Chief ");
    login->findChild<QLineEdit*>("TextPassWord")->setText("Pass1");
    confirm->setText("pass1");
    login->findChild<QPushButton*>("CmdOK")->click();
}

class AdminProgramTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ResetFormOpenFlags();
        if (RealExit()) {
            SetExitHandler({});
            folder.setAutoRemove(false); // the parent checks the files and removes the folder
            std::printf("%s%s\n", FolderMarker, qPrintable(folder.path()));
            std::fflush(stdout);
        }
        prompt.onMessage = [](const ShownMessage& m) {
            std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        };
    }
    void TearDown() override {
        if (AdminObjectExists()) {
            ReleaseAdminObject();
        }
        MainConnection().Close();
        ResetFormOpenFlags();
        ProgramFolderTest::TearDown();
    }
    int Children(ZelkoMain& main, const QString& objectName) {
        int count = 0;
        for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
            count += sub->widget() && sub->widget()->objectName() == objectName ? 1 : 0;
        }
        return count;
    }
};

void CheckProgramFiles(const QString& folderPath, int year) {
    for (const char* file : {"ZelkoTA.mdb", "ZelkoTA_Backup.mdb"}) {
        SCOPED_TRACE(file);
        Connection check("ProgramCheck");
        check.Open(QDir(folderPath).filePath(file));
        Recordset rs = check.Query("SELECT UserName, UserPassword FROM Admin");
        ASSERT_TRUE(rs.Next());
        EXPECT_EQ(rs.Text("UserName"), "Chief");
        EXPECT_NE(rs.Text("UserPassword"), "Pass1") << "stored hashed";
        EXPECT_TRUE(Password::VerifyPassword("PASS1", rs.Text("UserPassword")));
        EXPECT_FALSE(rs.Next());
        EXPECT_EQ(check
                      .Scalar("SELECT COUNT(*) FROM CalendarHoliday WHERE CalendarHolidayDate LIKE ?",
                              {QString::number(year) + "-%"})
                      .toInt(),
                  QDate(year, 1, 1).daysInYear());
        check.Close();
    }
    // The data source names the database of the program's folder.
    QFile odbcIni(QDir(folderPath).filePath("odbc.ini"));
    ASSERT_TRUE(odbcIni.open(QIODevice::ReadOnly));
    EXPECT_TRUE(odbcIni.readAll().contains(QDir(folderPath).filePath("ZelkoTA.mdb").toUtf8()));
}

TEST_F(AdminProgramTest, StartsLogsInOpensItsWindowsAndLeavesThroughTheExitQuestion) {
    ShellStartupWindows windows(RegisterAdminWindows);
    QTimer::singleShot(0, CreateFirstAdministrator);
    ASSERT_TRUE(Main(windows, QLocale(QLocale::English, QLocale::UnitedStates)));
    ZelkoMain* main = windows.Window();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(prompt.messages.empty()) << "no message during the start";
    EXPECT_EQ(LoginUserName(), "Chief");
    ASSERT_TRUE(AdminObjectExists());
    EXPECT_EQ(AdminObject().Administrators().Count(), 1);
    // No employee in the delivered database: the calendar items are off; no GeneralInfo row.
    EXPECT_FALSE(main->IsMenuItemEnabled("MNMonthCalendar"));
    EXPECT_FALSE(main->IsMenuItemEnabled("MNYearAtGlance"));
    EXPECT_EQ(NonWorkingDayList(), "");

    // The windows that exist open from their items.
    const std::pair<const char*, const char*> items[] = {{"MNAdminInformation", "FormAdmin"},
                                                         {"MNFunctionKey", "frmFunctionKey"},
                                                         {"MNSecurityLevel", "frmSecurityLevel"},
                                                         {"MNGeneralInfo", "FormGeneralInfo"}};
    for (const auto& [item, form] : items) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(main->IsMenuItemEnabled(item));
        main->MenuItem(item)->trigger();
        EXPECT_EQ(Children(*main, form), 1);
    }
    EXPECT_FALSE(main->IsMenuItemEnabled("MNNewFingerPrintRegistration"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    if (RealExit()) {
        std::printf("%s\n", LoggedInMarker);
        std::fflush(stdout);
    }

    prompt.Answer(PromptAnswer::Yes);
    EXPECT_THROW(main->MenuItem("MNExit")->trigger(), ProgramExited);
    ASSERT_FALSE(RealExit()) << "the program did not end";
    EXPECT_EQ(prompt.Last().text, "Are you sure to exit...?");
    EXPECT_FALSE(MainConnection().IsOpen());
    EXPECT_FALSE(AdminObjectExists());
    ASSERT_EQ(clock.Today().year(), FixtureYear);
    CheckProgramFiles(folder.path(), FixtureYear);
}

TEST(AdminProgram, EndsItsProcessThroughTheExitQuestion) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(RealExitVariable, "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=AdminProgramTest.StartsLogsInOpensItsWindowsAndLeavesThroughTheExitQuestion"});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    const std::string all = (output + errors).toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << all;
    EXPECT_EQ(child.exitCode(), 0) << all;
    EXPECT_TRUE(output.contains(LoggedInMarker)) << all;
    EXPECT_TRUE(errors.contains("message: Are you sure to exit...?")) << all;
    EXPECT_FALSE(output.contains("[  PASSED  ]")) << "the process ended inside the test: " << all;

    const qsizetype at = output.indexOf(FolderMarker);
    ASSERT_GE(at, 0) << all;
    const QString folderPath = output.mid(at + qstrlen(FolderMarker)).section('\n', 0, 0).trimmed();
    ASSERT_FALSE(folderPath.isEmpty());
    CheckProgramFiles(folderPath, FixtureYear);
    QDir(folderPath).removeRecursively();
}

// The delivered program itself, as scripts/run starts it: it registers the data source, opens
// the database and waits at the login; it does not end or crash on its own.
TEST_F(AdminProgramTest, DeliveredProgramStartsAndWaitsAtTheLogin) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREVOLA_HOME", folder.path());
    env.insert("ODBCINI", FolderFile("odbc.ini"));
    env.insert("LANG", "en_US.UTF-8");
    env.insert("LC_ALL", "en_US.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove(RealExitVariable);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BREVOLA_TEST_BIN_DIR "/BrevolaAdmin"));
    ASSERT_TRUE(program.waitForStarted(-1));
    // Wait until the start-up has opened the database (or the program ended), then a while more.
    bool ended = false;
    while (!ended && !QFile::exists(FolderFile("ZelkoTA.mdb-wal"))) {
        ended = program.waitForFinished(200);
    }
    ended = ended || program.waitForFinished(1000);
    const std::string output = program.readAll().toStdString();
    if (!ended) {
        program.kill();
        program.waitForFinished(10000);
    }
    EXPECT_FALSE(ended) << "exit code " << program.exitCode() << ": " << output;
    EXPECT_TRUE(QFile::exists(FolderFile("ZelkoTA.mdb-wal"))) << "the database is open";
    QFile odbcIni(FolderFile("odbc.ini"));
    ASSERT_TRUE(odbcIni.open(QIODevice::ReadOnly));
    EXPECT_TRUE(odbcIni.readAll().contains(FolderFile("ZelkoTA.mdb").toUtf8()));
}

} // namespace
} // namespace brevola::test
