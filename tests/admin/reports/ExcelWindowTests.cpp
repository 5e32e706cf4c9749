// The Excel attendance window: what each print button writes into a new workbook, what the
// window tells, and its failures.
#include "AttendanceCompany.h"
#include "EmployeeSelectionPanel.h"
#include "FileSizeLimit.h"
#include "FormReportEmployeeToExcel.h"
#include "ListGrid.h"
#include "ModalDriver.h"
#include "ReportWindows.h"
#include "ZelkoMain.h"
#include "ZipReader.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// The window refuses a short date that does not put the month first: these tests run under a
// month-first setting, set before the application reads it; the refusal is checked in a child
// process under a day-first one.
const char* const DayFirstChild = "BREVOLA_DAY_FIRST_CHILD";
const bool monthFirst = [] {
    if (qEnvironmentVariableIsEmpty(DayFirstChild)) {
        qputenv("LC_ALL", "en_US.UTF-8");
    }
    return true;
}();

// Workbooks go to a folder of the test; opening them is recorded (or refused).
class RecordedDestination final : public WorkbookDestination {
public:
    explicit RecordedDestination(QString folder) : folder_(std::move(folder)) {}
    QString Folder() const override { return folder_; }
    bool Open(const QString& path) override {
        opened.append(path);
        return opens;
    }
    QStringList opened;
    bool opens = true;

private:
    QString folder_;
};

// E1 and E2 in "Sales"; E3, who has left, in "Plant"; statuses Leave and Sick.
class ExcelWindow : public AttendanceCompanyTest {
protected:
    void SetUp() override {
        AttendanceCompanyTest::SetUp();
        AddPlantLeaver();
        Statuses({QStringLiteral("Leave"), QStringLiteral("Sick")});
        destination = std::make_unique<RecordedDestination>(FolderFile(QStringLiteral("home/Documents")));
        SetWorkbookDestination(destination.get());
    }
    void TearDown() override {
        SetWorkbookDestination(nullptr);
        AttendanceCompanyTest::TearDown();
    }
    void Times(const QString& code, const QDate& day, const QString& come, const QString& home) {
        db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = ?, TimeHome = ? "
                                    "WHERE EmployeeCode = ? AND PersonalCalendarDate = ?"),
                     {come, home, code, DateValue(day)});
    }
    void Lunch(const QString& code, const QDate& day, const QString& out, const QString& in) {
        db().Execute(
            QStringLiteral("INSERT INTO BreakTime SELECT PersonalCalendarId, PersonalCalendarDate, ?, ? "
                           "FROM PersonalCalendar WHERE EmployeeCode = ? AND PersonalCalendarDate = ?"),
            {out, in, code, DateValue(day)});
    }
    static void Select(FormReportEmployeeToExcel& window, std::initializer_list<int> positions) {
        window.ComboCondition()->clearSelection();
        for (const int p : positions) {
            window.ComboCondition()->item(p)->setSelected(true);
        }
    }
    QStringList Workbooks() const {
        return QDir(destination->Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QString SheetXml(const QString& path) {
        const auto xml = ZipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        return xml ? QString::fromUtf8(*xml) : QString();
    }
    static bool HasCell(const QString& xml, const QString& pattern) {
        return xml.contains(QRegularExpression(pattern));
    }

    std::unique_ptr<RecordedDestination> destination;
};

TEST_F(ExcelWindow, OpensWithTheConditionListAndTodaysPeriod) {
    FormReportEmployeeToExcel window;
    EXPECT_EQ(window.objectName(), QStringLiteral("FormReportEmployeeToExcel"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Save Employee Attendance To Ms. Excel File"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblHeading"))->text(),
              QStringLiteral("List Of Employees Save To Excel"));
    EXPECT_EQ(window.CmdPrint(0)->text(), QStringLiteral("Print Employee Report To Excel"));
    EXPECT_EQ(window.CmdPrint(1)->text(), QStringLiteral("Print All Employee Report To Excel"));
    EXPECT_EQ(window.BeginPeriod(), QStringLiteral("15-03-2004"));
    EXPECT_EQ(window.EndPeriod(), QStringLiteral("15-03-2004"));
    ASSERT_EQ(window.ComboCondition()->count(), 8);
    EXPECT_TRUE(window.ComboCondition()->item(0)->isSelected());
    EXPECT_TRUE(window.Progress()->isHidden());
    EXPECT_TRUE(window.Information()->text().isEmpty());
}

TEST_F(ExcelWindow, WritesTheCurrentEmployeesDaysIntoANewWorkbookAndOpensIt) {
    FormReportEmployeeToExcel window;
    window.Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("07-03-2004"));
    Times(QStringLiteral("E2"), QDate(2004, 3, 2), QStringLiteral("08:05"), QStringLiteral("17:30"));
    Lunch(QStringLiteral("E2"), QDate(2004, 3, 2), QStringLiteral("12:00"), QStringLiteral("12:40"));
    window.GridEmployee()->SetCurrent(2);
    Select(window, {}); // nothing chosen: "All Condition"
    window.CmdPrint(0)->click();

    EXPECT_TRUE(prompt.messages.empty()) << prompt.Texts().join(QLatin1Char('|')).toStdString();
    const QString path =
        QDir(destination->Folder()).filePath(QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx"));
    ASSERT_EQ(Workbooks(), QStringList{QFileInfo(path).fileName()});
    EXPECT_EQ(destination->opened, QStringList{path});
    EXPECT_EQ(window.Information()->text(), QStringLiteral("The workbook was written to ") + path);
    EXPECT_TRUE(window.Progress()->isHidden());
    EXPECT_EQ(window.Progress()->maximum(), 5); // Monday to Friday
    EXPECT_EQ(window.Progress()->value(), 5);
    EXPECT_TRUE(window.CmdPrint(0)->isEnabled());

    const QString xml = SheetXml(path);
    // Five working days in rows 10 to 14, the totals in row 15.
    EXPECT_TRUE(
        HasCell(xml, QStringLiteral(R"(<c r="B10" s="\d+"><v>%1</v>)").arg(DateToSerial(QDate(2004, 3, 1)))));
    EXPECT_TRUE(
        HasCell(xml, QStringLiteral(R"(<c r="B14" s="\d+"><v>%1</v>)").arg(DateToSerial(QDate(2004, 3, 5)))));
    EXPECT_FALSE(xml.contains(QStringLiteral("r=\"B16\"")));
    EXPECT_TRUE(HasCell(xml, QStringLiteral(R"(<c r="M11" s="\d+"><v>5</v>)")));  // late 00:05
    EXPECT_TRUE(HasCell(xml, QStringLiteral(R"(<c r="Q11" s="\d+"><v>40</v>)"))); // lunch 00:40
    EXPECT_TRUE(HasCell(xml, QStringLiteral(R"(<c r="S11" s="\d+"><v>30</v>)"))); // overtime 00:30
    EXPECT_TRUE(HasCell(xml, QStringLiteral(R"(<c r="H10" s="\d+"/>)")));         // no lunch that day
    EXPECT_TRUE(
        HasCell(xml, QStringLiteral(R"(<c r="M15" s="\d+"><f>MOD\(SUM\(M10:M14\), 60\)</f><v>5</v>)")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Sales")));
}

// The rows a sheet holds are counted before anything is written: five days of one employee reach
// row 15 (title, five heading rows, the days, the totals).
TEST_F(ExcelWindow, AnExportLongerThanTheSheetIsRefusedBeforeItWrites) {
    struct Case {
        const char* name;
        qint64 lastRow;
        bool written;
    };
    const Case cases[] = {{"one row past the sheet", 14, false}, {"up to the sheet's last row", 15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.messages.clear();
        FormReportEmployeeToExcel window;
        EXPECT_EQ(window.SheetRowLimit(), SheetLastRow);
        window.SetSheetRowLimit(c.lastRow);
        window.Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("07-03-2004"));
        window.CmdPrint(0)->click();
        EXPECT_EQ(Workbooks().size(), c.written ? 1 : 0);
        EXPECT_EQ(destination->opened.size(), c.written ? 1 : 0);
        if (c.written) {
            EXPECT_TRUE(prompt.messages.empty()) << prompt.Texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(SheetXml(destination->opened.front()).contains(QStringLiteral("r=\"A15\"")));
            continue;
        }
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
        EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
        EXPECT_EQ(prompt.Last().text,
                  QStringLiteral("The attendance sheet would need 15 rows, but a sheet holds only 14.\n\n"
                                 "Please choose a shorter period or fewer employees."));
        EXPECT_TRUE(window.Information()->text().isEmpty());
        EXPECT_TRUE(window.Progress()->isHidden());
        EXPECT_TRUE(window.CmdPrint(0)->isEnabled());
    }
}

TEST_F(ExcelWindow, AllDepartmentsGivesOneBlockPerEmployeeInCodeOrder) {
    FormReportEmployeeToExcel window;
    window.Period()->SetPeriod(QStringLiteral("15-03-2004"), QStringLiteral("16-03-2004"));
    window.CmdPrint(1)->click();
    ASSERT_EQ(destination->opened.size(), 1);
    const QString xml = SheetXml(destination->opened.front());
    // E1: rows 5 to 12, E2: 15 to 22, E3: 25 to 32 (the leaver has calendar days too).
    for (const int first : {10, 20, 30}) {
        EXPECT_TRUE(HasCell(xml, QStringLiteral(R"(<c r="B%1" s="\d+"><v>%2</v>)")
                                     .arg(first)
                                     .arg(DateToSerial(QDate(2004, 3, 15)))))
            << first;
        EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ref=\"A%1:K%1\"/>").arg(first + 2))) << first;
    }
    EXPECT_FALSE(xml.contains(QStringLiteral("r=\"A35\"")));
}

TEST_F(ExcelWindow, NoDayShowsDataWasNotFoundAndWritesNothing) {
    FormReportEmployeeToExcel window;
    Select(window, {3}); // nobody came late
    window.CmdPrint(0)->click();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Data was not found"));
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
    EXPECT_TRUE(Workbooks().isEmpty());
    EXPECT_TRUE(destination->opened.isEmpty());
}

TEST_F(ExcelWindow, AFolderThatCannotBeMadeIsShownAndTheWindowStaysUsable) {
    QDir().mkpath(FolderFile(QStringLiteral("home")));
    QFile blocker(destination->Folder()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FormReportEmployeeToExcel window;
    window.CmdPrint(0)->click();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
    // The workbook is named, with what stands in its way.
    EXPECT_TRUE(
        prompt.Last().text.startsWith(QStringLiteral("Error :-3004\n\nThe file %1")
                                          .arg(QDir::toNativeSeparators(destination->Folder() + u'/'))))
        << prompt.Last().text.toStdString();
    EXPECT_TRUE(prompt.Last().text.endsWith(QString::fromLocal8Bit(std::strerror(ENOTDIR)) + u'.'))
        << prompt.Last().text.toStdString();
    EXPECT_TRUE(destination->opened.isEmpty());
    EXPECT_TRUE(window.Information()->text().isEmpty());
    EXPECT_TRUE(window.Progress()->isHidden());
    EXPECT_TRUE(window.CmdPrint(0)->isEnabled());

    QFile::remove(destination->Folder());
    window.CmdPrint(0)->click();
    EXPECT_EQ(destination->opened.size(), 1);
}

// The disk fills up while the workbook's rows are written (a limit on file sizes far below the
// year's rows; the database's own few writes fit under it): the message names the workbook with
// the system's words for the cause; no file is left, hidden or not, and the window stays usable.
TEST_F(ExcelWindow, AFullDiskIsShownWithTheWorkbooksName) {
    ASSERT_TRUE(QDir().mkpath(destination->Folder()));
    const QString name = QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx");
    FormReportEmployeeToExcel window;
    window.Period()->SetPeriod(QStringLiteral("01-01-2004"), QStringLiteral("31-12-2004"));
    // The database's own writes (its log starting anew) stay under the limit.
    db().Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    {
        const FileSizeLimit full(64 * 1024);
        ASSERT_TRUE(full.Applied());
        window.CmdPrint(1)->click();
    }
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
    EXPECT_EQ(prompt.Last().text.toStdString(),
              QStringLiteral("Error :-3004\n\nThe file %1 cannot be written: %2.")
                  .arg(QDir::toNativeSeparators(QDir(destination->Folder()).filePath(name)),
                       QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    EXPECT_EQ(QDir(destination->Folder())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(destination->opened.isEmpty());
    EXPECT_EQ(DeletedFilesHeldOpen(destination->Folder()), QStringList());
    EXPECT_TRUE(window.CmdPrint(0)->isEnabled());
}

// The file fills up while the library puts it together (a limit on file sizes that the rows stay
// under), which the library does not report: the window does not say the workbook was written,
// names it with the cause, and leaves no file.
TEST_F(ExcelWindow, AWorkbookThatFillsUpAsItIsPutTogetherIsNotSaidToBeWritten) {
    FormReportEmployeeToExcel window;
    window.Period()->SetPeriod(QStringLiteral("01-03-2004"), QStringLiteral("31-03-2004"));
    window.CmdPrint(0)->click();
    ASSERT_EQ(destination->opened.size(), 1);
    const QByteArray whole =
        ZipMember(destination->opened.first(), QStringLiteral("xl/worksheets/sheet1.xml"))
            .value_or(QByteArray());
    const qsizetype rowsEnd = whole.indexOf("</sheetData>");
    ASSERT_GT(rowsEnd, 0);
    QFile::remove(destination->opened.first());
    destination->opened.clear();
    prompt.Clear();

    const QString name = QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx");
    // The database's own writes (its log starting anew) stay under the limit.
    db().Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    {
        const FileSizeLimit limit(static_cast<rlim_t>(rowsEnd + 20));
        ASSERT_TRUE(limit.Applied());
        window.CmdPrint(0)->click();
    }
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text.toStdString(),
              QStringLiteral("Error :-3004\n\nThe file %1 cannot be written: %2.")
                  .arg(QDir::toNativeSeparators(QDir(destination->Folder()).filePath(name)),
                       QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    EXPECT_FALSE(window.Information()->text().contains(QStringLiteral("written")));
    EXPECT_EQ(QDir(destination->Folder())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(destination->opened.isEmpty());
    EXPECT_EQ(DeletedFilesHeldOpen(destination->Folder()), QStringList());
}

TEST_F(ExcelWindow, WithoutAProgramForTheFileTheWindowSaysWhereItIs) {
    destination->opens = false;
    FormReportEmployeeToExcel window;
    window.CmdPrint(0)->click();
    window.CmdPrint(0)->click(); // a second workbook in the same second gets a name of its own
    ASSERT_EQ(destination->opened.size(), 2);
    EXPECT_NE(destination->opened[0], destination->opened[1]);
    EXPECT_EQ(Workbooks().size(), 2);
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
    EXPECT_TRUE(prompt.Last().text.contains(destination->opened[1]));
    EXPECT_TRUE(prompt.Last().text.endsWith(QStringLiteral("no program opens the file.")));
}

TEST_F(ExcelWindow, TheExportMenuOpensIt) {
    ZelkoMain main;
    RegisterReportWindows(main);
    main.show();
    QString opened;
    DriveModal<ReportWindowFrame>([&] { main.MenuItem(QStringLiteral("MNReport2Excel"))->trigger(); },
                                  [&](ReportWindowFrame& window) { opened = window.objectName(); });
    EXPECT_EQ(opened, QStringLiteral("FormReportEmployeeToExcel"));
}

TEST_F(ExcelWindow, DayFirstChildClosesTheWindowWhenItIsActivated) {
    if (qEnvironmentVariableIsEmpty(DayFirstChild)) {
        GTEST_SKIP() << "runs as the child process of DayFirstRegionalDateClosesTheWindow";
    }
    ZelkoMain main;
    RegisterReportWindows(main);
    main.show();
    main.MenuItem(QStringLiteral("MNReport2Excel"))->trigger(); // returns once the window has closed
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_TRUE(prompt.Last().text.startsWith(
        QStringLiteral("The short date style at regional settings is not valid")));
}

TEST_F(ExcelWindow, DayFirstRegionalDateClosesTheWindow) {
    ASSERT_TRUE(monthFirst);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(DayFirstChild), QStringLiteral("1"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_GB.UTF-8"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ExcelWindow.DayFirstChildClosesTheWindowWhenItIsActivated")});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
} // namespace brevola::test
