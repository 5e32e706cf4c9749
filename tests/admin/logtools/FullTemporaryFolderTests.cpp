// A temporary folder that is full (TMPDIR on a small file system of its own, mounted for the test):
// a compaction (in a process of its own) and a restore that needs a private copy of its archive
// name that folder, not the database whose disk has room, and change nothing.
#include "CompactAndRepair.h"
#include "LogToolsFixture.h"
#include "Program.h"
#include "Startup.h"
#include "YearArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/mount.h>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

const char* const ChildFolder = "BREVOLA_FULL_TEMPORARY_CHILD_FOLDER";

// Run as a child process by the test below: the compaction of the database in the folder named,
// as the menu runs it; what it shows goes to the output.
TEST(FullTemporaryFolderChild, Compacts) {
    const QString folder = qEnvironmentVariable(ChildFolder);
    if (folder.isEmpty()) {
        GTEST_SKIP() << "runs as the child process of FullTemporaryFolder";
    }
    brevola::test::ScriptedPrompt prompt;
    SetProgramFolder(folder);
    MainConnection().Open(ProgramFile(QStringLiteral("ZelkoTA.mdb")));
    EXPECT_FALSE(CompactAndRepair(QString()));
    MainConnection().Close();
    for (const QString& text : prompt.Texts()) {
        std::printf("%s\n", text.toLocal8Bit().constData());
    }
}

class FullTemporaryFolder : public LogToolsTest {
protected:
    void SetUp() override {
        LogToolsTest::SetUp();
        if (!mount.isValid() ||
            ::mount("tmpfs", QFile::encodeName(mount.path()).constData(), "tmpfs", 0, "size=1m") != 0) {
            GTEST_SKIP() << "a small file system is mounted only as root";
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) {
            ::umount2(QFile::encodeName(mount.path()).constData(), MNT_DETACH);
        }
        LogToolsTest::TearDown();
    }
    QTemporaryDir mount;
    bool mounted = false;
};

TEST_F(FullTemporaryFolder, ACompactionNamesTheTemporaryFolderThatIsFull) {
    // Some megabytes, more than the temporary folder holds: the compaction builds the whole
    // database there first.
    db().Execute(QStringLiteral("CREATE TABLE Filler (Bytes BLOB)"));
    db().Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
                       "INSERT INTO Filler SELECT randomblob(100000) FROM n"));
    db().Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString database = FolderFile(QStringLiteral("ZelkoTA.mdb"));
    db().Close();
    const QByteArray before = ReadFile(database);
    WriteFile(FolderFile(CompactBackupFileName), "the copy of the compaction before");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildFolder), QFileInfo(database).path());
    environment.insert(QStringLiteral("TMPDIR"), mount.path());
    environment.remove(QStringLiteral("SQLITE_TMPDIR"));
    // Qt's own runtime folder stays out of the temporary folder.
    const QTemporaryDir runtime;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    child.setProcessEnvironment(environment);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=FullTemporaryFolderChild.Compacts")});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString said = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(
        said.contains(QStringLiteral(" - The file %1 cannot be written: the temporary folder %2 is full.\n")
                          .arg(QDir::toNativeSeparators(database), QDir::toNativeSeparators(mount.path()))))
        << said.toStdString();
    EXPECT_EQ(ReadFile(database), before);
    EXPECT_EQ(ReadFile(FolderFile(CompactBackupFileName)), QByteArray("the copy of the compaction before"));
    EXPECT_FALSE(QFile::exists(FolderFile(CompactFileName)));
    EXPECT_EQ(QDir(mount.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// The archive has a journal beside it, so it is read from a private copy in the temporary folder,
// which has no room for it: the restore says so, and that nothing was restored.
TEST_F(FullTemporaryFolder, ARestoreWhosePrivateCopyHasNoRoomSaysSo) {
    const QString archive = FolderFile(QStringLiteral("ZelkoTA_History2003.mdb"));
    WriteFile(archive, QByteArray(3 << 20, 'a'));
    WriteFile(archive + QStringLiteral("-journal"), QByteArray(512, '\0'));
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(mount.path()));
    const bool restored = RestoreDatabase(2003, archive, nullptr);
    qputenv("TMPDIR", saved);
    EXPECT_FALSE(restored);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.Last().text.endsWith(
        QStringLiteral(
            "\n\nThe archive %1 cannot be copied into the temporary folder %2: the temporary folder is "
            "full. Nothing was restored.")
            .arg(QDir::toNativeSeparators(archive), QDir::toNativeSeparators(mount.path()))))
        << prompt.Last().text.toStdString();
    EXPECT_EQ(QDir(mount.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

} // namespace
