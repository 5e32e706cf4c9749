// The attendance sheet written to a real .xlsx file and read back from its XML.
#include "AttendanceDays.h"
#include "ExcelSheetXlsx.h"
#include "Helpers.h"
#include "Save2Excel.h"
#include "ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace brevola::test {
namespace {

AttendanceRow Day(const QString& code, const QDate& date, const char* come, const char* home) {
    AttendanceRow row = SheetDay(code, date, QString::fromLatin1(come), QString::fromLatin1(home));
    row.EmployeeFirstName = QStringLiteral("Ann & Co");
    row.EmployeeMiddleName.clear();
    return row;
}

class XlsxWorkbook : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    static QString Member(const QString& path, const char* member) {
        const auto bytes = ZipMember(path, QString::fromLatin1(member));
        return bytes ? QString::fromUtf8(*bytes)
                     : QStringLiteral("<missing %1>").arg(QString::fromLatin1(member));
    }
};

TEST_F(XlsxWorkbook, NumbersDatesFormulasAndMergesReachTheFile) {
    const QString path = Path("sheet.xlsx");
    {
        XlsxSheet sheet(path);
        AttendanceSheetWriter writer(sheet);
        writer.Add(Day(QStringLiteral("E1"), QDate(2004, 3, 1), "09:45", "17:00"));
        writer.Add(Day(QStringLiteral("E1"), QDate(2004, 3, 2), "08:30", ""));
        writer.Add(Day(QStringLiteral("E2"), QDate(2004, 3, 1), "08:50", "16:30"));
        writer.Finish();
        sheet.Close();
    }
    const QString xml = Member(path, "xl/worksheets/sheet1.xml");

    // Hour and minute cells are numbers, not texts.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<c r="D10" s="\d+"><v>9</v></c>)"))))
        << xml.left(3000).toStdString();
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<c r="M10" s="\d+"><v>45</v></c>)"))));
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<c r="G11" s="\d+"/>)")))); // no departure
    // The date is a serial day number.
    EXPECT_TRUE(xml.contains(QRegularExpression(
        QStringLiteral(R"(<c r="B10" s="\d+"><v>%1</v></c>)").arg(DateToSerial(QDate(2004, 3, 1))))));
    // Formulas with their results: late 01:45 and 00:30 give 2 hours 15 minutes.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(
        R"(<c r="L12" s="\d+"><f>TRUNC\(SUM\(M10:M11\)/ 60\) \+ SUM\(L10:L11\)</f><v>2</v></c>)"))));
    EXPECT_TRUE(xml.contains(QRegularExpression(
        QStringLiteral(R"(<c r="M12" s="\d+"><f>MOD\(SUM\(M10:M11\), 60\)</f><v>15</v></c>)"))));
    // The second employee's totals, under its one day in row 20.
    EXPECT_TRUE(xml.contains(QRegularExpression(
        QStringLiteral(R"(<c r="O21" s="\d+"><f>MOD\(SUM\(O20:O20\), 60\)</f><v>30</v></c>)"))));
    // Texts, escaped.
    EXPECT_TRUE(xml.contains(QStringLiteral("EMPLOYEE ATTENDANCE REPORT")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Lee,  Ann &amp; Co")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<t xml:space=\"preserve\"> Mon</t>")));
    // Merged ranges, also those over two rows and those of the later block.
    for (const char* range : {"A2:T2", "A5:B5", "C5:H5", "A8:A9", "B8:B9", "C8:C9", "D8:E8", "R8:S8", "T8:T9",
                              "A12:K12", "A18:A19", "T18:T19", "A21:K21"}) {
        EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ref=\"%1\"/>").arg(QString::fromLatin1(range))))
            << range;
    }
    EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCells count=\"%1\">").arg(2 * (6 + 12 + 1) + 1)));
    // Column widths.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<col min="1" max="1" width="4\.)"))));
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<col min="20" max="20" width="14\.)"))));

    const QString styles = Member(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"DD-MM-YYYY\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"00\"")));
}

TEST_F(XlsxWorkbook, RowsMustComeInOrder) {
    XlsxSheet sheet(Path("order.xlsx"));
    sheet.WriteText(5, 1, QStringLiteral("five"), {});
    try {
        sheet.WriteText(4, 1, QStringLiteral("four"), {});
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Number(), ExcelSheetErrors::RowsOutOfOrder);
    }
}

TEST_F(XlsxWorkbook, ARowBeyondTheSheetIsAClearError) {
    XlsxSheet sheet(Path("full.xlsx"));
    try {
        sheet.WriteNumber(SheetLastRow + 1, 1, 1, {});
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Number(), ExcelSheetErrors::SheetFull);
        EXPECT_TRUE(error.Description().contains(QString::number(SheetLastRow)));
    }
}

// A file that cannot be written is named in the failure with its cause, and nothing is left.
TEST_F(XlsxWorkbook, AFileThatCannotBeWrittenIsNamedWithItsCause) {
    struct Case {
        const char* name;
        QString path;
        QString shown;
        QString cause;
    };
    const QString missing = Path("missing/sheet.xlsx");
    // A full disk: every write to /dev/full fails with ENOSPC. Reached through a link, which is
    // what the failure removes.
    const QString full = Path("full.xlsx");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), full));
    const Case cases[] = {
        {"a missing folder", missing, missing, QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"a full disk", full, Path("Employee Attendance.xlsx"), QStringLiteral("the disk is full")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            XlsxSheet sheet(c.path, c.shown);
            for (int row = 1; row <= 200; ++row) {
                sheet.WriteNumber(row, 1, row, {});
            }
            sheet.Close();
            FAIL() << "no error";
        } catch (const ReportError& error) {
            EXPECT_EQ(error.Number(), ExcelSheetErrors::FileFailed);
            EXPECT_EQ(error.Description().toStdString(), QStringLiteral("The file %1 cannot be written: %2.")
                                                             .arg(QDir::toNativeSeparators(c.shown), c.cause)
                                                             .toStdString());
        }
        EXPECT_FALSE(QFileInfo(c.path).isSymLink());
        EXPECT_FALSE(QFile::exists(c.path));
    }
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists());
}

// Rows that the library could not keep in its temporary file (here a process limit on file
// sizes, as a full disk would) fail the workbook instead of leaving the sheet without them.
TEST_F(XlsxWorkbook, RowsLostInTheTemporaryFileFailTheWorkbook) {
    const QString path = Path("limited.xlsx");
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = before;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString description;
    try {
        XlsxSheet sheet(path);
        // About 2 MB of sheet data, which packs into far less than the limit.
        for (int row = 1; row <= 4000; ++row) {
            for (int column = 1; column <= 20; ++column) {
                sheet.WriteNumber(row, column, column, {});
            }
        }
        sheet.Close();
    } catch (const ReportError& error) {
        description = error.Description();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(description.toStdString(),
              QStringLiteral("The file %1 cannot be written: %2.")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(XlsxWorkbook, ASheetLeftUnfinishedLeavesNoFile) {
    const QString path = Path("unfinished.xlsx");
    {
        XlsxSheet sheet(path);
        sheet.WriteText(1, 1, QStringLiteral("x"), {});
    }
    EXPECT_FALSE(QFile::exists(path));
}

// --- The workbook file in its folder ---------------------------------------------------------

void OneDay(ExcelSheet& sheet) {
    AttendanceSheetWriter writer(sheet);
    writer.Add(Day(QStringLiteral("E1"), QDate(2004, 3, 1), "08:00", "17:00"));
    writer.Finish();
}

TEST_F(XlsxWorkbook, EveryWorkbookGetsANewNameInAFolderMadeWhenMissing) {
    const QString folder = Path("Documents/sub");
    const QDateTime now(QDate(2004, 3, 15), QTime(8, 0, 5));
    const QString first = WriteAttendanceWorkbook(folder, now, OneDay);
    const QString second = WriteAttendanceWorkbook(folder, now, OneDay);
    EXPECT_EQ(first, QDir(folder).filePath(QStringLiteral("Employee Attendance 2004-03-15 08.00.05.xlsx")));
    EXPECT_EQ(second,
              QDir(folder).filePath(QStringLiteral("Employee Attendance 2004-03-15 08.00.05 (2).xlsx")));
    for (const QString& path : {first, second}) {
        EXPECT_TRUE(
            Member(path, "xl/worksheets/sheet1.xml").contains(QStringLiteral("EMPLOYEE ATTENDANCE REPORT")));
    }
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(XlsxWorkbook, AFailedWorkbookLeavesNoFileBehind) {
    const QString folder = Path("Documents");
    EXPECT_THROW(WriteAttendanceWorkbook(folder, QDateTime(QDate(2004, 3, 15), QTime(8, 0)),
                                         [](ExcelSheet& sheet) {
                                             sheet.WriteText(1, 1, QStringLiteral("begun"), {});
                                             throw ReportError(1, QStringLiteral("stopped"));
                                         }),
                 ReportError);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(XlsxWorkbook, AFolderThatCannotBeMadeIsAClearError) {
    QFile blocker(Path("Documents"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        WriteAttendanceWorkbook(Path("Documents"), QDateTime(QDate(2004, 3, 15), QTime(8, 0)), OneDay);
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Number(), ExcelSheetErrors::FileFailed);
        EXPECT_TRUE(error.Description().contains(QDir::toNativeSeparators(Path("Documents"))));
    }
}

} // namespace
} // namespace brevola::test
