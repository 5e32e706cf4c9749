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
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// A finished copy replaces the earlier one only while the name it was written under is still the
// copy: another file put there meanwhile never takes the earlier copy's place.
TEST_F(OwnFiles, ACopyReplacesTheEarlierOneOnlyWhenItIsTheFileWritten) {
    const QString earlier = Path(QStringLiteral("copy.mdb"));
    Write(earlier, "the earlier copy");
    const QString part = Path(QStringLiteral("copy.mdb.part"));
    HeldFile held;
    Made(part, held, "swapped");
    ASSERT_TRUE(QFile::rename(part, part + QStringLiteral(".aside")));
    Write(part, "another program's");
    EXPECT_EQ(ReplaceWithHeldFile(held, earlier), ESTALE);
    EXPECT_EQ(Read(earlier), QByteArray("the earlier copy"));
    EXPECT_EQ(Read(part), QByteArray("another program's"));

    HeldFile copy;
    Made(Path(QStringLiteral("copy2.mdb.part")), copy, "the new copy");
    EXPECT_EQ(ReplaceWithHeldFile(copy, earlier), 0);
    EXPECT_EQ(Read(earlier), QByteArray("the new copy"));
    EXPECT_FALSE(Exists(Path(QStringLiteral("copy2.mdb.part"))));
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

// What another user owns is never removed: a file, a link, a left copy, a folder, or a file inside
// a folder of the program's own (which stays with it).
TEST_F(OwnFiles, NothingOfAnotherUserIsRemoved) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of another user are made as root";
    }
    Write(Path(QStringLiteral("theirs")), "theirs");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("theirs")), Path(QStringLiteral("their link"))));
    Write(Path(QStringLiteral("copy.mdb")), "their copy");
    Write(Path(QStringLiteral("copy.mdb-journal")), "their journal");
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("their folder"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("own"))));
    Write(Path(QStringLiteral("own/theirs")), "theirs inside");
    for (const char* name :
         {"theirs", "their link", "copy.mdb", "copy.mdb-journal", "their folder", "own/theirs"}) {
        Chown(Path(QString::fromLatin1(name)));
    }

    EXPECT_EQ(RemoveOwnFile(Path(QStringLiteral("theirs"))), EPERM);
    EXPECT_EQ(RemoveOwnFile(Path(QStringLiteral("their link"))), EPERM);
    EXPECT_FALSE(RemoveLeftCopy(Path(QStringLiteral("copy.mdb"))));
    EXPECT_EQ(RemoveOwnFolder(Path(QStringLiteral("their folder"))), EPERM);
    EXPECT_EQ(RemoveOwnFolder(Path(QStringLiteral("own"))), EPERM);
    for (const char* name :
         {"theirs", "their link", "copy.mdb", "copy.mdb-journal", "their folder", "own/theirs"}) {
        EXPECT_TRUE(Exists(Path(QString::fromLatin1(name)))) << name;
    }
    EXPECT_EQ(Read(Path(QStringLiteral("copy.mdb"))), QByteArray("their copy"));
}

} // namespace
} // namespace brevola::test
