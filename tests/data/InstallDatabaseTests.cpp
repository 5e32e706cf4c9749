// The build's install step for the delivered databases, run through cmake as the build runs it:
// it puts a database into bin/ only where there is none, and never replaces, renames or deletes
// a database there or its write-ahead files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct InstallCase {
    const char* name;
    QStringList binFiles;  // in bin/ before the step (their contents: their names)
    bool deliveredIsNewer; // the built file is newer than bin/'s
    bool installed;        // bin/ZelkoTA.mdb is the built file afterwards
    const char* notice;    // in the step's output; "" = nothing said
};

void PrintTo(const InstallCase& c, std::ostream* os) {
    *os << c.name;
}

class InstallDatabase : public ::testing::TestWithParam<InstallCase> {
protected:
    QString Bin(const QString& name) const { return QDir(bin.path()).filePath(name); }
    static void Write(const QString& path, const QByteArray& contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    QTemporaryDir built;
    QTemporaryDir bin;
};

TEST_P(InstallDatabase, TouchesNoDatabaseInBin) {
    const InstallCase& c = GetParam();
    const QString delivered = QDir(built.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
    for (const QString& name : c.binFiles) {
        Write(Bin(name), name.toUtf8());
    }
    Write(delivered, "the newly built database");
    // File times: the built file is newer or older than bin/'s by a whole minute.
    const QDateTime now = QDateTime::currentDateTime();
    QFile builtFile(delivered);
    ASSERT_TRUE(builtFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(builtFile.setFileTime(c.deliveredIsNewer ? now.addSecs(60) : now.addSecs(-60),
                                      QFileDevice::FileModificationTime));
    builtFile.close();

    QProcess step;
    step.setProcessChannelMode(QProcess::MergedChannels);
    step.start(QStringLiteral(BREVOLA_CMAKE_COMMAND),
               {QStringLiteral("-DSOURCE=") + delivered, QStringLiteral("-DTARGET=") + Bin("ZelkoTA.mdb"),
                QStringLiteral("-P"), QStringLiteral(BREVOLA_SOURCE_DIR "/data/InstallDatabase.cmake")});
    ASSERT_TRUE(step.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(step.readAll());
    EXPECT_EQ(step.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(step.exitCode(), 0) << output.toStdString();
    if (*c.notice) {
        EXPECT_TRUE(output.contains(QString::fromUtf8(c.notice))) << output.toStdString();
    } else {
        EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
    }

    // Every file that was in bin/ is there as it was; nothing else but an installed database.
    for (const QString& name : c.binFiles) {
        EXPECT_EQ(Read(Bin(name)), name.toUtf8()) << name.toStdString();
    }
    QStringList expected = c.binFiles;
    if (c.installed) {
        expected << QStringLiteral("ZelkoTA.mdb");
        EXPECT_EQ(Read(Bin("ZelkoTA.mdb")), "the newly built database");
        EXPECT_EQ(QFile::permissions(Bin("ZelkoTA.mdb")) &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions())
            << "readable by its owner only";
    }
    expected.sort();
    EXPECT_EQ(QDir(bin.path()).entryList(QDir::Files, QDir::Name), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Build, InstallDatabase,
    ::testing::Values(
        InstallCase{"NoneInBinIsInstalled", {}, true, true, ""},
        InstallCase{"OtherFilesInBinStay", {QStringLiteral("ZelkoTA_Backup.mdb")}, true, true, ""},
        InstallCase{"OlderBuiltFileLeavesBinAlone", {QStringLiteral("ZelkoTA.mdb")}, false, false, ""},
        InstallCase{"NewerBuiltFileNeitherReplacesNorRenames",
                    {QStringLiteral("ZelkoTA.mdb")},
                    true,
                    false,
                    "bin/ keeps its own ZelkoTA.mdb"},
        InstallCase{"DatabaseInUseKeepsItsWriteAheadFiles",
                    {QStringLiteral("ZelkoTA.mdb"), QStringLiteral("ZelkoTA.mdb-shm"),
                     QStringLiteral("ZelkoTA.mdb-wal")},
                    true,
                    false,
                    "bin/ keeps its own ZelkoTA.mdb"},
        InstallCase{"WriteAheadFileOfARemovedDatabaseGetsNoNewOneBesideIt",
                    {QStringLiteral("ZelkoTA.mdb-wal")},
                    true,
                    false,
                    "is left from a removed database"},
        InstallCase{"JournalOfARemovedDatabaseGetsNoNewOneBesideIt",
                    {QStringLiteral("ZelkoTA.mdb-journal")},
                    true,
                    false,
                    "is left from a removed database"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
