// Compaction of the database with its "before" copy.
#include "CompactAndRepair.h"
#include "FileSizeLimit.h"
#include "LogToolsFixture.h"
#include "OwnFiles.h"
#include "Startup.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

class Compaction : public LogToolsTest {
protected:
    void FillWorkTables() {
        db().Execute(QStringLiteral("INSERT INTO EmployeeRekapitulasi (EmployeeCode) VALUES ('E01')"));
        db().Execute(QStringLiteral("INSERT INTO EmployeeStatistic (EmployeeCode) VALUES ('E01')"));
        db().Execute(QStringLiteral("INSERT INTO RekapitulasiDescription (RekapitulasiId) VALUES (1)"));
        db().Execute(QStringLiteral("INSERT INTO tmpTimeLog (EmployeeCode) VALUES ('E01')"));
    }
    qint64 WorkRows() {
        qint64 rows = 0;
        for (const char* table : CompactWorkTables) {
            rows += Count(QLatin1String(table));
        }
        return rows;
    }
    qint64 CountIn(const QString& path, const QString& table) {
        Connection other(QStringLiteral("CompactCheck"));
        other.Open(path);
        return other.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }
    QString Main() const { return FolderFile(QStringLiteral("ZelkoTA.mdb")); }
    QString Before() const { return FolderFile(CompactBackupFileName); }
    QString Leftover() const { return FolderFile(CompactFileName); }
};

TEST_F(Compaction, ShrinksTheFileKeepsTheCopyBeforeAndEmptiesTheWorkTables) {
    for (int i = 0; i < 20000; ++i) {
        Punch(QStringLiteral("E%1").arg(i % 50), QStringLiteral("2003-03-10"), QStringLiteral("08:00"), 0);
    }
    FillWorkTables();
    db().Execute(QStringLiteral("DELETE FROM PersonalLog WHERE EmployeeCode <> 'E1'"));
    db().Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const qint64 sizeBefore = QFileInfo(Main()).size();
    WriteFile(Leftover(), "left by a run that stopped");

    EXPECT_TRUE(CompactAndRepair(QString()));
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Compact and Repair Database was successed")});
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    EXPECT_LT(QFileInfo(Main()).size(), sizeBefore / 2);
    EXPECT_EQ(WorkRows(), 0);
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 400);
    EXPECT_FALSE(QFile::exists(Leftover()));
    EXPECT_EQ(CountIn(Before(), QStringLiteral("PersonalLog")), 400);
    EXPECT_EQ(QFileInfo(Before()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // The second run's copy holds what the first run left.
    Punch(QStringLiteral("E1"), QStringLiteral("2003-03-11"), QStringLiteral("08:00"), 0);
    EXPECT_TRUE(CompactAndRepair(QStringLiteral("RestoreDatabase")));
    EXPECT_EQ(CountIn(Before(), QStringLiteral("PersonalLog")), 401);
}

TEST_F(Compaction, ADatabaseInUseIsReportedOnlyToTheMenu) {
    struct Case {
        QString caller;
        QStringList messages;
    };
    const Case cases[] = {
        {QString(),
         {QStringLiteral("The Zelko Database have already opened \n\nPlease close the Zelko Database..!!")}},
        {QStringLiteral("BackupDatabase"), {}},
        {QStringLiteral("RestoreDatabase"), {}},
    };
    WriteFile(Before(), "the copy of an earlier run");
    Punch(QStringLiteral("E01"), QStringLiteral("2003-03-10"), QStringLiteral("08:00"), 0);
    FillWorkTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller.toStdString());
        prompt.Clear();
        {
            // The terminal in the middle of writing a punch.
            Connection terminal(QStringLiteral("Terminal"));
            terminal.Open(Main());
            Transaction writing(terminal);
            terminal.Execute(QStringLiteral("INSERT INTO PersonalLog (EmployeeCode) VALUES ('T')"));
            EXPECT_FALSE(CompactAndRepair(c.caller));
        }
        EXPECT_EQ(prompt.Texts(), c.messages);
        EXPECT_EQ(ReadFile(Before()), QByteArray("the copy of an earlier run"));
        EXPECT_FALSE(QFile::exists(Leftover()));
        EXPECT_EQ(WorkRows(), 4); // nothing changed
        // The connection works afterwards.
        EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 1);
        db().Execute(QStringLiteral("INSERT INTO tmpTimeLog (EmployeeCode) VALUES ('X')"));
        db().Execute(QStringLiteral("DELETE FROM tmpTimeLog WHERE EmployeeCode = 'X'"));
    }
}

// The "before" copy cannot be written (a folder where it or its temporary name must go, a limit
// on file sizes standing in for a full disk): the message names the file that is in the way (the
// folder at the temporary name is named itself, so the user can find it), or else the copy as the
// user knows it, with the cause, and no temporary copy is left.
TEST_F(Compaction, ACopyThatCannotBeWrittenIsNamedWithItsCause) {
    struct Case {
        const char* name;
        QString folder; // made in place of a file
        rlim_t limit;
        QString named;
        QString cause;
    };
    const QString folderInPlace = QStringLiteral("a folder is in its place");
    const Case cases[] = {
        {"a folder in place of the compacted copy", Leftover(), RLIM_INFINITY, Leftover(), folderInPlace},
        {"a folder in place of the copy", Before() + QStringLiteral("/x"), RLIM_INFINITY, Before(),
         folderInPlace},
        // The empty database alone is larger than the limit.
        {"a full disk", {}, 32 * 1024, Before(), QString::fromLocal8Bit(std::strerror(EFBIG))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        FillWorkTables();
        // An empty log, so that the emptying of the work tables fits under the limit.
        db().Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (!c.folder.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(c.folder));
        }
        bool done = true;
        {
            const brevola::test::FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.Applied());
            done = CompactAndRepair(QString());
        }
        EXPECT_FALSE(done);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
        EXPECT_TRUE(prompt.Last().text.endsWith(QStringLiteral(" - The file %1 cannot be written: %2.")
                                                    .arg(QDir::toNativeSeparators(c.named), c.cause)))
            << prompt.Last().text.toStdString();
        EXPECT_FALSE(QFileInfo(Before()).isFile());
        EXPECT_EQ(Count(QStringLiteral("FunctionKey")), 10);
        QDir(Leftover()).removeRecursively();
        QDir(Before()).removeRecursively();
        EXPECT_FALSE(QFile::exists(Leftover()));
    }
}

// A second compaction at once (another instance of the program) finds the compacted copy held by
// the first: it says so in the program's own words and names that copy, which stays as it is.
TEST_F(Compaction, ACopyBeingWrittenByAnotherIsSaidSo) {
    WriteFile(Leftover(), "being written by another compaction");
    HeldFile other;
    ASSERT_TRUE(other.TakeExisting(Leftover()));
    EXPECT_FALSE(CompactAndRepair(QString()));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.Last().text.endsWith(
        QStringLiteral(" - The file %1 cannot be written: another copy is being written.")
            .arg(QDir::toNativeSeparators(Leftover()))))
        << prompt.Last().text.toStdString();
    EXPECT_EQ(ReadFile(Leftover()), QByteArray("being written by another compaction"));
    EXPECT_FALSE(QFile::exists(Before()));
}

} // namespace
