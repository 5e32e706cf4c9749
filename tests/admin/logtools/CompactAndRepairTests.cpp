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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // What a failed compaction says of the copy before the last one, when it stays where it was.
    QString EarlierKept() const {
        return QStringLiteral("The earlier copy %1, if there is one, is kept as it was.")
            .arg(QDir::toNativeSeparators(Before()));
    }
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
        EXPECT_TRUE(
            prompt.Last().text.endsWith(QStringLiteral(" - The file %1 cannot be written: %2.\n\n%3")
                                            .arg(QDir::toNativeSeparators(c.named), c.cause, EarlierKept())))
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
        QStringLiteral(" - The file %1 cannot be written: another copy is being written.\n\n%2")
            .arg(QDir::toNativeSeparators(Leftover()), EarlierKept())))
        << prompt.Last().text.toStdString();
    EXPECT_EQ(ReadFile(Leftover()), QByteArray("being written by another compaction"));
    EXPECT_FALSE(QFile::exists(Before()));
}

// A folder shared by two accounts: what the other account's compaction left (its compacted copy,
// readable or not, with a journal; its earlier copy's second name) does not stop this one, and
// goes. Where the folder lets only a file's owner remove it (sticky), the compaction says whose
// file is in the way, in the program's words, and changes nothing.
TEST_F(Compaction, AnotherAccountsLeftoversInASharedFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of another account are made as root";
    }
    struct Case {
        const char* name;
        QStringList left; // file names, each the other account's
        mode_t mode;
        bool sticky;
        bool done;
    };
    const Case cases[] = {
        {"its compacted copy, readable",
         {CompactFileName, CompactFileName + QStringLiteral("-journal")},
         0644,
         false,
         true},
        {"its compacted copy, owner-only", {CompactFileName}, 0600, false, true},
        {"its earlier copy's second name",
         {CompactBackupFileName + QStringLiteral(".old")},
         0600,
         false,
         true},
        {"its compacted copy, in a sticky folder", {CompactFileName}, 0644, true, false},
    };
    const QString folderPath = QFileInfo(Main()).path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        for (const QString& name : c.left) {
            // A second name is a leftover beside a whole copy when it holds a whole copy too.
            if (name.endsWith(QStringLiteral(".old"))) {
                ASSERT_TRUE(QFile::copy(Main(), FolderFile(name)));
            } else {
                WriteFile(FolderFile(name), name.toUtf8());
            }
            ASSERT_EQ(::chmod(QFile::encodeName(FolderFile(name)).constData(), c.mode), 0);
            ASSERT_EQ(::chown(QFile::encodeName(FolderFile(name)).constData(), 1000, 1000), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folderPath).constData(), c.sticky ? 01777 : 0777), 0);
        bool done = false;
        if (!c.sticky) {
            done = CompactAndRepair(QString());
        } else {
            // As a third account: the sticky folder keeps the other's file from it.
            for (const QString& name : {QStringLiteral("ZelkoTA.mdb"), QStringLiteral("ZelkoTA.mdb-wal"),
                                        QStringLiteral("ZelkoTA.mdb-shm")}) {
                ASSERT_EQ(::chown(QFile::encodeName(FolderFile(name)).constData(), 1001, 1001), 0);
            }
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const bool turned = ::setgid(1001) == 0 && ::setuid(1001) == 0;
                const bool compacted = turned && CompactAndRepair(QString());
                const bool told = prompt.Last().text.endsWith(
                    QStringLiteral(" - The file %1 cannot be written: it belongs to another user.\n\n%2")
                        .arg(QDir::toNativeSeparators(Leftover()), EarlierKept()));
                ::_exit(!turned ? 3 : compacted ? 2 : told ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message; 2: compacted";
        }
        EXPECT_EQ(done, c.done) << prompt.Texts().join(QLatin1Char('\n')).toStdString();
        for (const QString& name : c.left) {
            EXPECT_EQ(QFile::exists(FolderFile(name)), !c.done) << name.toStdString();
        }
        if (c.done) {
            EXPECT_EQ(CountIn(Before(), QStringLiteral("FunctionKey")), 10);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folderPath).constData(), 0700), 0);
        for (const QString& name : c.left) {
            QFile::remove(FolderFile(name));
        }
    }
}

} // namespace
