// The program's own files: made new and held, named from what is held, removed only while a name
// is still the file held and the program's own user's; its folders emptied through descriptors,
// never through a link.
#include "OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brevola::test {
namespace {

constexpr uid_t AnotherUser = 4242;

class OwnFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    static bool Exists(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    }
    // A new file at path, held, holding `bytes`.
    static void Made(const QString& path, HeldFile& held, const QByteArray& bytes) {
        ASSERT_TRUE(CreateNewFile(path, held));
        ASSERT_EQ(::write(held.Descriptor(), bytes.constData(), static_cast<size_t>(bytes.size())),
                  bytes.size());
    }
    // A whole copy, in these tests: a file whose bytes end with "copy" ("the earlier copy").
    static bool WholeCopy(const HeldFile& held) {
        char end[4] = {};
        struct stat st {};
        return ::fstat(held.Descriptor(), &st) == 0 && st.st_size >= 4 &&
               ::pread(held.Descriptor(), end, 4, st.st_size - 4) == 4 && std::memcmp(end, "copy", 4) == 0;
    }
    static void Chown(const QString& path) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), AnotherUser, AnotherUser), 0);
    }
};

// Another program swaps the name of a held file meanwhile: the removal leaves what is at the name
// (a file moved there, a link to a file of the user's), and the name given from the descriptor
// holds the file written, never the link; a file that has no name left gets none.
TEST_F(OwnFiles, ANameSwappedMeanwhileIsLeftAsItIsAndTheFileWrittenGetsItsName) {
    const QString users = Path(QStringLiteral("budget.xlsx"));
    Write(users, "the user's budget");
    struct Case {
        const char* name;
        std::function<void(const QString& path)> swap;
        QByteArray left; // what stays at the name
        int naming;      // NameHeldFile's outcome
    };
    const Case cases[] = {
        {"another file moved to its name",
         [&](const QString& path) {
             Write(Path(QStringLiteral("other")), "another program's");
             ASSERT_EQ(std::rename(QFile::encodeName(Path(QStringLiteral("other"))).constData(),
                                   QFile::encodeName(path).constData()),
                       0);
         },
         "another program's", ESTALE},
        {"a link to a file of the user's, the file moved aside",
         [&](const QString& path) {
             ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".aside")));
             ASSERT_TRUE(QFile::link(users, path));
         },
         "the user's budget", 0},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral(".part%1").arg(++number));
        const QString named = Path(QStringLiteral("named%1").arg(number));
        HeldFile held;
        Made(path, held, "ours");
        c.swap(path);
        EXPECT_EQ(RemoveHeldFile(held), ESTALE);
        EXPECT_TRUE(Exists(path));
        EXPECT_EQ(Read(path), c.left);

        EXPECT_EQ(NameHeldFile(held, named), c.naming);
        if (c.naming == 0) {
            EXPECT_FALSE(QFileInfo(named).isSymLink());
            EXPECT_EQ(Read(named), QByteArray("ours"));
            EXPECT_TRUE(NamesHeldFile(held, named));
        } else {
            EXPECT_FALSE(Exists(named));
        }
    }
    EXPECT_EQ(Read(users), QByteArray("the user's budget"));
}

// A copy made the one way: written through the part held, it takes the target's place. Another
// program swaps a name at each step: what the user owns is never written nor renamed over the
// earlier copy, the earlier copy keeps (or gets back) its name, or, where that cannot be, is
// under its second name and said so; "written" only when the target holds the new copy.
TEST_F(OwnFiles, ACopyTakesTheEarlierOnesPlaceOnlyAsTheFileWritten) {
    const QString users = Path(QStringLiteral("budget.xlsx"));
    const QString target = Path(QStringLiteral("copy.mdb"));
    const QString part = target + QStringLiteral(".part");
    const QString old = EarlierCopyPath(target);
    enum class Outcome { Written, EarlierKept, EarlierAside };
    struct Case {
        const char* name;
        std::function<void()> beforeWrite;   // once the part is made and held
        std::function<void()> beforeReplace; // once it is written
        int replaced;                        // Replace's outcome
        Outcome outcome;
    };
    const auto linkToUsers = [&](const QString& name) {
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(users, name));
    };
    const Case cases[] = {
        {"nothing in the way", {}, {}, 0, Outcome::Written},
        // The file written has no name of its own left, or one another program chose: it gets
        // none.
        {"the part's name a link to the user's file",
         [&] { linkToUsers(part); },
         {},
         ESTALE,
         Outcome::EarlierKept},
        {"the part's name another program's file",
         [&] {
             QFile::remove(part);
             Write(part, "another program's");
         },
         {},
         ESTALE,
         Outcome::EarlierKept},
        {"the part moved aside, a link at its name",
         [&] {
             ASSERT_TRUE(QFile::rename(part, part + QStringLiteral(".moved")));
             ASSERT_TRUE(QFile::link(users, part));
         },
         {},
         ESTALE,
         Outcome::EarlierKept},
        {"the target a link to the user's file", {}, [&] { linkToUsers(target); }, 0, Outcome::Written},
        {"the earlier copy's second name a link", {}, [&] { linkToUsers(old); }, ELOOP, Outcome::EarlierKept},
        {"a folder at the target",
         {},
         [&] {
             ASSERT_TRUE(QFile::rename(target, target + QStringLiteral(".moved")));
             ASSERT_TRUE(QDir().mkdir(target));
         },
         EISDIR,
         Outcome::EarlierAside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(users, "the user's budget");
        Write(target, "the earlier copy");
        {
            NewCopy copy(part, target, WholeCopy);
            ASSERT_EQ(copy.Begin(), 0);
            if (c.beforeWrite) {
                c.beforeWrite();
            }
            ASSERT_EQ(::write(copy.Part().Descriptor(), "the new copy", 12), 12);
            if (c.beforeReplace) {
                c.beforeReplace();
            }
            EXPECT_EQ(copy.Replace(), c.replaced);
            if (c.outcome == Outcome::EarlierAside) {
                EXPECT_EQ(copy.EarlierCopyAt().path, old);
            } else {
                EXPECT_EQ(copy.EarlierCopyAt().path, QString());
            }
            if (c.replaced == 0) {
                copy.Finish();
            }
        }
        EXPECT_EQ(Read(users), QByteArray("the user's budget"));
        switch (c.outcome) {
        case Outcome::Written:
            EXPECT_FALSE(QFileInfo(target).isSymLink());
            EXPECT_EQ(Read(target), QByteArray("the new copy"));
            EXPECT_FALSE(Exists(old));
            break;
        case Outcome::EarlierKept:
            EXPECT_EQ(Read(target), QByteArray("the earlier copy"));
            break;
        case Outcome::EarlierAside:
            EXPECT_EQ(Read(old), QByteArray("the earlier copy"));
            break;
        }
        // The part's name is left only when it is not the copy's (a link is never followed).
        EXPECT_FALSE(QFileInfo(part).isFile() && !QFileInfo(part).isSymLink() &&
                     Read(part) == QByteArray("the new copy"));
        for (const QString& name :
             {part, old, target, target + QStringLiteral(".moved"), part + QStringLiteral(".moved")}) {
            QFileInfo(name).isDir() && !QFileInfo(name).isSymLink() ? (void)QDir(name).removeRecursively()
                                                                    : (void)QFile::remove(name);
        }
    }
}

// A failure after the new copy took the target's place puts the earlier copy back under its name
// byte for byte, its second name gone; with no earlier copy the new one leaves the target. An
// earlier copy left only under its second name by a killed run gets its name back first.
TEST_F(OwnFiles, ACopyThatFailsAfterItsPlaceWasTakenGivesTheEarlierOneItsNameBack) {
    const QString target = Path(QStringLiteral("copy.mdb"));
    const QString part = target + QStringLiteral(".part");
    for (const bool hadEarlier : {true, false}) {
        SCOPED_TRACE(hadEarlier ? "an earlier copy" : "none");
        QFile::remove(target);
        if (hadEarlier) {
            Write(EarlierCopyPath(target), "the earlier copy");
        }
        {
            NewCopy copy(part, target, WholeCopy);
            ASSERT_EQ(copy.Begin(), 0);
            EXPECT_EQ(Read(target), hadEarlier ? QByteArray("the earlier copy") : QByteArray("<none>"));
            ASSERT_EQ(::write(copy.Part().Descriptor(), "the new copy", 12), 12);
            ASSERT_EQ(copy.Replace(), 0);
            EXPECT_EQ(Read(target), QByteArray("the new copy"));
            ASSERT_EQ(copy.DropEarlier(), 0);
            EXPECT_TRUE(copy.Undo());
        }
        EXPECT_EQ(Read(target), hadEarlier ? QByteArray("the earlier copy") : QByteArray("<none>"));
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            hadEarlier ? QStringList{QStringLiteral("copy.mdb")} : QStringList{});
    }
}

// An earlier copy under its second name while its own name holds no whole copy (a folder took the
// name, say) is the only copy: a copy that fails again, however often, keeps it there and says so;
// it goes only once the new copy has the name.
TEST_F(OwnFiles, AnEarlierCopyUnderItsSecondNameStaysUntilTheNewOneHasTheName) {
    const QString target = Path(QStringLiteral("copy.mdb"));
    const QString part = target + QStringLiteral(".part");
    const QString old = EarlierCopyPath(target);
    Write(old, "the earlier copy");
    ASSERT_TRUE(QDir().mkdir(target));
    for (const int attempt : {1, 2}) {
        SCOPED_TRACE(attempt);
        NewCopy copy(part, target, WholeCopy);
        EXPECT_EQ(copy.Begin(), EISDIR);
        EXPECT_EQ(copy.FailedPath(), target);
        EXPECT_EQ(copy.EarlierCopyAt().path, old);
        EXPECT_EQ(Read(old), QByteArray("the earlier copy"));
    }
    ASSERT_TRUE(QDir().rmdir(target));
    Write(target, "cut sh"); // no whole copy either: the new one replaces it
    {
        NewCopy copy(part, target, WholeCopy);
        ASSERT_EQ(copy.Begin(), 0);
        EXPECT_EQ(Read(old), QByteArray("the earlier copy"));
        ASSERT_EQ(::write(copy.Part().Descriptor(), "the new copy", 12), 12);
        ASSERT_EQ(copy.Replace(), 0);
        copy.Finish();
    }
    EXPECT_EQ(Read(target), QByteArray("the new copy"));
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("copy.mdb")});
}

// What killed copies left around a copy's name: its second name and the hidden names a copy passes
// through are leftovers only beside a whole copy at the name (or under the second name), and a
// second name only when it holds a whole copy too; where there is none, the earlier copy, or else
// a whole hidden one, gets the name (the second name when a folder has it), and a whole hidden one
// that gets neither stays and is told. A link at the second name goes itself, a folder stays; a
// file that any process holds locked, any name not of the program's own hidden form, and anything
// but a regular file at a hidden name are left alone.
TEST_F(OwnFiles, WhatKilledCopiesLeftGoesOnlyBesideAWholeCopy) {
    const QString users = Path(QStringLiteral("budget.xlsx"));
    const QString target = Path(QStringLiteral("copy.mdb"));
    const QString old = EarlierCopyPath(target);
    const QString hidden = Path(QStringLiteral(".copy.mdb.brevola-0123456789abcdef"));
    const QString heldHidden = Path(QStringLiteral(".copy.mdb.brevola-00000000000000a7"));
    const QString usersTxt = Path(QStringLiteral(".copy.mdb.txt"));
    const QString usersNotes = Path(QStringLiteral(".copy.mdb.k3x9"));
    const QString hiddenPipe = Path(QStringLiteral(".copy.mdb.brevola-00000000000000ff"));
    const QString tooShort = Path(QStringLiteral(".copy.mdb.brevola-0123"));
    const char* const folder = "<folder>";
    const char* const link = "<link>";
    const char* const fifo = "<fifo>";
    const char* const held = "<held>";   // "the new copy", held by a running copy
    const char* const locked = "<lock>"; // "the new copy", under a lock of another kind (fcntl)
    struct Case {
        const char* name;
        std::map<QString, QByteArray> before; // name -> bytes, or one of the markers above
        std::map<QString, QByteArray> after;
        QString stays = {}; // the hidden whole copy told
    };
    const Case cases[] = {
        {"a whole copy at the name",
         {{target, "the new copy"}, {old, "the earlier copy"}, {hidden, "the new copy"}},
         {{target, "the new copy"}}},
        {"nothing at the name",
         {{old, "the earlier copy"}, {hidden, "the new copy"}},
         {{target, "the earlier copy"}}},
        {"a link at the name", {{target, link}, {old, "the earlier copy"}}, {{target, "the earlier copy"}}},
        {"a folder at the name",
         {{target, folder}, {old, "the earlier copy"}, {hidden, "the new copy"}},
         {{target, folder}, {old, "the earlier copy"}}},
        {"a file cut short at the name",
         {{target, "cut sh"}, {old, "the earlier copy"}},
         {{target, "cut sh"}, {old, "the earlier copy"}}},
        {"a second name holding no whole copy beside a whole copy",
         {{target, "the new copy"}, {old, "the earlier co"}},
         {{target, "the new copy"}, {old, "the earlier co"}}},
        {"only a hidden copy", {{hidden, "the new copy"}}, {{target, "the new copy"}}},
        {"only a hidden copy, a folder at the name",
         {{target, folder}, {hidden, "the new copy"}},
         {{target, folder}, {old, "the new copy"}}},
        {"only a hidden copy, the name and the second name holding none",
         {{target, "cut sh"}, {old, "the earlier co"}, {hidden, "the new copy"}},
         {{target, "cut sh"}, {old, "the earlier co"}, {hidden, "the new copy"}},
         hidden},
        {"a hidden file cut short, no copy anywhere", {{hidden, "the new co"}}, {}},
        {"a hidden link, a hidden folder and a hidden pipe",
         {{target, "the new copy"}, {hidden, link}, {heldHidden, folder}, {hiddenPipe, fifo}},
         {{target, "the new copy"}, {hidden, link}, {heldHidden, folder}, {hiddenPipe, fifo}}},
        {"the user's files of other names beside a whole copy",
         {{target, "the new copy"}, {usersTxt, "the new co"}, {usersNotes, fifo}, {tooShort, "the new co"}},
         {{target, "the new copy"}, {usersTxt, "the new co"}, {usersNotes, fifo}, {tooShort, "the new co"}}},
        {"a hidden copy a running copy holds", {{heldHidden, held}}, {{heldHidden, "the new copy"}}},
        {"a hidden copy held by another kind of lock",
         {{heldHidden, locked}},
         {{heldHidden, "the new copy"}}},
        {"a second name held by another kind of lock",
         {{target, "the new copy"}, {old, locked}},
         {{target, "the new copy"}, {old, "the new copy"}}},
    };
    const auto entries = [&] {
        std::map<QString, QByteArray> found;
        for (const QString& name :
             QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QFileInfo info(Path(name));
            struct stat st {};
            ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
            if (info.filePath() != users) {
                found[info.filePath()] = info.isSymLink()       ? QByteArray(link)
                                         : info.isDir()         ? QByteArray(folder)
                                         : S_ISFIFO(st.st_mode) ? QByteArray(fifo)
                                                                : Read(info.filePath());
            }
        }
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(users, "the user's budget");
        HeldFile running;
        for (const auto& [path, bytes] : c.before) {
            if (bytes == folder) {
                ASSERT_TRUE(QDir().mkdir(path));
            } else if (bytes == link) {
                ASSERT_TRUE(QFile::link(users, path));
            } else if (bytes == fifo) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            } else {
                const bool isHeld = bytes == held || bytes == locked;
                Write(path, isHeld ? QByteArray("the new copy") : bytes);
                if (bytes == held) {
                    ASSERT_TRUE(running.TakeExisting(path));
                } else if (bytes == locked) {
                    ASSERT_TRUE(running.Open(path));
                    struct flock lock {};
                    lock.l_type = F_RDLCK;
                    lock.l_whence = SEEK_SET;
                    ASSERT_EQ(::fcntl(running.Descriptor(), F_OFD_SETLK, &lock), 0);
                }
            }
        }
        EXPECT_EQ(SettleAroundCopy(target, WholeCopy), c.stays);
        EXPECT_EQ(entries(), c.after);
        EXPECT_EQ(Read(users), QByteArray("the user's budget"));
        running.Release();
        for (const auto& [path, bytes] : entries()) {
            bytes == folder ? (void)QDir(path).removeRecursively() : (void)QFile::remove(path);
        }
    }
}

// Looking is not writing: a look at a copy (the start's, another copy's own) never keeps another
// program's copy of it from being made, even while it stands in the middle of the look.
TEST_F(OwnFiles, ALookAtACopyNeverMakesAnotherProgramsCopyFail) {
    const QString target = Path(QStringLiteral("copy.mdb"));
    Write(target, "the earlier copy");
    Write(Path(QStringLiteral(".copy.mdb.brevola-0123456789abcdef")), "the new co");
    static bool inChild = false;
    int copied = -1;
    // Another program's copy, made while this one is looking at the copy's name.
    const auto copyMeanwhile = [&](const HeldFile& held) {
        if (!inChild && copied < 0) {
            const pid_t child = ::fork();
            if (child == 0) {
                inChild = true;
                NewCopy copy(target + QStringLiteral(".part"), target, WholeCopy);
                int result = copy.Begin();
                if (result == 0 && ::write(copy.Part().Descriptor(), "the new copy", 12) == 12) {
                    result = copy.Replace();
                }
                if (result == 0) {
                    copy.Finish();
                }
                ::_exit(result);
            }
            int status = 0;
            copied = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
                         ? WEXITSTATUS(status)
                         : 255;
        }
        return WholeCopy(held);
    };
    SettleAroundCopy(target, copyMeanwhile);
    EXPECT_EQ(copied, 0) << std::strerror(copied);
    EXPECT_EQ(Read(target), QByteArray("the new copy"));
}

// A copy that cannot take the name tells where the earlier copy is and whether what is there is a
// whole copy: a file under the second name that holds none is never called the earlier copy, and a
// whole copy found only under a hidden name is named. Beside a whole copy at the name, a second
// name holding no whole copy stays, and is not in the way.
TEST_F(OwnFiles, ACopyTellsWhereTheEarlierCopyIsAndWhatItHolds) {
    const QString target = Path(QStringLiteral("copy.mdb"));
    const QString old = EarlierCopyPath(target);
    const QString hidden = Path(QStringLiteral(".copy.mdb.brevola-0123456789abcdef"));
    struct Case {
        const char* name;
        QByteArray atTarget; // "" for a folder
        QByteArray atOld;
        QByteArray atHidden; // "" for none
        int begun;
        QString failed;
        QString at;
        bool whole;
    };
    const Case cases[] = {
        {"a whole copy aside", "", "the earlier copy", "", EISDIR, target, old, true},
        {"a file cut short aside", "", "the earlier co", "", EISDIR, target, old, false},
        {"a whole copy hidden, none named", "cut sh", "the earlier co", "the new copy", 0, {}, hidden, true},
        {"a whole copy at the name, none aside", "the earlier copy", "the earlier co", "", 0, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.atTarget.isEmpty() ? (void)QDir().mkdir(target) : Write(target, c.atTarget);
        Write(old, c.atOld);
        if (!c.atHidden.isEmpty()) {
            Write(hidden, c.atHidden);
        }
        {
            NewCopy copy(target + QStringLiteral(".part"), target, WholeCopy);
            EXPECT_EQ(copy.Begin(), c.begun);
            EXPECT_EQ(copy.FailedPath(), c.failed);
            EXPECT_EQ(copy.EarlierCopyAt().path, c.at);
            if (!c.at.isEmpty()) {
                EXPECT_EQ(copy.EarlierCopyAt().whole, c.whole);
            }
        }
        EXPECT_EQ(Read(old), c.atOld);
        EXPECT_EQ(Read(hidden), c.atHidden.isEmpty() ? QByteArray("<none>") : c.atHidden);
        QDir(target).removeRecursively();
        for (const QString& path : {target, old, hidden}) {
            QFile::remove(path);
        }
    }
}

// A file at the second name that is not the copy's leftover stays through a copy, which succeeds:
// the earlier copy passes through a hidden name instead, and is put back there on a failure.
TEST_F(OwnFiles, ACopyBesideAnotherFileAtItsSecondNameSucceedsAndLeavesThatFile) {
    const QString target = Path(QStringLiteral("copy.mdb"));
    const QString old = EarlierCopyPath(target);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the copy fails after its replace" : "the copy succeeds");
        Write(target, "the earlier copy");
        Write(old, "the user's notes");
        {
            NewCopy copy(target + QStringLiteral(".part"), target, WholeCopy);
            ASSERT_EQ(copy.Begin(), 0) << qPrintable(copy.FailedPath());
            ASSERT_EQ(::write(copy.Part().Descriptor(), "the new copy", 12), 12);
            ASSERT_EQ(copy.Replace(), 0);
            if (fails) {
                EXPECT_TRUE(copy.Undo());
            } else {
                ASSERT_EQ(copy.DropEarlier(), 0);
                copy.Finish();
            }
        }
        EXPECT_EQ(Read(target), QByteArray(fails ? "the earlier copy" : "the new copy"));
        EXPECT_EQ(Read(old), QByteArray("the user's notes"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

// A name is never replaced: a name taken by a file, a link or a folder stays as it is.
TEST_F(OwnFiles, AFileGetsNoNameThatIsTaken) {
    Write(Path(QStringLiteral("file")), "kept");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("nowhere")), Path(QStringLiteral("link"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    HeldFile held;
    Made(Path(QStringLiteral(".part")), held, "ours");
    for (const char* taken : {"file", "link", "folder"}) {
        SCOPED_TRACE(taken);
        EXPECT_EQ(NameHeldFile(held, Path(QString::fromLatin1(taken))), EEXIST);
    }
    EXPECT_EQ(Read(Path(QStringLiteral("file"))), QByteArray("kept"));
    EXPECT_EQ(QFile::symLinkTarget(Path(QStringLiteral("link"))), Path(QStringLiteral("nowhere")));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("folder"))).isDir());
    EXPECT_EQ(RemoveHeldFile(held), 0);
    EXPECT_FALSE(Exists(Path(QStringLiteral(".part"))));
}

// A folder of the program's own is emptied through its descriptor: links in it go themselves, a
// link at its name is left, and the folders they lead to keep everything.
TEST_F(OwnFiles, AFolderIsEmptiedThroughItsDescriptorNeverThroughALink) {
    const QString users = Path(QStringLiteral("users"));
    ASSERT_TRUE(QDir().mkpath(users + QStringLiteral("/sub")));
    Write(users + QStringLiteral("/file.txt"), "kept");
    Write(users + QStringLiteral("/sub/deep.txt"), "kept too");
    const QString own = Path(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkpath(own + QStringLiteral("/sub/deeper")));
    Write(own + QStringLiteral("/a"), "a");
    Write(own + QStringLiteral("/sub/deeper/b"), "b");
    ASSERT_TRUE(QFile::link(users, own + QStringLiteral("/folder link")));
    ASSERT_TRUE(QFile::link(users + QStringLiteral("/file.txt"), own + QStringLiteral("/sub/file link")));
    const QString swapped = Path(QStringLiteral("swapped"));
    ASSERT_TRUE(QFile::link(users, swapped));

    EXPECT_EQ(RemoveOwnFolder(own), 0);
    EXPECT_FALSE(Exists(own));
    EXPECT_EQ(RemoveOwnFolder(swapped), ELOOP);
    EXPECT_EQ(QFile::symLinkTarget(swapped), users);
    EXPECT_EQ(RemoveOwnFolder(Path(QStringLiteral("missing"))), 0);
    EXPECT_EQ(Read(users + QStringLiteral("/file.txt")), QByteArray("kept"));
    EXPECT_EQ(Read(users + QStringLiteral("/sub/deep.txt")), QByteArray("kept too"));
}

// What another user owns is never removed: a file, a link, a folder, or a file inside a folder of
// the program's own (which stays with it).
TEST_F(OwnFiles, NothingOfAnotherUserIsRemoved) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of another user are made as root";
    }
    Write(Path(QStringLiteral("theirs")), "theirs");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("theirs")), Path(QStringLiteral("their link"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("their folder"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("own"))));
    Write(Path(QStringLiteral("own/theirs")), "theirs inside");
    for (const char* name : {"theirs", "their link", "their folder", "own/theirs"}) {
        Chown(Path(QString::fromLatin1(name)));
    }

    EXPECT_EQ(RemoveOwnFile(Path(QStringLiteral("theirs"))), EPERM);
    EXPECT_EQ(RemoveOwnFile(Path(QStringLiteral("their link"))), EPERM);
    EXPECT_EQ(RemoveOwnFolder(Path(QStringLiteral("their folder"))), EPERM);
    EXPECT_EQ(RemoveOwnFolder(Path(QStringLiteral("own"))), EPERM);
    for (const char* name : {"theirs", "their link", "their folder", "own/theirs"}) {
        EXPECT_TRUE(Exists(Path(QString::fromLatin1(name)))) << name;
    }
}

// The program's own fixed names in its own folder are its leftovers whoever made them (two
// accounts share the folder): removed with their journal files, a link itself and never what it
// leads to; never a file a running copy holds, also one this account cannot open to try; never a
// folder. Where the folder lets only the owner remove it (a sticky folder), the other account is
// told it belongs to another user (EPERM).
TEST_F(OwnFiles, TheProgramsLeftoversGoWhoeverMadeThem) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of another user are made as root";
    }
    const QString users = Path(QStringLiteral("budget.xlsx"));
    Write(users, "the user's budget");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    struct Case {
        const char* name;
        mode_t mode;   // 0 for a link to the user's file
        bool held;     // a running copy holds it
        uid_t remover; // who removes
        bool sticky;
        int result;
    };
    const uid_t other = AnotherUser + 1;
    const Case cases[] = {
        {"another user's, readable", 0644, false, 0, false, 0},
        {"another user's, owner-only", 0600, false, 0, false, 0},
        {"a link", 0, false, 0, false, 0},
        {"held by a running copy", 0644, true, 0, false, EBUSY},
        {"removed by a third account", 0644, false, other, false, 0},
        {"held, and unreadable to a third account", 0600, true, other, false, EBUSY},
        {"in a sticky folder, by a third account", 0644, false, other, true, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString leftover = Path(QStringLiteral("copy.mdb.part"));
        if (c.mode == 0) {
            ASSERT_TRUE(QFile::link(users, leftover));
        } else {
            Write(leftover, "left by another account");
            ASSERT_EQ(::chmod(QFile::encodeName(leftover).constData(), c.mode), 0);
        }
        Write(leftover + QStringLiteral("-journal"), "its journal");
        Chown(leftover);
        Chown(leftover + QStringLiteral("-journal"));
        HeldFile running;
        if (c.held) {
            ASSERT_TRUE(running.TakeExisting(leftover));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.sticky ? 01777 : 0777), 0);
        int result = -1;
        if (c.remover == 0) {
            result = RemoveProgramLeftover(leftover);
        } else {
            // Another account, in a process of its own.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::_exit(::setgid(c.remover) == 0 && ::setuid(c.remover) == 0 ? RemoveProgramLeftover(leftover)
                                                                             : 255);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            result = WEXITSTATUS(status);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Exists(leftover), c.result != 0);
        EXPECT_EQ(Exists(leftover + QStringLiteral("-journal")), c.result != 0);
        EXPECT_EQ(Read(users), QByteArray("the user's budget"));
        running.Release();
        QFile::remove(leftover);
        QFile::remove(leftover + QStringLiteral("-journal"));
    }
    ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("folder.part"))));
    EXPECT_EQ(RemoveProgramLeftover(Path(QStringLiteral("folder.part"))), EISDIR);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("folder.part"))).isDir());
}

} // namespace
} // namespace brevola::test
