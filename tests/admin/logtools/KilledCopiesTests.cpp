// What the copies of the database leave when the program is killed while it writes them (the copy
// made when the program is left, the compaction's copy), and the next start that removes it: only
// those files, never one that a running copy still writes, never anything through a link.
#include "CompactAndRepair.h"
#include "Database.h"
#include "FingerprintLibrary.h"
#include "HeldFile.h"
#include "LogToolsFixture.h"
#include "OwnFiles.h"
#include "Program.h"
#include "Startup.h"
#include "YearArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

const char* const ChildFolder = "BREVOLA_COPY_CHILD_FOLDER";
const char* const ChildCopy = "BREVOLA_COPY_CHILD_COPY"; // "exit", "compact" or "archive"
// Set: the child is killed at its copy's last step (below).
const char* const ChildKilledAtLastRename = "BREVOLA_COPY_CHILD_KILLED_AT_LAST_RENAME";
bool killedAtLastRename = false;

} // namespace

// The C library's renameat, as this test program calls it: the copy child told so is killed as
// the system would kill it (SIGKILL) at a copy's last step, when the new copy's hidden name (".",
// the copy's name, ".", letters) is about to be renamed to the copy's name.
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    using Rename = int (*)(int, const char*, int, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat"));
    const std::size_t length = std::strlen(to);
    if (killedAtLastRename && from[0] == '.' && std::strncmp(from + 1, to, length) == 0 &&
        from[1 + length] == '.') {
        ::kill(::getpid(), SIGKILL);
    }
    return real(fromFolder, from, toFolder, to);
}

namespace {

// Run as a child process by the tests below: the copy named, of the database in the folder
// named, as the program makes it.
TEST(KilledCopyChild, Copies) {
    const QString folder = qEnvironmentVariable(ChildFolder);
    if (folder.isEmpty()) {
        GTEST_SKIP() << "runs as the child process of the KilledCopies tests";
    }
    brevola::test::ScriptedPrompt prompt;
    killedAtLastRename = qEnvironmentVariableIsSet(ChildKilledAtLastRename);
    SetProgramFolder(folder);
    MainConnection().Open(ProgramFile(QStringLiteral("ZelkoTA.mdb")));
    std::printf("copying\n");
    std::fflush(stdout);
    const QString copy = qEnvironmentVariable(ChildCopy);
    if (copy == QStringLiteral("exit")) {
        MainConnection().BackupTo(ProgramFile(ExitCopyFileName));
    } else if (copy == QStringLiteral("archive")) {
        // The year 2003's archive, as the yearly backup makes it.
        EXPECT_TRUE(BackupDatabase(2003, ArchiveFilePath(QStringLiteral("2003")), nullptr))
            << prompt.Texts().join(QLatin1Char('\n')).toStdString();
    } else {
        EXPECT_TRUE(CompactAndRepair(QString())) << prompt.Texts().join(QLatin1Char('\n')).toStdString();
    }
    MainConnection().Close();
    std::printf("copied\n");
    std::fflush(stdout);
}

// Whether the process holds a lock (flock) on the file at path.
bool Holds(qint64 pid, const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return false;
    }
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, owner, file;
        fields >> number >> kind >> advisory >> mode >> owner >> file;
        if (kind == "FLOCK" && owner == std::to_string(pid) &&
            file.ends_with(':' + std::to_string(st.st_ino))) {
            return true;
        }
    }
    return false;
}

// Stops the process and returns once it stands still.
bool Stop(qint64 pid) {
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    // Until it stands still, or is gone.
    for (std::ifstream stat("/proc/" + std::to_string(pid) + "/stat"); stat;
         stat = std::ifstream("/proc/" + std::to_string(pid) + "/stat")) {
        std::string line;
        std::getline(stat, line);
        // "pid (name) state ...": the state follows the name's closing bracket.
        const auto close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T') {
            return true;
        }
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
}

// A fake main window and login: the start goes on as after a successful login.
class NoWindows final : public StartupWindows {
public:
    void ShowMainWindow() override {}
    void RunLogin() override {}
    void SetCalendarMenusEnabled(bool) override {}
};

class KilledCopies : public LogToolsTest {
protected:
    void SetUp() override {
        LogToolsTest::SetUp();
        // Large enough that a copy takes a while: the tests stop it in its first moments.
        db().Execute(QStringLiteral("CREATE TABLE Filler (Bytes BLOB)"));
        db().Execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                           "INSERT INTO Filler SELECT randomblob(100000) FROM n"));
        db().Close();
    }
    void TearDown() override {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(60000);
        }
        ReaderSession::Forget();
        LogToolsTest::TearDown();
    }

    QString ExitPart() const { return BackupPartPath(FolderFile(ExitCopyFileName)); }
    QString Compact() const { return FolderFile(CompactFileName); }
    QString LeftoverOf(const QString& copy) const {
        return copy == QStringLiteral("exit") ? ExitPart() : Compact();
    }

    // Starts the copy in a process of its own; returns once the copy has made its file (and, with
    // `held`, holds it locked).
    void Launch(const QString& copy, bool killedAtLastRename = false) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildFolder), folder.path());
        environment.insert(QString::fromLatin1(ChildCopy), copy);
        if (killedAtLastRename) {
            environment.insert(QString::fromLatin1(ChildKilledAtLastRename), QStringLiteral("1"));
        }
        child.setProcessEnvironment(environment);
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QStringLiteral("--gtest_filter=KilledCopyChild.Copies")});
        ASSERT_TRUE(child.waitForStarted());
    }
    void StartCopy(const QString& copy, bool held) {
        ASSERT_NO_FATAL_FAILURE(Launch(copy));
        QByteArray said;
        while (!said.contains("copying\n") && child.waitForReadyRead(-1)) {
            said += child.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("copying\n")) << said.toStdString();
        const QString leftover = LeftoverOf(copy);
        // Killed once it has begun to write: the copy holds pages, or its journal is there.
        const auto ready = [&] {
            return held ? Holds(child.processId(), leftover)
                        : QFileInfo(leftover).size() > 0 ||
                              QFileInfo::exists(leftover + QStringLiteral("-journal"));
        };
        while (!ready() && !child.waitForFinished(0)) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_TRUE(ready()) << copy.toStdString() << ": " << child.readAllStandardOutput().toStdString();
    }
    // Kills the copy as the system would: no chance to clean up.
    void KillCopy(const QString& copy) {
        ASSERT_NO_FATAL_FAILURE(StartCopy(copy, false));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(-1));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        ASSERT_TRUE(QFileInfo(LeftoverOf(copy)).isFile()) << copy.toStdString() << " left nothing";
    }

    bool Start() {
        NoWindows windows;
        return brevola::Main(windows, QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Every entry of the folder but the given ones, with what it holds (its size and digest; a
    // link: where it points).
    std::map<std::string, std::string> Entries(const QStringList& except = {}) const {
        std::map<std::string, std::string> entries;
        const QDir dir(folder.path());
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // The database itself is opened by the start, and the data source written.
            if (except.contains(entry.fileName()) ||
                entry.fileName().startsWith(QStringLiteral("ZelkoTA.mdb")) ||
                entry.fileName() == QStringLiteral("odbc.ini")) {
                continue;
            }
            const QByteArray bytes = ReadFile(entry.filePath());
            entries[entry.fileName().toStdString()] =
                entry.isSymLink()
                    ? "-> " + entry.symLinkTarget().toStdString()
                    : std::to_string(bytes.size()) + " bytes " +
                          QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
        }
        return entries;
    }
    // The leftover's names: the copy's and those of its journal files.
    static QStringList WithJournals(const QString& path) {
        QStringList names;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            names << QFileInfo(path).fileName() + QLatin1String(suffix);
        }
        return names;
    }

    QProcess child;
};

// Both copies killed in their first moments leave their file (and its journal) in the program's
// folder; the next start removes them and nothing else: the finished copies of earlier runs, the
// database and files of other names stay as they were.
TEST_F(KilledCopies, TheNextStartRemovesWhatKilledCopiesLeftAndNothingElse) {
    WriteFile(FolderFile(ExitCopyFileName), "the copy made when the program was last left");
    WriteFile(FolderFile(CompactBackupFileName), "the copy before the last compaction");
    for (const char* other :
         {"ZelkoTA_Backup.mdb.part.txt", "ZelkoTA_Backup.part", "Copy of ZelkoTACompact.mdb",
          "ZelkoTACompact.mdb.old", ".ZelkoTACompact.mdb", "ZelkoTACompact.mdb-journal.txt"}) {
        WriteFile(FolderFile(QString::fromLatin1(other)), other);
    }
    const auto kept = Entries();
    for (const QString& copy : {QStringLiteral("exit"), QStringLiteral("compact")}) {
        SCOPED_TRACE(copy.toStdString());
        ASSERT_NO_FATAL_FAILURE(KillCopy(copy));
    }
    const QStringList left = WithJournals(ExitPart()) + WithJournals(Compact());
    EXPECT_EQ(Entries(left), kept);

    ASSERT_TRUE(Start()) << prompt.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Entries(), kept);
    EXPECT_EQ(MainConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM Filler")).toInt(), 400);
}

// At the name of a leftover the start finds a link (to the database itself, or to a file outside
// the folder), or the file of a copy that another instance of the program is writing at that
// moment: the link's target and the running copy stay as they are, and that copy still finishes.
TEST_F(KilledCopies, TheStartLeavesLinksAndCopiesStillWrittenAlone) {
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("precious.mdb"));
    WriteFile(outside, "a file outside the program's folder");
    for (const QString& copy : {QStringLiteral("exit"), QStringLiteral("compact")}) {
        SCOPED_TRACE(copy.toStdString());
        const QString leftover = LeftoverOf(copy);
        const QString journal = leftover + QStringLiteral("-journal");
        for (const QString& target : {FolderFile(QStringLiteral("ZelkoTA.mdb")), outside}) {
            for (const bool copyLeft : {false, true}) {
                SCOPED_TRACE((target + (copyLeft ? " beside a leftover" : "")).toStdString());
                // The link in place of the leftover, or of its journal beside a leftover.
                if (copyLeft) {
                    WriteFile(leftover, "left by a killed copy");
                } else {
                    ASSERT_TRUE(QFile::link(target, leftover));
                }
                ASSERT_TRUE(QFile::link(target, journal));
                ASSERT_TRUE(Start()) << prompt.Texts().join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(MainConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM Filler")).toInt(),
                          400);
                MainConnection().Close();
                EXPECT_EQ(ReadFile(outside), QByteArray("a file outside the program's folder"));
                EXPECT_FALSE(QFileInfo(leftover).isFile() && !QFileInfo(leftover).isSymLink())
                    << "a leftover stayed";
                QFile::remove(leftover);
                QFile::remove(journal);
            }
        }

        // Another instance of the program in the middle of the copy, stopped there for the start.
        ASSERT_NO_FATAL_FAILURE(StartCopy(copy, true));
        ASSERT_TRUE(Stop(child.processId()));
        const QByteArray written = ReadFile(leftover);
        ASSERT_TRUE(Start());
        MainConnection().Close();
        EXPECT_TRUE(QFileInfo(leftover).isFile());
        EXPECT_EQ(ReadFile(leftover), written);
        ::kill(static_cast<pid_t>(child.processId()), SIGCONT);
        child.waitForFinished(-1);
        ASSERT_EQ(child.state(), QProcess::NotRunning);
        const QByteArray said = child.readAllStandardOutput();
        EXPECT_TRUE(said.contains("copied\n")) << said.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
        EXPECT_FALSE(QFile::exists(leftover));
        Connection finished(QStringLiteral("finished"));
        finished.Open(FolderFile(copy == QStringLiteral("exit") ? ExitCopyFileName : CompactBackupFileName));
        EXPECT_EQ(finished.Scalar(QStringLiteral("SELECT COUNT(*) FROM Filler")).toInt(), 400);
    }
}

} // namespace

namespace {

// Leftovers at the program's own fixed names that another account's runs left in a shared folder
// (a year's archive part with its WAL, the compaction's file, the exit copy's part, an earlier
// archive's second name), and earlier copies left only under their second name: the start
// removes the leftovers whoever made them and gives the earlier copies their names back; a file
// of another name, and where a link leads, stay as they were.
TEST_F(KilledCopies, TheStartRemovesTheProgramsLeftoversWhoeverMadeThem) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of another account are made as root";
    }
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("precious.mdb"));
    WriteFile(outside, "a file outside the program's folder");
    // A whole archive, beside which a second name and a hidden name are leftovers.
    ASSERT_TRUE(QFile::copy(FolderFile(QStringLiteral("ZelkoTA_History.mdb")),
                            FolderFile(QStringLiteral("ZelkoTA_History2004.mdb"))));
    // An earlier archive under its second name while a folder has its name: the only copy, kept.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ZelkoTA_History2006.mdb")));
    WriteFile(FolderFile(QStringLiteral("ZelkoTA_History2006.mdb.old")), "the only archive of 2006");
    ASSERT_EQ(
        ::chown(QFile::encodeName(FolderFile(QStringLiteral("ZelkoTA_History2006.mdb.old"))).constData(),
                1000, 1000),
        0);
    WriteFile(FolderFile(QStringLiteral("ZelkoTA_History2004.mdb.part.txt")), "a file of the user's");
    const auto kept = Entries();
    struct Leftover {
        const char* name;
        mode_t mode; // 0: a link to the file outside
    };
    const Leftover leftovers[] = {
        {"ZelkoTA_History2003.mdb.part", 0600},
        {"ZelkoTA_History2003.mdb.part-wal", 0644},
        {"ZelkoTA_History2003.mdb.part-shm", 0644},
        {"ZelkoTA_History2004.mdb.old", 0600},
        {"ZelkoTA_History2004.mdb.old-journal", 0},
        {"ZelkoTACompact.mdb", 0644},
        {"ZelkoTA_Backup.mdb.part", 0600},
        {"ZelkoTABackup.mdb.old", 0},
        {".ZelkoTA_History2004.mdb.brevola-0123456789abcdef", 0600},
        {".ZelkoTA_Backup.mdb.brevola-00000000000000a7", 0644},
    };
    for (const Leftover& left : leftovers) {
        const QString path = FolderFile(QString::fromLatin1(left.name));
        if (left.mode == 0) {
            ASSERT_TRUE(QFile::link(outside, path));
        } else if (path.endsWith(QStringLiteral(".old"))) {
            // A second name beside a whole archive is a leftover when it holds a whole archive too.
            ASSERT_TRUE(QFile::copy(FolderFile(QStringLiteral("ZelkoTA_History.mdb")), path));
        } else {
            WriteFile(path, left.name);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), left.mode), 0);
        }
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 1000, 1000), 0);
    }
    // Earlier copies that a killed run left only under their second name.
    for (const char* earlier : {"ZelkoTA_History2005.mdb", "ZelkoTA_Backup.mdb"}) {
        const QString second = FolderFile(QString::fromLatin1(earlier) + QStringLiteral(".old"));
        WriteFile(second, earlier);
        ASSERT_EQ(::chown(QFile::encodeName(second).constData(), 1000, 1000), 0);
    }

    ASSERT_TRUE(Start()) << prompt.Texts().join(QLatin1Char('\n')).toStdString();
    MainConnection().Close();
    auto expected = kept;
    for (const char* earlier : {"ZelkoTA_History2005.mdb", "ZelkoTA_Backup.mdb"}) {
        const QByteArray bytes(earlier);
        expected[earlier] = std::to_string(bytes.size()) + " bytes " +
                            QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
    }
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ReadFile(outside), QByteArray("a file outside the program's folder"));
}

// A copy killed at its last step, its new file under the hidden name that is then renamed to the
// copy's name (the copy on exit, the compaction's, a year's archive; over an earlier copy and
// without one): the next start leaves nothing of it behind but whole copies under their names,
// the earlier copy where there was one, else the new one.
TEST_F(KilledCopies, ACopyKilledAtItsLastRenameLeavesOnlyWholeCopiesUnderTheirNames) {
    struct Kind {
        const char* copy;
        QString target;
        WholeCopyCheck isWhole;
    };
    const QString archive = FolderFile(QStringLiteral("ZelkoTA_History2003.mdb"));
    const Kind kinds[] = {
        {"exit", FolderFile(ExitCopyFileName), WholeDatabaseCheck(MainDatabaseSchema())},
        {"compact", FolderFile(CompactBackupFileName), WholeDatabaseCheck(MainDatabaseSchema())},
        {"archive", archive, WholeArchiveCheck(archive)},
    };
    const auto kept = Entries();
    const auto whole = [](const QString& path, const WholeCopyCheck& isWhole) {
        HeldFile held;
        return held.TakeExisting(path) && isWhole(held);
    };
    for (const Kind& k : kinds) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(k.copy) + (earlier ? " over an earlier copy" : ""));
            QFile::remove(k.target);
            if (earlier) {
                ASSERT_NO_FATAL_FAILURE(Launch(QString::fromLatin1(k.copy)));
                ASSERT_TRUE(child.waitForFinished(-1));
                ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
            }
            const QByteArray before = ReadFile(k.target);
            ASSERT_NO_FATAL_FAILURE(Launch(QString::fromLatin1(k.copy), true));
            ASSERT_TRUE(child.waitForFinished(-1));
            ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
            const QString hidden = QLatin1Char('.') + QFileInfo(k.target).fileName() + QLatin1Char('.');
            const auto left = Entries();
            EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](const auto& entry) {
                return entry.first.starts_with(hidden.toStdString());
            })) << "killed elsewhere";

            ASSERT_TRUE(Start()) << prompt.Texts().join(QLatin1Char('\n')).toStdString();
            MainConnection().Close();
            for (const auto& [name, bytes] : Entries()) {
                if (kept.count(name) == 0) {
                    const QString path = FolderFile(QString::fromStdString(name));
                    const Kind* of = std::find_if(std::begin(kinds), std::end(kinds),
                                                  [&](const Kind& kind) { return kind.target == path; });
                    ASSERT_NE(of, std::end(kinds)) << name << " left";
                    EXPECT_TRUE(whole(path, of->isWhole)) << name;
                }
            }
            EXPECT_TRUE(whole(k.target, k.isWhole));
            if (earlier) {
                EXPECT_EQ(ReadFile(k.target), before);
            }
        }
    }
}

} // namespace
