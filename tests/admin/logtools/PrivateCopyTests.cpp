// The files that the yearly backup and the compaction write hold the company's records: they are
// owner-only from their first byte, whatever the umask.
#include "AttributeWatch.h"
#include "LogToolsFixture.h"
#include "YearArchive.h"

#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

class PrivateCopies : public LogToolsTest {};

TEST_F(PrivateCopies, ArchiveAndCompactedCopyAreOwnerOnlyWhileWritten) {
    Employee(QStringLiteral("E01"));
    Days(QStringLiteral("E01"), QStringLiteral("2003-03-10"), QStringLiteral("2003-03-14"), QStringLiteral("08:00"),
         QStringLiteral("17:00"));
    Punch(QStringLiteral("E01"), QStringLiteral("2003-03-10"), QStringLiteral("08:00"), 0);
    // With a umask of 0, a file created with open permissions would be readable by everyone. So
    // the 0600 modes checked below must come from the code, not from the umask.
    const brevola::test::ScopedUmask everything(0);
    // The watch records each file in the test folder whose attributes change, and it must be
    // running before the backup starts.
    brevola::test::AttributeWatch watch(folder.path());
    ASSERT_TRUE(watch.Watching());

    const QString archive = FolderFile(QStringLiteral("ZelkoTA_History2003.mdb"));
    ASSERT_TRUE(BackupDatabase(2003, archive, nullptr)) << prompt.Texts().join(QLatin1Char('\n')).toStdString();

    const QString copyBefore = FolderFile(QStringLiteral("ZelkoTABackup.mdb"));
    EXPECT_EQ(brevola::test::ModeOf(archive), 0600u);
    EXPECT_EQ(brevola::test::ModeOf(copyBefore), 0600u);
    const QStringList changed = watch.Changed();
    // The in-progress .part file, the archive, the compacted copy and the backup copy must each be
    // created with their final mode, never changed to it afterwards.
    for (const char* name : {"ZelkoTA_History2003.mdb.part", "ZelkoTA_History2003.mdb", "ZelkoTACompact.mdb",
                             "ZelkoTABackup.mdb"}) {
        EXPECT_FALSE(changed.contains(QString::fromLatin1(name))) << name << ": mode changed after creation";
    }
}

} // namespace
