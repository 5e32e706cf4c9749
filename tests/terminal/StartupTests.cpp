/*
 * Tests how the terminal starts through TerminalMain. Each test gets a program folder with a
 * freshly written ZelkoTA.mdb, may add rows to it through its own connection, then calls
 * TerminalMain with a locale. It checks the returned window, the values read at startup and the
 * prompts recorded on the way. The cases cover a missing company row, a company row with employee
 * photos, a day-first date setting, reader versions, a missing reader, a missing data source and
 * attendance log rows.
 */
#include "AdminAttendance.h"
#include "Database.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "FakeFingerprint.h"
#include "FakeTone.h"
#include "FormAbsence.h"
#include "Helpers.h"
#include "ReportSource.h"
#include "ZelkoAbsenceModule.h"

#include <QFile>
#include <QLabel>
#include <QTimer>

namespace brevola::test {
namespace {

// US English, whose short date puts the month first; every test that expects startup to succeed
// passes it.
const QLocale MonthFirst(QLocale::English, QLocale::UnitedStates);

class StartupTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // An empty result from WriteReportSource is taken as success.
        ASSERT_TRUE(WriteReportSource(FolderFile(QStringLiteral("ZelkoTA.mdb"))).isEmpty());
    }
    void TearDown() override {
        // The window goes first, so it is destroyed while the main connection is still open.
        window.reset();
        MainConnection().Close();
        ProgramFolderTest::TearDown();
    }
    // Rows written before the terminal starts, through a connection of the test's own.
    void Prepare(const QString& sql, const Params& params = {}) {
        // A connection named "setup", separate from MainConnection, so rows exist before the
        // terminal opens the file.
        Connection setup(QStringLiteral("setup"));
        setup.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
        setup.Execute(sql, params);
    }
    // Finds a label of the window by its object name and returns its text.
    QString Label(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    FakeFingerprint fingerprint;
    std::unique_ptr<FormAbsence> window;
};

TEST_F(StartupTest, DefaultsWithoutCompanyRow) {
    window = TerminalMain(MonthFirst);
    ASSERT_TRUE(window);
    EXPECT_EQ(CompanyTitle(), QStringLiteral("Zelko Time Attendance"));
    // Without a GeneralInfo row, the non-working days are the comma-wrapped list ",1,7,".
    EXPECT_EQ(NonWorkingDayList(), QStringLiteral(",1,7,"));
    EXPECT_EQ(Label("LblCompany"), QStringLiteral("Zelko Time Attendance"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->ReaderMode());
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(StartupTest, CompanyRowAndEmployeePhotos) {
    Prepare(
        QStringLiteral("INSERT INTO GeneralInfo (CompanyName, NonWorkingDay) VALUES ('  Acme  ', ',1,')"));
    for (const EmployeeRow& employee : {EmployeeRow(QStringLiteral("A1"))
                                            .Id(1)
                                            .Set(QStringLiteral("EmployeePicture"), QByteArray("abc"))
                                            .Set(QStringLiteral("EmployeePictureLength"), 3),
                                        EmployeeRow(QStringLiteral("A2"))
                                            .Id(2)
                                            .Set(QStringLiteral("EmployeePicture"), Null())
                                            .Set(QStringLiteral("EmployeePictureLength"), 0)}) {
        Prepare(employee.Sql(), employee.Values());
    }
    window = TerminalMain(MonthFirst);
    ASSERT_TRUE(window);
    // The stored name '  Acme  ' comes back trimmed, and the row's ",1," replaces the default
    // list.
    EXPECT_EQ(CompanyTitle(), QStringLiteral("Acme"));
    EXPECT_EQ(NonWorkingDayList(), QStringLiteral(",1,"));
    Employee_Attendances& employees = TerminalEmployees().Employee_Attendances();
    EXPECT_EQ(employees.Count(), 2);
    // A1's three stored bytes are written to the file at this path. The "a1" lookup then shows
    // that Item finds employees regardless of case.
    const QString photo = PictureFilePath(PictureKind::Employee, QStringLiteral("A1"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("abc"));
    EXPECT_EQ(employees.Item(QStringLiteral("a1"))->EmployeePicture(), photo);
    // A2 has a null picture of length 0, so no path is set; A3 was never inserted and gives
    // nullptr.
    EXPECT_EQ(employees.Item(QStringLiteral("A2"))->EmployeePicture(), QString());
    EXPECT_EQ(employees.Item(QStringLiteral("A3")), nullptr);
}

TEST_F(StartupTest, DayFirstDateSettingEndsBeforeTheDatabase) {
    EXPECT_FALSE(TerminalMain(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_FALSE(MainConnection().IsOpen());
    EXPECT_EQ(fingerprint.openedHandles.size(), 0u);
    EXPECT_FALSE(prompt.messages.empty());
}

TEST_F(StartupTest, ReaderVersionCheck) {
    struct Case {
        QByteArray version;
        bool ends;
    };
    for (const Case& c :
         {Case{"2.5.2.0", false}, Case{"2.5.2.0.1", false}, Case{"2.5.2.1", true}, Case{"", true}}) {
        fingerprint.version = c.version;
        prompt.Clear();
        if (c.ends) {
            EXPECT_THROW(TerminalMain(MonthFirst), ProgramExited) << c.version.constData();
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, QStringLiteral("Sorry, the device incorrect version"));
            EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
            EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
        } else {
            window = TerminalMain(MonthFirst);
            EXPECT_TRUE(prompt.messages.empty()) << c.version.constData();
            window.reset();
        }
        // Closed after every case, so the next case opens the reader anew.
        ReaderSession::Close();
    }
}

TEST_F(StartupTest, NoReaderIsNotAFailure) {
    // An initResult of -1 means no reader; startup still succeeds, in a mode without the reader.
    fingerprint.initResult = -1;
    window = TerminalMain(MonthFirst);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->ReaderMode());
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Can not open qel Fingerprint Device"));
}

TEST_F(StartupTest, MissingDataSourceIsAnError) {
    // Points ODBC at another ini file, where the data source is not found.
    qputenv("ODBCINI", FolderFile(QStringLiteral("other.ini")).toUtf8());
    EXPECT_THROW(TerminalMain(MonthFirst), DatabaseError);
}

TEST_F(StartupTest, ClosingsOfOneDayGiveOneRowEach) {
    window = TerminalMain(MonthFirst);
    // With the clock at 9:30 on 5 December 2004, each log row stores "2004-12-05" and "09:30: AM".
    // Two closings that day give two rows, read back in insertion order.
    clock.Set(QDateTime(QDate(2004, 12, 5), QTime(9, 30)));
    AddAttendanceLog(QStringLiteral("Boss"));
    AddAttendanceLog(QStringLiteral("clerk"));
    Recordset rs = MainConnection().Query(
        QStringLiteral("SELECT UserName, DateLog, TimeLog FROM AttendanceLog ORDER BY rowid"));
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(rs.Text(QStringLiteral("UserName")), QStringLiteral("Boss"));
    EXPECT_EQ(rs.Text(QStringLiteral("DateLog")), QStringLiteral("2004-12-05"));
    EXPECT_EQ(rs.Text(QStringLiteral("TimeLog")), QStringLiteral("09:30: AM"));
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(rs.Text(QStringLiteral("UserName")), QStringLiteral("clerk"));
}

} // namespace
} // namespace brevola::test
