// The fixed-width export of the clock records.
#include "FileSizeLimit.h"
#include "LogExport.h"
#include "LogToolsFixture.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

// Each case feeds LogExportLine one punch and compares the exact bytes. The line has six fields of
// widths 15, 8, 5, 1, 8 and 15, joined by five semicolons, which makes 57 bytes with no line end.
// Dates print month first with a two-digit year, so 25 March 2024 gives 03/25/24.
TEST(LogExportLineTest, FieldsAreCutOrFilledToTheirWidths) {
    struct Case {
        const char* name;
        QString code;
        QDate date;
        QString time;
        int key;
        QDateTime edited;
        QString user;
        QByteArray line;
    };
    // The first case shows that a null edit time and an empty user become blanks. The second cuts
    // the 20-letter code and the 22-letter user to their first 15 characters and keeps only the
    // date of the edit time, so 2 December 2004 at 14:30 gives 12/02/04. The third pads the short
    // time 7:5 on the right to five characters, and the tab in the name comes out as ?.
    const Case cases[] = {
        {"a terminal punch", QStringLiteral("E01"), QDate(2024, 3, 25), QStringLiteral("07:58"), 0,
         QDateTime(), QString(), "E01            ;03/25/24;07:58;0;        ;               "},
        {"long code and name are cut", QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QDate(2004, 12, 1),
         QStringLiteral("17:05"), 3, QDateTime(QDate(2004, 12, 2), QTime(14, 30)),
         QStringLiteral("Administrator Number 1"),
         "ABCDEFGHIJKLMNO;12/01/04;17:05;3;12/02/04;Administrator N"},
        {"Latin-1 stays, other characters become ?",
         QString::fromUtf8("\xc3\x89"
                           "L\xc5\xbd"
                           "\xf0\x9f\x98\x80"
                           "1"),
         QDate(2004, 1, 2), QStringLiteral("7:5"), 9, QDateTime(), QString::fromUtf8("Jos\xc3\xa9\tX"),
         QByteArray("\xc9L??1          ;01/02/04;7:5  ;9;        ;Jos\xe9?X         ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray line = LogExportLine(c.code, c.date, c.time, c.key, c.edited, c.user);
        EXPECT_EQ(line, c.line);
        // The length is checked apart from the bytes, so a wrong length constant fails even when
        // the expected text matches.
        EXPECT_EQ(line.size(), LogExportLineLength);
    }
}

class LogExport : public LogToolsTest {
protected:
    // The punches go in out of order, and one of them is edited by ADMIN with the NoDevice flag.
    // One falls on 1 March and one on 1 April, so the tests can see the sorting, the edit fields
    // and both ends of a period.
    void SetUp() override {
        LogToolsTest::SetUp();
        Punch(QStringLiteral("E02"), QStringLiteral("2004-03-02"), QStringLiteral("08:00"), 0);
        Punch(QStringLiteral("E01"), QStringLiteral("2004-03-02"), QStringLiteral("12:00"), 1);
        Punch(QStringLiteral("E01"), QStringLiteral("2004-03-02"), QStringLiteral("17:00"), 0);
        Punch(QStringLiteral("E01"), QStringLiteral("2004-03-02"), QStringLiteral("07:50"), 0,
              QStringLiteral("2004-03-05 14:30:00"), QStringLiteral("ADMIN"), QStringLiteral("NoDevice"));
        Punch(QStringLiteral("E01"), QStringLiteral("2004-03-01"), QStringLiteral("09:00"), 0);
        Punch(QStringLiteral("E01"), QStringLiteral("2004-04-01"), QStringLiteral("09:00"), 0);
    }
    // Every test in this fixture writes to this one file in the test folder. Tests that export
    // more than once remove or overwrite it between runs.
    QString Target() const { return FolderFile(QStringLiteral("File Log.txt")); }
};

TEST_F(LogExport, LinesComeByEmployeeDateKeyAndTime) {
    // The period is all of March and all is true, so the E02 code passed along is ignored and both
    // employees come out. The 1 April punch is left out.
    const LogExportOutcome outcome = ExportPersonalLog(
        Target(), QStringLiteral("01-03-2004"), QStringLiteral("31-03-2004"), true, QStringLiteral("E02"));
    EXPECT_EQ(outcome.result, LogExportResult::Done);
    EXPECT_EQ(outcome.information, QStringLiteral("Copy File to Text(.txt) has been succes"));
    // Lines are sorted by employee, then date, then function key, then time. On 2 March, E01's key
    // 0 punches at 07:50 and 17:00 come before the key 1 punch at 12:00, although 12:00 is
    // earlier. Every line ends in CR LF.
    const QByteArray expected = "E01            ;03/01/04;09:00;0;        ;               \r\n"
                                "E01            ;03/02/04;07:50;0;03/05/04;ADMIN          \r\n"
                                "E01            ;03/02/04;17:00;0;        ;               \r\n"
                                "E01            ;03/02/04;12:00;1;        ;               \r\n"
                                "E02            ;03/02/04;08:00;0;        ;               \r\n";
    EXPECT_EQ(ReadFile(Target()), expected);
}

// Every punch is exported on the date it carries, a night shift's going-home punch too: the
// departure of 31 March made on the morning of 1 April is in the export of 1 April and not in
// that of 31 March; each punch is in one file.
TEST_F(LogExport, EachPunchIsExportedOnItsOwnDate) {
    Punch(QStringLiteral("E02"), QStringLiteral("2004-03-01"), QStringLiteral("06:00"), 9); // closes 29 February
    Punch(QStringLiteral("E02"), QStringLiteral("2004-03-31"), QStringLiteral("22:00"), 0);
    Punch(QStringLiteral("E02"), QStringLiteral("2004-04-01"), QStringLiteral("06:00"), 9);
    struct Case {
        const char* first;
        const char* last;
        LogExportResult result;
        QByteArray lines;
    };
    // Dates are given as day-month-year text, while punches are stored as ISO dates. The 1 April
    // export holds E01's fixture punch and E02's 06:00 key 9 punch. 29 February has no punch dated
    // on it, so it is NotFound.
    const Case cases[] = {
        {"31-03-2004", "31-03-2004", LogExportResult::Done,
         "E02            ;03/31/04;22:00;0;        ;               \r\n"},
        {"01-04-2004", "01-04-2004", LogExportResult::Done,
         "E01            ;04/01/04;09:00;0;        ;               \r\n"
         "E02            ;04/01/04;06:00;9;        ;               \r\n"},
        {"01-03-2004", "01-03-2004", LogExportResult::Done,
         "E01            ;03/01/04;09:00;0;        ;               \r\n"
         "E02            ;03/01/04;06:00;9;        ;               \r\n"},
        {"29-02-2004", "29-02-2004", LogExportResult::NotFound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The file is removed before each case, so a NotFound run must leave no file, which
        // ReadFile reports as an empty array.
        QFile::remove(Target());
        const LogExportOutcome outcome =
            ExportPersonalLog(Target(), QLatin1String(c.first), QLatin1String(c.last), true, QString());
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(ReadFile(Target()), c.lines);
    }
}

TEST_F(LogExport, OneEmployeeAndAnExistingFileIsReplaced) {
    // 5000 bytes of x are there before the export. The result must be exactly one 59-byte line, so
    // the old file is replaced whole, not overwritten in place.
    WriteFile(Target(), QByteArray(5000, 'x'));
    // The code " E02 " still matches E02, so surrounding spaces do not stop the match. All is
    // false, so only E02's 08:00 punch of 2 March is written.
    const LogExportOutcome outcome = ExportPersonalLog(
        Target(), QStringLiteral("02-03-2004"), QStringLiteral("02-03-2004"), false, QStringLiteral(" E02 "));
    EXPECT_EQ(outcome.result, LogExportResult::Done);
    EXPECT_EQ(ReadFile(Target()),
              QByteArray("E02            ;03/02/04;08:00;0;        ;               \r\n"));
}

TEST_F(LogExport, RefusalsTouchNoFile) {
    struct Case {
        const char* name;
        QString path;
        QString first;
        bool all;
        QString code;
        LogExportResult result;
        QString information;
    };
    // This path points into a folder that does not exist. The export must report it and must not
    // create the folder.
    const QString missingFolder = FolderFile(QStringLiteral("no such folder/File Log.txt"));
    // Each case changes one input from a working export: one-employee mode with no code, a first
    // day of 1 May after the fixed last day of 30 April, a path of spaces only, and the missing
    // folder. A path of whitespace alone counts as empty.
    const Case cases[] = {
        {"no employee picked", Target(), QStringLiteral("01-03-2004"), false, QString(),
         LogExportResult::NotFound, QStringLiteral("Data was not found that macth with your criteria")},
        {"first day after the last", Target(), QStringLiteral("01-05-2004"), true, QString(),
         LogExportResult::NotFound, QStringLiteral("Data was not found that macth with your criteria")},
        {"empty path", QStringLiteral("   "), QStringLiteral("01-03-2004"), true, QString(),
         LogExportResult::EmptyPath, QStringLiteral("Please input path and file name")},
        {"missing folder", missingFolder, QStringLiteral("01-03-2004"), true, QString(),
         LogExportResult::FolderMissing, QStringLiteral("Path Name is not completed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogExportOutcome outcome =
            ExportPersonalLog(c.path, c.first, QStringLiteral("30-04-2004"), c.all, c.code);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.information, c.information);
    }
    // No case may leave the target file behind or create the folder.
    EXPECT_FALSE(QFile::exists(Target()));
    EXPECT_FALSE(QDir(FolderFile(QStringLiteral("no such folder"))).exists());
}

TEST_F(LogExport, AnInterruptedWriteLeavesTheOldFile) {
    // 2000 extra lines of 59 bytes make 118000 bytes, far past the 65536-byte limit set below, so
    // the write breaks part way through.
    for (int i = 0; i < 2000; ++i) {
        Punch(QStringLiteral("E03"), QStringLiteral("2004-03-03"), QStringLiteral("10:00"), 4);
    }
    const QByteArray old = "the export of last week\r\n";
    WriteFile(Target(), old);
    // A file size limit makes the write fail part way, as a full disk would.
    LogExportOutcome outcome{};
    {
        // The limit lives only inside this block, so it is lifted before the file is read back
        // below.
        const brevola::test::FileSizeLimit limit(64 * 1024);
        // Without the limit the export would succeed and prove nothing, so the test stops here if
        // the limit was not applied.
        ASSERT_TRUE(limit.Applied());
        outcome = ExportPersonalLog(Target(), QStringLiteral("01-03-2004"), QStringLiteral("31-03-2004"),
                                    true, QString());
    }
    EXPECT_EQ(outcome.result, LogExportResult::WriteFailed);
    // The message names the file with native separators and gives the system text for EFBIG, the
    // error that a file size limit raises.
    EXPECT_EQ(outcome.information.toStdString(),
              QStringLiteral("The file %1 cannot be written: %2.")
                  .arg(QDir::toNativeSeparators(Target()), QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    // The old content must survive whole, and exactly one name starting with File Log.txt may
    // remain in the folder, so no partial or extra file is left behind.
    EXPECT_EQ(ReadFile(Target()), old);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("File Log.txt*")}, QDir::Files).size(), 1);
}

} // namespace
