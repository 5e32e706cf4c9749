// The administration program's start-up order and its shut-down.
#include "Admin.h"
#include "AdminState.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "FakeFingerprint.h"
#include "FingerprintLibrary.h"
#include "Helpers.h"
#include "LockHolder.h"
#include "ProgramState.h"
#include "ReportSource.h"
#include "Startup.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace brevola;
using brevola::test::EmployeeRow;
using brevola::test::ProgramExited;
using brevola::test::ProgramFolderTest;

namespace {

// US English short dates put the month first, which Main accepts; the German locale used further
// down puts the day first and is refused.
const QLocale MonthFirst(QLocale::English, QLocale::UnitedStates);

// Records the window steps in order, with what the program held at each.
class FakeWindows final : public StartupWindows {
public:
    // Records whether the program's main connection is already open at the moment the main window
    // appears; the first test expects that it is.
    void ShowMainWindow() override {
        calls << QStringLiteral("ShowMainWindow");
        connectionOpenAtMainWindow = MainConnection().IsOpen();
    }
    // adminBeforeLogin starts true so that a missing call is not taken for success; Main is
    // expected to have no Admin object yet when the login runs. onLogin lets a test act inside
    // this step, for example to drop a table, open the reader, throw, or close the program.
    void RunLogin() override {
        calls << QStringLiteral("RunLogin");
        adminBeforeLogin = AdminObjectExists();
        if (onLogin) {
            onLogin();
        }
    }
    // The flag is stored as text so that order and value are compared in one list. The step also
    // counts the years the Admin object lists at this point; the count stays -1 if the step never
    // runs.
    void SetCalendarMenusEnabled(bool enabled) override {
        calls << QStringLiteral("SetCalendarMenusEnabled(%1)").arg(enabled ? QStringLiteral("true")
                                                                           : QStringLiteral("false"));
        yearsListedAtMenus = AdminObject().YearHolidays().Count();
    }
    QStringList calls;
    bool connectionOpenAtMainWindow = false;
    bool adminBeforeLogin = true;
    int yearsListedAtMenus = -1;
    std::function<void()> onLogin;
};

// Prepares the main file through its own connection, setup, before Main opens it, and reads
// results back through the same connection afterwards.
class Startup : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The delivered file, prepared before the program starts.
        setup.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    }
    // Undoes, in turn, what a run may have left: the setup connection, the program's main
    // connection, its global objects and the remembered reader session, and only then the base
    // fixture.
    void TearDown() override {
        setup.Close();
        MainConnection().Close();
        ResetProgramObjects();
        ReaderSession::Forget();
        ProgramFolderTest::TearDown();
    }
    // Each new employee gets the current row count plus one as EmployeeID (1, then 2), because the
    // schema refuses a repeated ID. All of them are on shift S1.
    void InsertEmployee(const QString& code, int status) {
        EmployeeRow(code)
            .Id(setup.Scalar(QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt() + 1)
            .Shift(QStringLiteral("S1"))
            .Status(status)
            .AddTo(setup);
    }
    void InsertYear(int year) {
        // The loop stops once addDays crosses into the next year, giving 365 rows for 2003 and 366
        // for 2004. Each row has its weekday number as status and an empty description.
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            setup.Execute(QStringLiteral("INSERT INTO CalendarHoliday VALUES (?, ?, '')"),
                          {DateValue(d), WeekdayNumber(d)});
        }
    }
    qint64 Rows(const QString& sql, const Params& params = {}) { return setup.Scalar(sql, params).toLongLong(); }

    Connection setup{QStringLiteral("setup")};
    FakeWindows windows;
};

// With no calendar rows, the program creates the current year after the login; by these
// expectations that year is 2004. The menus are therefore set off, one year is listed, and the
// single employee gets 366 personal days. That employee has status 1 and ActiveEmployeeExists
// gives 0, while status 0 in the next test gives 1.
TEST_F(Startup, EmptyCalendarGetsTheCurrentYearAfterTheLogin) {
    InsertEmployee(QStringLiteral("E1"), 1);
    ASSERT_TRUE(Main(windows, MonthFirst));
    EXPECT_EQ(windows.calls, (QStringList{QStringLiteral("ShowMainWindow"), QStringLiteral("RunLogin"),
                                          QStringLiteral("SetCalendarMenusEnabled(false)")}));
    EXPECT_TRUE(windows.connectionOpenAtMainWindow);
    EXPECT_FALSE(windows.adminBeforeLogin);
    EXPECT_EQ(windows.yearsListedAtMenus, 1);
    EXPECT_EQ(LookUpDataSource(ReportSourceName), FolderFile(QStringLiteral("ZelkoTA.mdb")));
    EXPECT_EQ(EditModeColor(), 255u);
    EXPECT_EQ(AddModeColor(), 65535u);
    EXPECT_TRUE(LinkObjectExists());
    Admin& admin = AdminObject();
    EXPECT_EQ(admin.CalendarHolidays().Count(), 366);
    EXPECT_EQ(admin.YearHolidays().Item(QStringLiteral("2004"))->Year(), 2004);
    EXPECT_EQ(admin.Employees().Count(), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE EmployeeCode = 'E1'")), 366);
    EXPECT_EQ(NonWorkingDayList(), QString());
    EXPECT_EQ(ActiveEmployeeExists(), 0);
    EXPECT_TRUE(prompt.messages.empty());
}

// With only 2003 present and a current year of 2004, the start adds 2004. That gives 365 + 366
// company days, 366 personal days from 2004-01-01, two listed years and the menus turned on. The
// NonWorkingDay text is read back unchanged.
TEST_F(Startup, FirstStartInANewYearCreatesIt) {
    InsertYear(2003);
    InsertEmployee(QStringLiteral("E1"), 0);
    setup.Execute(QStringLiteral("INSERT INTO GeneralInfo VALUES ('ACME', ',0,1,7,')"));
    ASSERT_TRUE(Main(windows, MonthFirst));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday")), 365 + 366);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE PersonalCalendarDate >= '2004-01-01'")),
              366);
    EXPECT_EQ(AdminObject().YearHolidays().Count(), 2);
    EXPECT_EQ(windows.calls.last(), QStringLiteral("SetCalendarMenusEnabled(true)"));
    EXPECT_EQ(NonWorkingDayList(), QStringLiteral(",0,1,7,"));
    EXPECT_EQ(ActiveEmployeeExists(), 1);
}

// The current year is already present, so no company day is added and only employees with no day
// in it are filled: OLD keeps its single row and NEW gets 366.
TEST_F(Startup, PresentYearOnlyCompletesEmployeesWithoutDays) {
    InsertYear(2004);
    InsertEmployee(QStringLiteral("OLD"), 0);
    InsertEmployee(QStringLiteral("NEW"), 0);
    setup.Execute(QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                                 "PersonalCalendarStatus) VALUES ('OLD', 'S1', '2004-02-02', 0)"));
    ASSERT_TRUE(Main(windows, MonthFirst));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM CalendarHoliday")), 366);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE EmployeeCode = 'OLD'")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE EmployeeCode = 'NEW'")), 366);
}

// A day-first short date ends Main with a single message, before any window step, before the
// connection opens and before odbc.ini is written.
TEST_F(Startup, DayFirstDateSettingEndsBeforeAnythingIsOpened) {
    EXPECT_FALSE(Main(windows, QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_FALSE(MainConnection().IsOpen());
    EXPECT_FALSE(QFile::exists(FolderFile(QStringLiteral("odbc.ini"))));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("The short date style at regional settings is not valid")));
}

// The main file and its -wal and -shm companions are removed so that nothing is left to open. The
// message must begin with the error number and CR LF and name the file, and the start must not
// create the file again.
TEST_F(Startup, ConnectionFailureIsShownWithItsNumberAndEndsTheStart) {
    setup.Close();
    ASSERT_TRUE(QFile::remove(FolderFile(QStringLiteral("ZelkoTA.mdb"))));
    QFile::remove(FolderFile(QStringLiteral("ZelkoTA.mdb-wal")));
    QFile::remove(FolderFile(QStringLiteral("ZelkoTA.mdb-shm")));
    EXPECT_FALSE(Main(windows, MonthFirst));
    EXPECT_TRUE(windows.calls.isEmpty());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("Error number: %1\r\n").arg(DbErrors::FileMissing)));
    EXPECT_TRUE(prompt.Last().text.contains(QStringLiteral("ZelkoTA.mdb")));
    EXPECT_FALSE(QFile::exists(FolderFile(QStringLiteral("ZelkoTA.mdb"))));
    EXPECT_FALSE(AdminObjectExists());
}

TEST_F(Startup, LoadFailureAfterTheLoginIsShownAndEndsTheStart) {
    // Dropping Shift inside the login makes the loading that follows fail. Only the two window
    // steps before it have run, and one critical message is shown.
    windows.onLogin = [this] { setup.Execute(QStringLiteral("DROP TABLE Shift")); };
    EXPECT_FALSE(Main(windows, MonthFirst));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("Error number: ")));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
    EXPECT_EQ(windows.calls.size(), 2);
    EXPECT_FALSE(MainConnection().IsOpen());
}

// The login reads the accounts when it is made: its failure is a start-up failure like any other,
// shown once, with the reader and the connection closed after it.
TEST_F(Startup, FailureOfAWindowStepIsShownAndClosesWhatWasOpen) {
    test::FakeFingerprint fake;
    // The reader is opened before the throw, so the start has to close both the reader and the
    // connection on its way out; FakeFingerprint counts the closed handle.
    windows.onLogin = [] {
        ReaderSession::Open();
        throw DatabaseError(1, QStringLiteral("no such column: MinutiaeFP1"));
    };
    EXPECT_FALSE(Main(windows, MonthFirst));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Error number: 1\r\nno such column: MinutiaeFP1"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
    EXPECT_EQ(windows.calls, (QStringList{QStringLiteral("ShowMainWindow"), QStringLiteral("RunLogin")}));
    EXPECT_FALSE(MainConnection().IsOpen());
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(fake.closedHandles.size(), 1u);
    EXPECT_FALSE(AdminObjectExists());
}

// The start settles only the hidden names of the form the program itself gives, and only regular
// files no process holds locked: beside whole copies, the user's files of other hidden names (a
// pipe, a database another program is writing in) and the program's own hidden copy that another
// program holds in a write transaction all stay; what a killed copy left goes.
TEST_F(Startup, TheStartSettlesOnlyTheProgramsOwnHiddenNames) {
    // Whole copies, one at the exit copy's name and one at an archive-style name, must both stay.
    ASSERT_TRUE(QFile::copy(FolderFile(QStringLiteral("ZelkoTA.mdb")), FolderFile(ExitCopyFileName)));
    ASSERT_TRUE(QFile::copy(FolderFile(QStringLiteral("ZelkoTA_History.mdb")),
                            FolderFile(QStringLiteral("ZelkoTA_History2024.mdb"))));
    const QString mine = FolderFile(QStringLiteral(".ZelkoTA_Backup.mdb.mine"));
    // mine does not have the program's name form and stays. ownHeld has that form but is locked
    // below, so it stays too.
    const QString ownHeld = FolderFile(QStringLiteral(".ZelkoTA_Backup.mdb.brevola-00000000000000a7"));
    for (const QString& copy : {mine, ownHeld}) {
        ASSERT_TRUE(QFile::copy(FolderFile(QStringLiteral("ZelkoTA.mdb")), copy));
    }
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(FolderFile(QStringLiteral(".ZelkoTA_Backup.mdb.txt")), "the user's notes");
    write(FolderFile(QStringLiteral(".ZelkoTA_History2024.mdb.notes")), "the user's notes");
    // A named pipe under a hidden name, which the settling step must leave where it is.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(FolderFile(QStringLiteral(".ZelkoTA_Backup.mdb.q7"))).constData(), 0600),
        0);
    // Every name but those of the journal files that the writers keep while they write.
    const auto entries = [&] {
        QStringList found =
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        found.removeIf([](const QString& name) {
            return name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")) ||
                   name.endsWith(QLatin1String("-shm"));
        });
        found.sort();
        return found.join(QLatin1Char(' ')).toStdString();
    };
    // The listing is taken before the cut-short copy is written, so the final listing equals it
    // only if that copy alone is removed.
    const std::string kept = entries();
    write(FolderFile(QStringLiteral(".ZelkoTA_History2024.mdb.brevola-0123456789abcdef")),
          "a copy cut short");
    // Both files stay locked while SettleKilledCopies runs. They are released afterwards, and each
    // holder is expected to end cleanly.
    test::LockHolder writing(mine, std::chrono::hours(1), QStringLiteral("mine"));
    test::LockHolder writingOwn(ownHeld, std::chrono::hours(1), QStringLiteral("own"));

    SettleKilledCopies();
    writing.Release();
    writingOwn.Release();
    EXPECT_TRUE(writing.Join());
    EXPECT_TRUE(writingOwn.Join());
    EXPECT_EQ(entries(), kept);
}

// After a full start, the status picture, its active picture and each employee picture exist as
// files. Closing must remove all of them, carry on when one is already gone, close the reader once
// and close the connection, and drop the Admin object.
TEST_F(Startup, CloseAfterARunRemovesPictureFilesClosesReaderAndConnection) {
    test::FakeFingerprint fake;
    setup.Execute(QStringLiteral("INSERT INTO StatusWork (StatusName, StatusPicture, StatusPictureLength) "
                                 "VALUES ('Sick', x'4142', 2)"));
    InsertEmployee(QStringLiteral("E1"), 0);
    InsertEmployee(QStringLiteral("E2"), 0);
    setup.Execute(QStringLiteral("UPDATE Employee SET EmployeePicture = x'4142', EmployeePictureLength = 2"));
    ASSERT_TRUE(Main(windows, MonthFirst));
    const int sick = AdminObject().StatusWorks().Item(QStringLiteral("Sick"))->StatusId();
    const QStringList files = {StatusWork::PictureFile(sick, false), StatusWork::PictureFile(sick, true),
                               PictureFilePath(PictureKind::Employee, QStringLiteral("E1")),
                               PictureFilePath(PictureKind::Employee, QStringLiteral("E2"))};
    for (const QString& file : files) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    }
    QFile::remove(files[2]); // one already gone does not stop the end
    ASSERT_GT(ReaderSession::Open(), 0);
    // CloseApplication is expected to end by throwing ProgramExited with its status; returning
    // normally counts as a failure.
    try {
        CloseApplication();
        FAIL() << "CloseApplication returned";
    } catch (const ProgramExited& exited) {
        EXPECT_EQ(exited.code, 0);
    }
    for (const QString& file : files) {
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_EQ(fake.closedHandles.size(), 1u);
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_FALSE(MainConnection().IsOpen());
    EXPECT_FALSE(AdminObjectExists());
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(Startup, CloseFromTheLoginDeletesNoPictureFile) {
    test::FakeFingerprint fake;
    const QString stray = PictureFilePath(PictureKind::Employee, QStringLiteral("E1"));
    // Closing from inside the login, before anything is loaded, still closes the reader and the
    // connection and lets ProgramExited leave Main, but leaves the employee picture file in place.
    windows.onLogin = [&] {
        ReaderSession::Open();
        QDir().mkpath(PictureFolder(PictureKind::Employee));
        QFile file(stray);
        file.open(QIODevice::WriteOnly);
        file.close();
        CloseApplication();
    };
    EXPECT_THROW(Main(windows, MonthFirst), ProgramExited);
    EXPECT_EQ(fake.closedHandles.size(), 1u);
    EXPECT_FALSE(MainConnection().IsOpen());
    EXPECT_TRUE(QFile::exists(stray));
    EXPECT_FALSE(AdminObjectExists());
}

TEST_F(Startup, CloseWithNothingOpenStillEnds) {
    // Called twice with nothing open, each call still ends by throwing.
    EXPECT_THROW(CloseApplication(), ProgramExited);
    EXPECT_THROW(CloseApplication(), ProgramExited);
}

TEST_F(Startup, CloseEndsWithTheGivenStatus) {
    // Both statuses are checked, so a fixed exit code would fail one of them.
    for (const int code : {0, 1}) {
        try {
            CloseApplication(code);
            FAIL() << "CloseApplication returned";
        } catch (const ProgramExited& exited) {
            EXPECT_EQ(exited.code, code);
        }
    }
}

} // namespace
