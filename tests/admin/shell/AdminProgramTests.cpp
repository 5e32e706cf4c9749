// The whole program: the start-up on a fresh copy of the delivered database, the first
// administrator's login, and the way out through the exit question. The start-up runs in a
// child process because the system's short-date form is read once per process.
#include "AdminStartup.h"
#include "Database.h"
#include "DatabaseTest.h"
#include "Password.h"
#include "ScriptedPrompt.h"
#include "ShellStartup.h"
#include "ShellState.h"
#include "Startup.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

const char* const ChildVariable = "BREVOLA_ADMIN_PROGRAM_CHILD";
const char* const LoggedInMarker = "ADMIN-PROGRAM-LOGGED-IN";

// Fills the login window, which asks for the first administrator on a fresh database.
void CreateFirstAdministrator() {
    QWidget* login = QApplication::activeModalWidget();
    if (!login || login->objectName() != "FormLogin") {
        QTimer::singleShot(20, CreateFirstAdministrator);
        return;
    }
    login->findChild<QLineEdit*>("TextUser")->setText("Chief");
    login->findChild<QLineEdit*>("TextPassWord")->setText("Pass1");
    QLineEdit* confirm = login->findChild<QLineEdit*>("TextConfirm");
    if (!confirm) {
        std::fprintf(stderr, "the login does not offer the first administrator\n");
        std::_Exit(3);
    }
    confirm->setText("pass1");
    login->findChild<QPushButton*>("CmdOK")->click();
}

TEST(AdminProgramChild, StartsLogsInAndLeavesThroughTheExitQuestion) {
    if (qEnvironmentVariableIsEmpty(ChildVariable)) {
        GTEST_SKIP() << "runs as the child of AdminProgram.StartsOnTheDeliveredDatabase";
    }
    ScriptedPrompt prompt;
    prompt.onMessage = [](const ShownMessage& m) { std::fprintf(stderr, "message: %s\n", qPrintable(m.text)); };
    ShellStartupWindows windows(RegisterAdminWindows);
    QTimer::singleShot(0, CreateFirstAdministrator);
    ASSERT_TRUE(Main(windows));
    ASSERT_NE(windows.Window(), nullptr);
    EXPECT_TRUE(windows.Window()->isVisible());
    EXPECT_EQ(LoginUserName(), "Chief");
    // No employee in the delivered database: the calendar items are off.
    EXPECT_FALSE(windows.Window()->MenuItem("MNMonthCalendar")->isEnabled());
    EXPECT_TRUE(windows.Window()->MenuItem("MNExit")->isEnabled());
    ASSERT_FALSE(::testing::Test::HasFailure());
    std::printf("%s\n", LoggedInMarker);
    std::fflush(stdout);
    prompt.Answer(PromptAnswer::Yes);
    windows.Window()->MenuItem("MNExit")->trigger(); // ends the process
    FAIL() << "the program did not end";
}

TEST(AdminProgram, StartsOnTheDeliveredDatabase) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char* name : {"ZelkoTA.mdb", "ZelkoTAHistory.mdb", "ZelkoTA_History.mdb"}) {
        const QString target = QDir(home.path()).filePath(name);
        ASSERT_TRUE(QFile::copy(QDir(PristineDataDir()).filePath(name), target)) << name;
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildVariable, "1");
    env.insert("BREVOLA_HOME", home.path());
    env.insert("ODBCINI", QDir(home.path()).filePath("odbc.ini"));
    env.insert("LANG", "en_US.UTF-8");
    env.insert("LC_ALL", "en_US.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=AdminProgramChild.StartsLogsInAndLeavesThroughTheExitQuestion"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains(LoggedInMarker)) << output.toStdString();
    // No message during the start; the exit question at the end.
    const qsizetype marker = output.indexOf(LoggedInMarker);
    EXPECT_FALSE(output.left(marker).contains("message:")) << output.toStdString();
    EXPECT_TRUE(output.mid(marker).contains("message: Are you sure to exit...?")) << output.toStdString();

    // The data source names the database of the program's folder.
    QFile odbcIni(QDir(home.path()).filePath("odbc.ini"));
    ASSERT_TRUE(odbcIni.open(QIODevice::ReadOnly));
    EXPECT_TRUE(odbcIni.readAll().contains(QDir(home.path()).filePath("ZelkoTA.mdb").toUtf8()));

    for (const char* file : {"ZelkoTA.mdb", "ZelkoTA_Backup.mdb"}) {
        SCOPED_TRACE(file);
        Connection check("ProgramCheck");
        check.Open(QDir(home.path()).filePath(file));
        Recordset rs = check.Query("SELECT UserName, UserPassword FROM Admin");
        ASSERT_TRUE(rs.Next());
        EXPECT_EQ(rs.Text("UserName"), "Chief");
        EXPECT_TRUE(Password::VerifyPassword("PASS1", rs.Text("UserPassword")));
        EXPECT_FALSE(rs.Next());
#ifdef BREVOLA_DOMAIN_STARTUP
        const QString year = QString::number(QDate::currentDate().year());
        EXPECT_EQ(check.Scalar("SELECT COUNT(*) FROM CalendarHoliday WHERE CalendarHolidayDate LIKE ?", {year + "-%"})
                      .toInt(),
                  QDate(QDate::currentDate().year(), 1, 1).daysInYear());
#endif
        check.Close();
    }
}

} // namespace
} // namespace brevola::test
