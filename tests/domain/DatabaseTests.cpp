/*
 * Checks the connection layer over SQLite and the way it makes copies of the database. Connection
 * opens only existing files that carry the expected schema, in WAL mode, and hands out Recordset
 * and Statement reads, nested Transaction objects and callbacks held until the outermost commit.
 * Copies, whether the exit copy made by BackupTo or the compacted one made through MakeCopy, are
 * written into a file held by descriptor under a part name, checked, and only then put at the
 * target, an earlier copy being moved to a second name meanwhile. Each refusal is checked to leave
 * the files it touched byte for byte as they were.
 */
#include "AttributeWatch.h"
#include "Database.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "FileSizeLimit.h"
#include "HeldFileVfs.h"
#include "Helpers.h"
#include "LockHolder.h"
#include "OwnFiles.h"
#include "Startup.h"
#include "WriteFailure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

using namespace brevola;
using brevola::test::DatabaseTest;
using brevola::test::EmployeeRow;
using brevola::test::LockHolder;
using brevola::test::ProgramFolderTest;

namespace {

// For tests that open their own Connection objects on files in the program folder.
class ConnectionFiles : public ProgramFolderTest {};

// The compaction's copy as it makes it: written into its part, then in place of the target.
void CompactedCopy(Connection& db, const QString& part, const QString& target) {
    // The check handed to MakeCopy asks that the result hold the whole main schema; the callback
    // writes the open database into the copy's held file.
    MakeCopy(part, target, WholeDatabaseCheck(MainDatabaseSchema()), [&](const NewCopy& copy) { db.CopyInto(copy, target); });
}

TEST_F(ConnectionFiles, MissingFileIsAnErrorAndIsNotCreated) {
    Connection connection(QStringLiteral("t1"));
    const QString path = FolderFile(QStringLiteral("nothere.mdb"));
    try {
        connection.Open(path);
        FAIL() << "opened a missing file";
    } catch (const DatabaseError& error) {
        // A missing file is refused with FileMissing and its name, rather than made as a new empty
        // database the way a plain sqlite3_open would; the connection stays closed.
        EXPECT_EQ(error.Number(), DbErrors::FileMissing);
        EXPECT_TRUE(error.Text().contains(QStringLiteral("nothere.mdb")));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(connection.IsOpen());
}

TEST_F(ConnectionFiles, FileThatIsNotADatabaseIsRefused) {
    const QString path = FolderFile(QStringLiteral("junk.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four kilobytes of one letter carry no SQLite header.
    file.write(QByteArray(4096, 'x'));
    file.close();
    Connection connection(QStringLiteral("t2"));
    EXPECT_THROW(connection.Open(path), DatabaseError);
    EXPECT_FALSE(connection.IsOpen());
}

TEST_F(ConnectionFiles, OpensInWalModeAndTwoConnectionsSeeEachOthersCommits) {
    Connection first(QStringLiteral("a")), second(QStringLiteral("b"));
    first.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    second.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    // The connection is in WAL mode once opened.
    EXPECT_EQ(first.Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    {
        Transaction tx(first);
        first.Execute(QStringLiteral("INSERT INTO AttendanceLog (UserName) VALUES (?)"), {QStringLiteral("x")});
        // A reader is not blocked by a writer under WAL.
        EXPECT_EQ(second.Scalar(QStringLiteral("SELECT COUNT(*) FROM AttendanceLog")).toInt(), 0);
        tx.Commit();
    }
    EXPECT_EQ(second.Scalar(QStringLiteral("SELECT COUNT(*) FROM AttendanceLog")).toInt(), 1);
}

TEST_F(DatabaseTest, ValuesAreBoundNeverSpliced) {
    const QString hostile = QStringLiteral("O'Brien\"); DROP TABLE Admin; --");
    db().Execute(QStringLiteral("INSERT INTO Admin (UserName, UserPassword) VALUES (?, ?)"), {hostile, QString()});
    // The quote and the statement inside the value are stored as plain text: it reads back
    // unchanged, so Admin was not dropped either.
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT UserName FROM Admin")).toString(), hostile);
}

TEST_F(DatabaseTest, ReadsFollowTheNullRules) {
    // Only the code and the first name are set; every other column is NULL.
    EmployeeRow(QStringLiteral("E1")).FirstName(QStringLiteral("  Ann  ")).AddTo(db());
    Recordset rs = db().Query(QStringLiteral("SELECT * FROM Employee"));
    ASSERT_TRUE(rs.Next());
    // Text trims ("  Ann  " reads "Ann") and gives empty text for NULL; for NULL, Int gives 0,
    // Date an invalid date, DateText empty text and Bytes nothing; an unknown column name throws.
    EXPECT_EQ(rs.Text(QStringLiteral("EmployeeFirstName")), QStringLiteral("Ann"));
    EXPECT_EQ(rs.Text(QStringLiteral("EmployeeLastName")), QString());
    EXPECT_EQ(rs.Int(QStringLiteral("EmployeeID")), 0);
    EXPECT_EQ(rs.Int(QStringLiteral("EmployeeStatus")), 0);
    EXPECT_FALSE(rs.Date(QStringLiteral("EmployeeBirthDate")).isValid());
    EXPECT_EQ(rs.DateText(QStringLiteral("EmployeeBirthDate")), QString());
    EXPECT_TRUE(rs.Bytes(QStringLiteral("EmployeePicture")).isEmpty());
    EXPECT_THROW(rs.Text(QStringLiteral("NoSuchColumn")), DatabaseError);
}

TEST_F(DatabaseTest, DatesAreStoredIsoAndReadAsDateText) {
    // DateValue binds the day as ISO text, "2003-12-05", and DateText reads it back day first,
    // "05-12-2003".
    db().Execute(QStringLiteral("INSERT INTO CalendarHoliday VALUES (?, 6, '')"), {DateValue(QDate(2003, 12, 5))});
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT CalendarHolidayDate FROM CalendarHoliday")).toString(),
              QStringLiteral("2003-12-05"));
    Recordset rs = db().Query(QStringLiteral("SELECT CalendarHolidayDate FROM CalendarHoliday"));
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(rs.DateText(QStringLiteral("CalendarHolidayDate")), QStringLiteral("05-12-2003"));
    // An invalid date binds as NULL.
    EXPECT_TRUE(DateValue(QDate()).isNull());
    EXPECT_EQ(DateTimeValue(QDateTime(QDate(2004, 2, 29), QTime(13, 5))).toString(),
              QStringLiteral("2004-02-29 13:05:00"));
}

TEST_F(DatabaseTest, StoredDatesReadBackAsDays) {
    struct Case {
        const char* stored;
        QDate day;
    };
    // Only ISO order is read and a time after the day is ignored; 2003 had no 29 February, so that
    // text gives an invalid date, as do the day-first form and empty text.
    const Case cases[] = {
        {"2004-02-29", QDate(2004, 2, 29)},         {"2004-02-29 13:05:00", QDate(2004, 2, 29)},
        {"2003-02-29", QDate()},                    {"29-02-2004", QDate()},
        {"", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StoredDate(QString::fromLatin1(c.stored)), c.day);
        // The same text selected as a column must read back as the same day by index and by name.
        Recordset rs = db().Query(QStringLiteral("SELECT ? AS Day"), {QString::fromLatin1(c.stored)});
        ASSERT_TRUE(rs.Next());
        EXPECT_EQ(rs.Date(0), c.day);
        EXPECT_EQ(rs.Date(QStringLiteral("Day")), c.day);
    }
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    try {
        Transaction tx(db());
        db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S1')"));
        // 's1' is refused as a duplicate of 'S1', so shift codes are unique without regard to
        // case; the throw skips Commit.
        db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('s1')")); // duplicate key
        tx.Commit();
        FAIL() << "duplicate accepted";
    } catch (const DatabaseError&) {
    }
    // The uncommitted transaction undoes the first insert too, and the nesting depth is back at 0.
    EXPECT_EQ(Count(QStringLiteral("Shift")), 0);
    EXPECT_EQ(db().TransactionDepth(), 0);
}

TEST_F(DatabaseTest, NestedTransactionsRollBackOnlyTheirOwnPart) {
    Transaction outer(db());
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('A')"));
    {
        // This inner transaction ends uncommitted: only B is undone, while A of the outer one
        // stays.
        Transaction inner(db());
        db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('B')"));
    } // not committed
    {
        Transaction inner(db());
        db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('C')"));
        inner.Commit();
    }
    outer.Commit();
    // A and C survive, in the order they were inserted.
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT group_concat(ShiftCode, ',') FROM Shift")).toString(),
              QStringLiteral("A,C"));
}

// Whole-year work spills its temporary data to files and may narrow the cache for its length; the
// connection is as it was afterwards (the reports keep their cache), and a temporary trigger, which
// a change of the setting would drop, is kept.
TEST_F(DatabaseTest, SpillToDiskPutsTheConnectionBackAndKeepsTemporaryObjects) {
    const auto setting = [this](const char* pragma) {
        return db().Scalar(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma))).toLongLong();
    };
    const qint64 cache = setting("cache_size");
    const qint64 store = setting("temp_store");
    {
        // While held, temporary data goes to files (temp_store 1) and the cache becomes a negative
        // cache_size, which SQLite reads as kibibytes: -InOrderCacheKibibytes.
        SpillToDisk outer(db(), InOrderCacheKibibytes);
        EXPECT_EQ(setting("temp_store"), 1);
        EXPECT_EQ(setting("cache_size"), -InOrderCacheKibibytes);
        {
            // A nested one keeps the outer settings; only when the outer one ends are they put
            // back.
            SpillToDisk inner(db());
            EXPECT_EQ(setting("temp_store"), 1);
        }
        EXPECT_EQ(setting("temp_store"), 1);
    }
    EXPECT_EQ(setting("temp_store"), store);
    EXPECT_EQ(setting("cache_size"), cache);

    // A temporary trigger made before a spill must outlive it.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER KeepMe BEFORE DELETE ON main.Shift BEGIN SELECT 1; END"));
    {
        SpillToDisk spill(db());
    }
    // The trigger is the only object in the temp schema, so one row there means it survived.
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master")).toInt(), 1);
}

TEST_F(DatabaseTest, ErrorsCarryNumberAndTextButNoPassword) {
    try {
        db().Execute(QStringLiteral("SELECT * FROM NoSuchTable"));
        FAIL();
    } catch (const DatabaseError& error) {
        // The number is not 0 and the text names the missing table; the last check keeps a certain
        // text out of the message.
        EXPECT_NE(error.Number(), 0);
        EXPECT_TRUE(error.Text().contains(QStringLiteral("NoSuchTable")));
        EXPECT_FALSE(error.Text().contains(QStringLiteral("qarVelmoZip")));
    }
}

// SQLite's code is read out of a failure one way: an extended code gives its primary code, a
// number of our own none, and a failure of the driver that SQLite did not report gets a number of
// our own rather than one that could pass for SQLite's.
TEST_F(DatabaseTest, SqliteCodeOfAFailureIsReadOneWay) {
    struct Case {
        int number;
        int code;
        bool locked;
    };
    // Extended codes reduce to their primary code (SQLITE_BUSY_SNAPSHOT to SQLITE_BUSY,
    // SQLITE_IOERR_WRITE to SQLITE_IOERR); only busy and locked count as locked, and the program's
    // own numbers give 0.
    for (const Case& c :
         {Case{SQLITE_BUSY, SQLITE_BUSY, true}, Case{SQLITE_BUSY_SNAPSHOT, SQLITE_BUSY, true},
          Case{SQLITE_LOCKED, SQLITE_LOCKED, true}, Case{SQLITE_FULL, SQLITE_FULL, false},
          Case{SQLITE_IOERR_WRITE, SQLITE_IOERR, false}, Case{SQLITE_ERROR, SQLITE_ERROR, false},
          Case{DbErrors::InUse, 0, false}, Case{DbErrors::DriverFailure, 0, false}}) {
        const DatabaseError error(c.number, QStringLiteral("x"));
        EXPECT_EQ(SqliteErrorCode(error), c.code) << c.number;
        EXPECT_EQ(IsLockedError(error), c.locked) << c.number;
    }
    try {
        // Two placeholders and one value: the driver refuses before SQLite runs anything, so the
        // error carries DriverFailure and no SQLite code.
        db().Execute(QStringLiteral("SELECT ?, ?"), {1}); // a value short: Qt's own failure
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Number(), DbErrors::DriverFailure);
        EXPECT_EQ(SqliteErrorCode(error), 0);
    }
}

TEST_F(DatabaseTest, ClosedConnectionFailsCleanly) {
    // Once closed, a statement throws NotOpen.
    db().Close();
    try {
        db().Execute(QStringLiteral("SELECT 1"));
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Number(), DbErrors::NotOpen);
    }
}

TEST_F(DatabaseTest, BackupCopiesTheOpenDatabase) {
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S1')"));
    const QString copy = FolderFile(ExitCopyFileName);
    // The copy opens as a database of its own and holds the row just written.
    db().BackupTo(copy);
    Connection other(QStringLiteral("copy"));
    other.Open(copy);
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT ShiftCode FROM Shift")).toString(), QStringLiteral("S1"));
}

// Declared here for the tests above its body: the SHA-256 of a file, or empty when the file cannot
// be opened.
QByteArray Digest(const QString& path);

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Truncates, so a file left by an earlier case is wholly replaced.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// What another program puts at a copy's part name once it is made, before SQLite opens it (a link
// to a database of the user's, another file, the part moved aside): SQLite writes only the file
// held, both as a copy of the open database and as a database written (the archive); the user's
// file stays byte for byte, and the copy never takes the earlier one's place.
TEST_F(DatabaseTest, SqliteWritesOnlyTheCopysFileHeld) {
    struct Case {
        const char* name;
        bool link;       // a link to the user's database, else the user's database copied there
        bool movedAside; // the part keeps a name of its own, chosen by the other program
    };
    const Case cases[] = {
        {"a link to the user's database", true, false},
        {"another file", false, false},
        {"the part moved aside, a link at its name", true, true},
    };
    // A database file of the user's, not of any copy; its digest must never change.
    const QString users = FolderFile(QStringLiteral("users.db"));
    {
        Connection made(QStringLiteral("users"));
        made.Open(FolderFile(QStringLiteral("ZelkoTA_History.mdb")), Connection::Durability::Normal);
        made.Close();
        ASSERT_TRUE(QFile::copy(FolderFile(QStringLiteral("ZelkoTA_History.mdb")), users));
    }
    const QByteArray usersBytes = Digest(users);
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S1')"));
    const QString target = FolderFile(QStringLiteral("copy.mdb"));
    // The temporary name the copy of target is written under.
    const QString part = BackupPartPath(target);
    for (const Case& c : cases) {
        // Each setup is tried for both uses of a held file: the open database copied into it, and
        // an archive database written in it.
        for (const bool written : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (written ? ", a database written" : ", a copy"));
            // An earlier copy at the target, to show it is never replaced.
            WriteFileBytes(target, "the earlier copy");
            NewCopy copy(part, target, WholeDatabaseCheck(MainDatabaseSchema()));
            // Begin answers 0 once the part is made and held.
            ASSERT_EQ(copy.Begin(), 0);
            if (written) {
                // In the written case the archive template is put into the held file first, so
                // OpenCopy finds a database there.
                ASSERT_TRUE(CopyIntoHeldFile(FolderFile(QStringLiteral("ZelkoTA_History.mdb")), copy.Part()));
            }
            if (c.movedAside) {
                ASSERT_TRUE(QFile::rename(part, part + QStringLiteral(".aside")));
            } else {
                ASSERT_TRUE(QFile::remove(part));
            }
            // The held file now has no name or another one, and the part name points at the user's
            // file or a copy of it.
            ASSERT_TRUE(c.link ? QFile::link(users, part) : QFile::copy(users, part));
            if (written) {
                Connection archive(QStringLiteral("archive"));
                archive.OpenCopy(copy, ArchiveDatabaseSchema());
                archive.Execute(QStringLiteral("CREATE TABLE Written (x)"));
                archive.Execute(QStringLiteral("INSERT INTO Written VALUES (1)"));
                archive.Close();
            } else {
                db().CopyInto(copy, target);
            }
            EXPECT_EQ(Digest(users), usersBytes);
            // The file held holds what was written.
            const QString seen = FolderFile(QStringLiteral("seen.mdb"));
            QFile::remove(seen);
            // /proc/self/fd names the open descriptor itself, so this copies the held file
            // whatever became of its name; it must hold the one row written.
            ASSERT_TRUE(QFile::copy(QStringLiteral("/proc/self/fd/%1").arg(copy.Part().Descriptor()), seen));
            {
                Connection read(QStringLiteral("seen"));
                read.Open(seen);
                EXPECT_EQ(read.Scalar(written ? QStringLiteral("SELECT COUNT(*) FROM Written")
                                              : QStringLiteral("SELECT COUNT(*) FROM Shift"))
                              .toInt(),
                          1);
            }
            // Replace refuses with ESTALE because the file at the part name is no longer the one
            // held; the target keeps the earlier copy and no earlier copy is reported moved.
            EXPECT_EQ(copy.Replace(), ESTALE);
            EXPECT_EQ(copy.EarlierCopyAt().path, QString());
            EXPECT_EQ(ReadFileBytes(target), QByteArray("the earlier copy"));
            EXPECT_EQ(Digest(users), usersBytes);
            // Cleared so the next case makes its part afresh.
            QFile::remove(part);
            QFile::remove(part + QStringLiteral(".aside"));
        }
    }
}

// A copy that cannot be written (a limit on file sizes standing in for a full disk) is told by the
// name the user knows it by, never its temporary one, with the cause; a copy whose file cannot be
// made (a missing folder) names that file, the exit copy's part or the compacted copy: what is in
// the way is there. Nothing of it is left (no part, no journal beside it) and an older copy stays
// as it was.
TEST_F(DatabaseTest, ACopyThatCannotBeWrittenIsNamedWithItsCause) {
    struct Case {
        const char* name;
        std::function<void(const QString& target)> copy;
        QString target;
        // The file size limit in force while copying; RLIM_INFINITY sets none, while 32 KiB is
        // less than the empty database needs.
        rlim_t limit;
        // The errno the message must name through strerror.
        int cause;
    };
    const QString missing = FolderFile(QStringLiteral("missing/ZelkoTA_Backup.mdb"));
    const QString full = FolderFile(ExitCopyFileName);
    const QString shown = FolderFile(CompactBackupFileName);
    const auto exitCopy = [this](const QString& target) { db().BackupTo(target); };
    // For the compacted copy the case's target is the compaction's own file, and shown is the name
    // the user knows the copy by.
    const auto compacted = [this, &shown](const QString& target) { CompactedCopy(db(), target, shown); };
    // The empty database alone is larger than the limit.
    const Case cases[] = {
        {"the exit copy in a missing folder", exitCopy, missing, RLIM_INFINITY, ENOENT},
        {"the exit copy on a full disk", exitCopy, full, 32 * 1024, EFBIG},
        {"the compacted copy in a missing folder", compacted, missing, RLIM_INFINITY, ENOENT},
        {"the compacted copy on a full disk", compacted, FolderFile(CompactFileName), 32 * 1024, EFBIG},
    };
    // Moves the log's pages into the database file and truncates the log.
    db().Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    {
        // An exit copy of an earlier run, which every failure must leave as it is.
        QFile earlier(full);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the copy of an earlier run");
    }
    const QDir folder = QFileInfo(full).dir();
    // Every name in the folder, hidden ones too, sorted, to show that nothing is left behind.
    const auto files = [&folder] {
        return folder.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    const QStringList before = files();
    const auto copyEach = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const bool compaction = QString::fromLatin1(c.name).contains(QStringLiteral("compacted"));
            try {
                const brevola::test::FileSizeLimit limit(c.limit);
                ASSERT_TRUE(limit.Applied());
                c.copy(c.target);
                FAIL() << "no error";
            } catch (const DatabaseError& error) {
                // A set limit means the file was made but could not be written; with no limit the
                // file could not be made at all.
                const bool written = c.limit != RLIM_INFINITY;
                // Worked through: on a full disk the exit copy names its target and the compacted
                // copy names shown, never CompactFileName; in a missing folder the exit copy names
                // its part and the compacted copy its own file.
                const QString named = written ? (compaction ? shown : c.target)
                                              : (compaction ? c.target : BackupPartPath(c.target));
                EXPECT_EQ(error.Text().toStdString(),
                          QStringLiteral("The file %1 cannot be written: %2.")
                              .arg(QDir::toNativeSeparators(named), QString::fromLocal8Bit(std::strerror(c.cause)))
                              .toStdString());
            }
            // No part is left, nothing appears in the missing folder, and the folder lists as
            // before, so no journal remains either.
            EXPECT_FALSE(QFile::exists(BackupPartPath(c.target)));
            EXPECT_FALSE(QFile::exists(missing));
            EXPECT_EQ(files(), before);
        }
    };
    {
        SCOPED_TRACE("the database as delivered");
        copyEach();
    }
    {
        // A copy larger than the page cache spills into its file while it is written, with a
        // journal beside it.
        SCOPED_TRACE("a database of some megabytes");
        Transaction tx(db());
        // 3000 rows of 1000 letters, about 3 MB, far over the 32 KiB limit.
        for (int k = 0; k < 3000; ++k) {
            db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName) VALUES (?, ?)"),
                         {QStringLiteral("L%1").arg(k), QString(1000, QLatin1Char('x'))});
        }
        tx.Commit();
        db().Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        copyEach();
    }
    QFile earlier(full);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // The earlier exit copy is unchanged after all eight failures.
    EXPECT_EQ(earlier.readAll(), QByteArray("the copy of an earlier run"));
    // The connection works on.
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S1')"));
}

// The file a copy is written into is held while it is written: a second copy of the same name (a
// second instance of the program leaving or compacting at that moment) fails, naming the file
// held, and leaves the first one's file as it is; a file of that name that no copy holds is
// replaced.
TEST_F(DatabaseTest, ACopyNeverTakesTheFileOfACopyStillWritten) {
    struct Case {
        const char* name;
        std::function<void(const QString& target)> copy;
        QString target;
        QString written; // the file the copy is written into
    };
    const QString exitCopy = FolderFile(ExitCopyFileName);
    const QString compacted = FolderFile(CompactFileName);
    // The exit copy is written into its part; the compacted copy into CompactFileName before it is
    // put at CompactBackupFileName.
    const Case cases[] = {
        {"the exit copy", [this](const QString& target) { db().BackupTo(target); }, exitCopy,
         BackupPartPath(exitCopy)},
        {"the compacted copy",
         [this, &compacted](const QString& target) { CompactedCopy(db(), compacted, target); },
         FolderFile(CompactBackupFileName), compacted},
    };
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S1')"));
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Another copy's file at the very name this copy writes into.
            QFile other(c.written);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("being written by another copy");
        }
        HeldFile other;
        // Held by another HeldFile, as a copy running in a second instance would hold it.
        ASSERT_TRUE(other.TakeExisting(c.written));
        try {
            c.copy(c.target);
            FAIL() << "no error";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.Text().toStdString(),
                      QStringLiteral("The file %1 cannot be written: another copy is being written.")
                          .arg(QDir::toNativeSeparators(c.written))
                          .toStdString());
        }
        // The failing copy leaves the other copy's bytes alone.
        EXPECT_EQ(read(c.written), QByteArray("being written by another copy"));

        // Left by a copy that was killed: replaced.
        other.Release();
        // The same file, now held by no one, is replaced, and the new copy holds the row.
        c.copy(c.target);
        Connection copy(QStringLiteral("copy"));
        copy.Open(c.target);
        EXPECT_EQ(copy.Scalar(QStringLiteral("SELECT ShiftCode FROM Shift")).toString(),
                  QStringLiteral("S1"));
    }
    // After success no part of the exit copy is left.
    EXPECT_FALSE(QFile::exists(BackupPartPath(exitCopy)));
}

// ---- files refused before they are opened

// A copy that fails says what is in the way, in the program's own words, and where the earlier
// copy is: a link put at the earlier copy's second name while the copy is written, a folder put at
// the copy's name. The earlier copy then left under its second name stays there through another
// attempt that fails, and goes once a new copy has the name.
TEST_F(DatabaseTest, ACopyThatFailsSaysWhereTheEarlierCopyIs) {
    const QString target = FolderFile(ExitCopyFileName);
    // The second name the earlier copy is moved to while a new copy is put in its place.
    const QString old = EarlierCopyPath(target);
    const QString users = FolderFile(QStringLiteral("users.txt"));
    WriteFileBytes(users, "the user's file");
    // Makes the earlier copy that the failing attempts must keep.
    db().BackupTo(target);
    const QByteArray earlier = ReadFileBytes(target);
    // Runs one copy with an action between writing and putting it in place, and gives the error's
    // two texts, or "no error".
    const auto copyWith = [&](const std::function<void()>& meanwhile) {
        try {
            MakeCopy(BackupPartPath(target), target, WholeDatabaseCheck(MainDatabaseSchema()), [&](const NewCopy& copy) {
                db().CopyInto(copy, target);
                meanwhile();
            });
        } catch (const CopyError& error) {
            return QStringList{error.Text(), error.EarlierCopyText()};
        }
        return QStringList{QStringLiteral("no error")};
    };
    const auto inTheWay = [](const QString& path, const char* what) {
        return QStringLiteral("The file %1 cannot be written: %2 is in its place.")
            .arg(path, QLatin1String(what));
    };
    // A link at the second name: the copy names it as in the way and says the earlier copy, if
    // any, is still at the target, which its bytes confirm.
    EXPECT_EQ(copyWith([&] { QFile::link(users, old); }),
              QStringList(
                  {inTheWay(old, "a link"),
                   QStringLiteral("The earlier copy %1, if there is one, is kept as it was.").arg(target)}));
    EXPECT_EQ(ReadFileBytes(target), earlier);
    // Removes the link; the user's file it pointed at is not touched.
    ASSERT_TRUE(QFile::remove(old));

    const QString moved = target + QStringLiteral(".moved");
    const QStringList aside{inTheWay(target, "a folder"),
                            QStringLiteral("The earlier copy is kept as %1.").arg(old)};
    // With a folder at the target the message names the folder and where the earlier copy now is:
    // its second name.
    EXPECT_EQ(copyWith([&] { QFile::rename(target, moved) && QDir().mkdir(target); }), aside);
    // A further attempt with nothing done meanwhile meets the same folder and says the same, while
    // the earlier copy stays under its second name.
    EXPECT_EQ(copyWith([] {}), aside);
    EXPECT_EQ(ReadFileBytes(old), earlier);
    EXPECT_EQ(ReadFileBytes(users), QByteArray("the user's file"));

    // Once the folder is gone, a new copy takes the name, and neither the second name nor the part
    // remains.
    ASSERT_TRUE(QDir().rmdir(target));
    db().BackupTo(target);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_FALSE(QFile::exists(BackupPartPath(target)));
    HeldFile made;
    ASSERT_TRUE(made.TakeExisting(target));
    // The new file holds every table of the main schema.
    EXPECT_TRUE(HoldsWholeDatabase(made, MainDatabaseSchema()));
}

// The held files have a VFS of their own, whose open is its own: SQLite's default VFS is left as
// SQLite made it (its open is SQLite's), and the held files open through their own all the same.
TEST_F(DatabaseTest, TheHeldFilesOpenThroughAVfsOfTheirOwn) {
    HeldFile held;
    // Made new and owner-only, then filled with the database's bytes.
    ASSERT_TRUE(CreateNewFile(FolderFile(QStringLiteral("copy.part")), held, 0600));
    // Moves the log's pages into the database file and empties the log, so copying the file alone
    // gives every committed row.
    db().Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(CopyIntoHeldFile(db().Path(), held));
    const char rollback[2] = {1, 1}; // as OpenCopy marks a copy of a file in WAL mode
    // Offsets 18 and 19 of the header are SQLite's write and read versions; 1 and 1 mark the copy
    // as using a rollback journal.
    ASSERT_EQ(::pwrite(held.Descriptor(), rollback, 2, 18), 2);
    const QByteArray address = HeldFileUri(held).toUtf8();
    sqlite3_vfs* usual = sqlite3_vfs_find(nullptr);
    const sqlite3_syscall_ptr open = usual->xGetSystemCall(usual, "open");
    // Passing null restores a system call to SQLite's own; the pointer read back must be the same
    // as before, so the default VFS was never given another open.
    ASSERT_EQ(usual->xSetSystemCall(usual, "open", nullptr), SQLITE_OK); // SQLite's own open
    EXPECT_EQ(usual->xGetSystemCall(usual, "open"), open);
    sqlite3* copy = nullptr;
    // The held file's URI opens it read-write, and a query on Shift must work through it.
    ASSERT_EQ(sqlite3_open_v2(address.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(copy, "SELECT COUNT(*) FROM Shift", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(copy);
    sqlite3_close(copy);
    RemoveHeldFile(held);
}

QByteArray Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A database of another program: SQLite, but none of this system's tables.
void MakeForeignDatabase(const QString& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Other (x); INSERT INTO Other VALUES (1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

struct BadFileCase {
    const char* name;
    // Makes the bad file at path inside folder.
    std::function<void(const QString& path, const QString& folder)> make;
    int number;
    // Text the message must contain.
    const char* says;
};

// Gives gtest the case's name when it prints a parameter.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadFiles : public ProgramFolderTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFiles, AreRefusedWithOneMessageAndLeftAsTheyWere) {
    const BadFileCase& c = GetParam();
    const QString sub = FolderFile(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = QDir(sub).filePath(QStringLiteral("ZelkoTA.mdb"));
    c.make(path, sub);
    // Digest and file list taken before the open: the refused open must write nothing and make no
    // file beside it.
    const QByteArray before = Digest(path);
    const QStringList filesBefore = QDir(sub).entryList(QDir::Files);
    Connection connection(QStringLiteral("bad"));
    try {
        // Opened against the main schema, so a SQLite file of other tables can be refused for what
        // it lacks.
        connection.Open(path, Connection::Durability::Normal, MainDatabaseSchema());
        FAIL() << "opened";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Number(), c.number) << error.Text().toStdString();
        EXPECT_TRUE(error.Text().contains(QString::fromUtf8(c.says))) << error.Text().toStdString();
        // Every message names the file.
        EXPECT_TRUE(error.Text().contains(path)) << error.Text().toStdString();
    }
    EXPECT_FALSE(connection.IsOpen());
    // Gives the folder its write permission back so it can be cleaned up after the read-only
    // folder case.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Digest(path), before) << "the file was rewritten";
    EXPECT_EQ(QDir(sub).entryList(QDir::Files), filesBefore) << "a file was created";
}

// A folder at the path counts as missing; an empty file and text count as no database of this
// system; another program's database is refused naming Employee; a read-only file and a read-only
// folder both give ReadOnly.
INSTANTIATE_TEST_SUITE_P(
    Database, BadFiles,
    ::testing::Values(
        BadFileCase{"Missing", [](const QString&, const QString&) {}, DbErrors::FileMissing, "does not exist"},
        BadFileCase{"Folder", [](const QString& path, const QString&) { ASSERT_TRUE(QDir().mkpath(path)); },
                    DbErrors::FileMissing, "is a folder"},
        BadFileCase{"ZeroBytes",
                    [](const QString& path, const QString&) {
                        QFile file(path);
                        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    },
                    DbErrors::NotThisSystem, "not a database of this system"},
        BadFileCase{"Text",
                    [](const QString& path, const QString&) {
                        QFile file(path);
                        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                        file.write("Name;Code\nAnn;E1\n");
                    },
                    DbErrors::NotThisSystem, "not a database of this system"},
        BadFileCase{"OtherProgramsDatabase", [](const QString& path, const QString&) { MakeForeignDatabase(path); },
                    DbErrors::NotThisSystem, "Employee"},
        BadFileCase{"ReadOnlyFile",
                    [](const QString& path, const QString&) {
                        ASSERT_TRUE(QFile::copy(QDir(brevola::test::PristineDataDir()).filePath(QStringLiteral("ZelkoTA.mdb")), path));
                        QFile::setPermissions(path, QFile::ReadOwner);
                    },
                    DbErrors::ReadOnly, "cannot be written"},
        BadFileCase{"ReadOnlyFolder",
                    [](const QString& path, const QString& folder) {
                        ASSERT_TRUE(QFile::copy(QDir(brevola::test::PristineDataDir()).filePath(QStringLiteral("ZelkoTA.mdb")), path));
                        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                        // The file stays writable; only its folder is not.
                        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
                    },
                    DbErrors::ReadOnly, "cannot be written"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each kind of file is refused when any one column of its schema is missing (renamed here, since
// key columns cannot be dropped), with the table and the column named, and is left as it was.
TEST_F(ConnectionFiles, EveryColumnOfTheSchemaIsRequired) {
    struct Kind {
        const char* file;
        const DatabaseSchema& schema;
    };
    const Kind kinds[] = {{"ZelkoTA.mdb", MainDatabaseSchema()},
                          {"ZelkoTAHistory.mdb", HistoryDatabaseSchema()},
                          {"ZelkoTA_History.mdb", ArchiveDatabaseSchema()}};
    const QString path = FolderFile(QStringLiteral("check.mdb"));
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.file);
        const QString delivered = QDir(brevola::test::PristineDataDir()).filePath(QString::fromLatin1(kind.file));
        // Every schema has at least two tables.
        EXPECT_GE(kind.schema.size(), 2u);
        {
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(delivered, path));
            // Owner read-write, so the copy can be opened and altered.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            Connection accepted(QStringLiteral("accepted"));
            // The delivered file must pass its schema's check.
            EXPECT_NO_THROW(accepted.Open(path, Connection::Durability::Normal, kind.schema));
        }
        // Each column in turn, on a fresh copy, is renamed to Gone.
        for (const SchemaTable& table : kind.schema) {
            EXPECT_FALSE(table.columns.isEmpty()) << table.name.toStdString();
            for (const QString& column : table.columns) {
                SCOPED_TRACE((table.name + QLatin1Char('.') + column).toStdString());
                QFile::remove(path);
                ASSERT_TRUE(QFile::copy(delivered, path));
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                sqlite3* raw = nullptr;
                ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
                const QByteArray rename =
                    QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO Gone").arg(table.name, column).toUtf8();
                ASSERT_EQ(sqlite3_exec(raw, rename.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                    << sqlite3_errmsg(raw);
                sqlite3_close(raw);
                // Digest taken after the rename and before the refused open.
                const QByteArray before = Digest(path);
                Connection connection(QStringLiteral("lacking"));
                try {
                    connection.Open(path, Connection::Durability::Normal, kind.schema);
                    ADD_FAILURE() << "opened";
                } catch (const DatabaseError& error) {
                    EXPECT_EQ(error.Number(), DbErrors::NotThisSystem);
                    // The message names both the table and the column.
                    EXPECT_TRUE(error.Text().contains(QStringLiteral("the table %1 has no column %2").arg(table.name, column)))
                        << error.Text().toStdString();
                }
                EXPECT_EQ(Digest(path), before);
            }
        }
    }
}

TEST_F(ConnectionFiles, FoldersWithUriCharactersOpenTheirOwnFile) {
    // Each folder name holds characters with a meaning in a SQLite URI ('#', '?', '%', '&', '='),
    // or two blanks.
    for (const char* name : {"a#b", "what?", "100% sure", "two  blanks", "mode=rwc&x"}) {
        SCOPED_TRACE(name);
        const QString sub = FolderFile(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(sub));
        const QString path = QDir(sub).filePath(QStringLiteral("ZelkoTA.mdb"));
        ASSERT_TRUE(QFile::copy(QDir(brevola::test::PristineDataDir()).filePath(QStringLiteral("ZelkoTA.mdb")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // The program folder's files before: the open must make no other file from a misread name.
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        Connection connection(QStringLiteral("odd"));
        connection.Open(path, Connection::Durability::Normal, MainDatabaseSchema());
        connection.Execute(QStringLiteral("INSERT INTO AttendanceLog (UserName) VALUES (?)"),
                           {QString::fromUtf8(name)});
        connection.Close();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before) << "another file was made";
        Connection check(QStringLiteral("check"));
        check.Open(path);
        // A plain open of the same path finds the row written, so the odd path reached the right
        // file.
        EXPECT_EQ(check.Scalar(QStringLiteral("SELECT UserName FROM AttendanceLog")).toString(), QString::fromUtf8(name));
    }
}

// A connection waits for another program's lock for its own wait from the moment it opens, and
// for the wait it is given afterwards: SQLite's own wait, whatever a statement reads of it.
TEST_F(ConnectionFiles, WaitsForALockAsLongAsItIsTold) {
    Connection connection(QStringLiteral("waits"));
    connection.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    const auto sqliteWait = [&connection] {
        return connection.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    };
    // A new connection starts at BusyWaitMs, and SQLite's busy_timeout agrees.
    EXPECT_EQ(connection.BusyWait(), Connection::BusyWaitMs);
    EXPECT_EQ(sqliteWait(), Connection::BusyWaitMs);
    connection.SetBusyWait(250);
    EXPECT_EQ(connection.BusyWait(), 250);
    EXPECT_EQ(sqliteWait(), 250);
    // Opening again puts the default wait back, though 250 was set before.
    connection.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    EXPECT_EQ(connection.BusyWait(), Connection::BusyWaitMs);
    EXPECT_EQ(sqliteWait(), Connection::BusyWaitMs);
}

TEST_F(ConnectionFiles, TheTerminalCommitsDurablyAndTheLogStaysBounded) {
    const QString path = FolderFile(QStringLiteral("ZelkoTA.mdb"));
    Connection normal(QStringLiteral("normal"));
    normal.Open(path);
    // synchronous 1 is NORMAL for the default open; Full asks for 2, FULL.
    EXPECT_EQ(normal.Scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 1);
    normal.Close();

    Connection terminal(QStringLiteral("terminal"));
    terminal.Open(path, Connection::Durability::Full, MainDatabaseSchema());
    EXPECT_EQ(terminal.Scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    // A day of punches, each its own commit, while another program keeps reading now and then.
    Connection reader(QStringLiteral("reader"));
    reader.Open(path);
    qint64 largest = 0;
    // 3000 commits of a row with 400 letters, about 1.2 MB of text.
    for (int i = 0; i < 3000; ++i) {
        terminal.Execute(QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, "
                                        "FlagAbsence, TerminalID) VALUES ('E1', '2004-03-15', '08:00', 0, 'Device', ?)"),
                         {QString(400, QLatin1Char('x'))});
        if (i % 100 == 0) {
            // A read on the other connection every hundredth commit.
            reader.Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog"));
        }
        // The largest size the -wal file reaches during the run.
        largest = std::max(largest, QFileInfo(path + QStringLiteral("-wal")).size());
    }
    EXPECT_EQ(terminal.Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog")).toInt(), 3000);
    // Under 2 MiB, so the log does not grow with the data written.
    EXPECT_LT(largest, 2 * 1024 * 1024) << "the write-ahead log grew past its limit";
}

// ---- reads and writes on one connection

struct WriteCase {
    const char* name;
    // A way of writing; each is run while a read is open.
    std::function<void(Connection&)> write;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteAfterRead : public DatabaseTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteAfterRead, WaitsForTheOtherProgramAndClosesTheRead) {
    for (const char* code : {"S1", "S2", "S3"}) {
        db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES (?)"), {QString::fromLatin1(code)});
    }
    Recordset rs = db().Query(QStringLiteral("SELECT ShiftCode FROM Shift ORDER BY ShiftCode"));
    ASSERT_TRUE(rs.Next()); // the read is still open: it holds a snapshot of the file
    // Another connection holds the write lock for 400 ms.
    LockHolder other(FolderFile(QStringLiteral("ZelkoTA.mdb")), std::chrono::milliseconds(400),
                     QStringLiteral("other"));
    GetParam().write(db()); // waits for the other writer instead of failing with "database is locked"
    // The other holder finished without error.
    EXPECT_TRUE(other.Join());
    // Two rows: this write and the other holder's.
    EXPECT_EQ(Count(QStringLiteral("AttendanceLog")), 2);
    try {
        rs.Next();
        FAIL() << "read on after the write";
    } catch (const DatabaseError& error) {
        // The write closed the open read: going on throws ReadClosed rather than reading further.
        EXPECT_EQ(error.Number(), DbErrors::ReadClosed);
    }
}

// Each of the three ways of writing must behave alike.
INSTANTIATE_TEST_SUITE_P(
    Database, WriteAfterRead,
    ::testing::Values(WriteCase{"Statement",
                                [](Connection& c) {
                                    c.Execute(QStringLiteral("INSERT INTO AttendanceLog (UserName) VALUES ('me')"));
                                }},
                      WriteCase{"Transaction",
                                [](Connection& c) {
                                    Transaction tx(c);
                                    c.Execute(QStringLiteral("INSERT INTO AttendanceLog (UserName) VALUES ('me')"));
                                    tx.Commit();
                                }},
                      WriteCase{"PreparedStatement",
                                [](Connection& c) {
                                    Statement insert(c, QStringLiteral("INSERT INTO AttendanceLog (UserName) VALUES (?)"));
                                    insert.Bind(1, QStringLiteral("me")).Run();
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Inside a transaction the connection's own writes leave the read open, unlike a write outside
// one.
TEST_F(DatabaseTest, ReadsInsideATransactionStayOpenAcrossItsWrites) {
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S1')"));
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S2')"));
    Transaction tx(db());
    Recordset rs = db().Query(QStringLiteral("SELECT ShiftCode FROM Shift ORDER BY ShiftCode"));
    QStringList seen;
    while (rs.Next()) {
        seen << rs.Text(0);
        // Each row is updated while the read is still stepping, and both rows are still seen.
        db().Execute(QStringLiteral("UPDATE Shift SET ShiftName = 'x' WHERE ShiftCode = ?"), {seen.last()});
    }
    tx.Commit();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
}

TEST_F(DatabaseTest, ColumnPositionsAreFoundOncePerResultSetWhateverTheCase) {
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName) VALUES ('S1', 'Day'), ('S2', 'Night')"));
    Recordset rs = db().Query(QStringLiteral("SELECT ShiftName, ShiftCode FROM Shift ORDER BY ShiftCode"));
    ASSERT_TRUE(rs.Next());
    // Column positions start at 0: ShiftCode is second in the select, so 1.
    EXPECT_EQ(rs.IndexOf(QStringLiteral("ShiftCode")), 1);
    // Names are found without regard to letter case, on the first row and the second alike.
    EXPECT_EQ(rs.Text(QStringLiteral("shiftcode")), QStringLiteral("S1"));
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(rs.Text(QStringLiteral("ShiftCode")), QStringLiteral("S2"));
    EXPECT_EQ(rs.Text(QStringLiteral("SHIFTNAME")), QStringLiteral("Night"));
    EXPECT_FALSE(rs.Next());
    // Past the end, Next keeps returning false.
    EXPECT_FALSE(rs.Next());
}

// The loaders of many rows read straight from a statement; every value must read as the
// result set reads it. Enough different short texts that the statement's shared texts meet in
// their slots, texts that need trimming or are long or not ASCII, nulls and odd dates.
TEST_F(DatabaseTest, StatementRowsReadAsTheResultSetReadsThem) {
    db().Execute(
        QStringLiteral("CREATE TEMP TABLE Probe (Id INTEGER PRIMARY KEY, Txt TEXT, Day TEXT, Num INTEGER)"));
    // Pairs of Txt and Day: NULL, empty, padded, non-ASCII, longer than fifteen characters, and
    // days that are impossible, carry a time or are malformed.
    std::vector<std::pair<QVariant, QVariant>> values{
        {Null(), Null()},
        {QString(), QStringLiteral("")},
        {QStringLiteral("  padded  "), QStringLiteral("2004-02-29")},
        {QStringLiteral("Caf\u00e9"), QStringLiteral("2004-02-30")},
        {QStringLiteral("\u00fcber "), QStringLiteral("2024-01-05 08:00:00")},
        {QStringLiteral("a text longer than fifteen"), QStringLiteral("junk")},
        {QStringLiteral("08:00"), QStringLiteral("1999-12-31")},
        {QStringLiteral("08:00 "), QStringLiteral("2000-1-01")},
    };
    // 3000 short texts of two two-digit numbers: i = 61 gives "01:01" and i = 2999 gives "49:59";
    // the days repeat every 1500.
    for (int i = 0; i < 3000; ++i) {
        values.emplace_back(
            QStringLiteral("%1:%2").arg(i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
            DateValue(QDate(2020, 1, 1).addDays(i % 1500)));
    }
    // Every value twice: the second reading of a text finds it already made.
    const std::size_t distinct = values.size();
    // Appends every value a second time, doubling the rows.
    for (std::size_t i = 0; i < distinct; ++i) {
        values.push_back(values[i]);
    }
    {
        Transaction tx(db());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Num is NULL on every third row (i divisible by 3), which Int reads as 0.
            db().Execute(QStringLiteral("INSERT INTO Probe VALUES (?, ?, ?, ?)"),
                         {static_cast<qint64>(i), values[i].first, values[i].second,
                          i % 3 == 0 ? Null() : QVariant(static_cast<qint64>(i))});
        }
        tx.Commit();
    }
    std::vector<std::array<QString, 4>> expected;
    {
        Recordset rs = db().Query(QStringLiteral("SELECT Txt, Day, Num FROM Probe ORDER BY Id"));
        while (rs.Next()) {
            // The result set's reading is the reference; Text is taken twice, once for each text
            // read of the statement.
            expected.push_back({rs.Text(0), rs.Text(0), rs.DateText(1), QString::number(rs.Int(2))});
        }
    }
    ASSERT_EQ(expected.size(), values.size());
    Statement rows(db(), QStringLiteral("SELECT Txt, Day, Num FROM Probe ORDER BY Id"));
    // Statement columns are found without letter case, counting from 0; an unknown name throws.
    EXPECT_EQ(rows.ColumnIndex(QStringLiteral("day")), 1);
    EXPECT_THROW(rows.ColumnIndex(QStringLiteral("NoSuchColumn")), DatabaseError);
    std::size_t row = 0;
    while (rows.Step()) {
        ASSERT_LT(row, expected.size());
        // Each read must equal the reference, row for row.
        const std::array<QString, 4> read{rows.ColumnText(0), rows.ColumnSharedText(0),
                                          rows.ColumnDateText(1), QString::number(rows.ColumnInt(2))};
        EXPECT_EQ(read, expected[row]) << "row " << row;
        ++row;
    }
    EXPECT_EQ(row, values.size());
    // Row 2 holds "2004-02-29", read day first; row 4's time "08:00:00" is dropped.
    EXPECT_EQ(expected[2][2], QStringLiteral("29-02-2004"));
    EXPECT_EQ(expected[4][2], QStringLiteral("05-01-2024"));
    // At the end the statement is ready to run again.
    EXPECT_TRUE(rows.Step());
}

// ---- changes that wait for the commit

struct CommitCase {
    const char* name;
    // Does its work on the connection, counting each callback that runs into changes.
    std::function<void(Connection&, int& changes)> run;
    int expected;
};

void PrintTo(const CommitCase& c, std::ostream* os) { *os << c.name; }

class AfterCommit : public DatabaseTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(AfterCommit, HappensOnlyOnceTheOutermostTransactionCommits) {
    int changes = 0;
    // Some cases throw on purpose; only the count afterwards is checked.
    try {
        GetParam().run(db(), changes);
    } catch (const DatabaseError&) {
    }
    EXPECT_EQ(changes, GetParam().expected);
    // Every case ends outside any transaction.
    EXPECT_EQ(db().TransactionDepth(), 0);
    // Nothing is left waiting for a later transaction.
    Transaction later(db());
    // A later empty transaction's commit must not run a callback left over from the case.
    later.Commit();
    EXPECT_EQ(changes, GetParam().expected);
}

// Outside a transaction a callback runs at once; otherwise only the outermost commit runs them. A
// rolled-back inner transaction drops its own callbacks (the 10), an outer rollback drops those of
// a committed inner one, and with both committed 10 + 1 gives 11.
INSTANTIATE_TEST_SUITE_P(
    Database, AfterCommit,
    ::testing::Values(
        CommitCase{"OutsideATransaction", [](Connection& c, int& n) { c.AfterCommit([&n] { ++n; }); }, 1},
        CommitCase{"Committed",
                   [](Connection& c, int& n) {
                       Transaction tx(c);
                       c.AfterCommit([&n] { ++n; });
                       EXPECT_EQ(n, 0) << "ran before the commit";
                       tx.Commit();
                   },
                   1},
        CommitCase{"RolledBack",
                   [](Connection& c, int& n) {
                       Transaction tx(c);
                       c.AfterCommit([&n] { ++n; });
                   },
                   0},
        CommitCase{"FailedStatementRollsBack",
                   [](Connection& c, int& n) {
                       Transaction tx(c);
                       c.AfterCommit([&n] { ++n; });
                       // The failing statement throws before Commit, so the transaction rolls back
                       // and its callback never runs.
                       c.Execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
                       tx.Commit();
                   },
                   0},
        CommitCase{"InnerRolledBackOuterCommitted",
                   [](Connection& c, int& n) {
                       Transaction outer(c);
                       c.AfterCommit([&n] { n += 1; });
                       {
                           Transaction inner(c);
                           c.AfterCommit([&n] { n += 10; });
                       }
                       outer.Commit();
                   },
                   1},
        CommitCase{"InnerCommittedOuterRolledBack",
                   [](Connection& c, int& n) {
                       Transaction outer(c);
                       {
                           Transaction inner(c);
                           c.AfterCommit([&n] { n += 10; });
                           inner.Commit();
                           EXPECT_EQ(n, 0) << "ran at the inner commit";
                       }
                   },
                   0},
        CommitCase{"BothCommitted",
                   [](Connection& c, int& n) {
                       Transaction outer(c);
                       {
                           Transaction inner(c);
                           c.AfterCommit([&n] { n += 10; });
                           inner.Commit();
                       }
                       c.AfterCommit([&n] { n += 1; });
                       outer.Commit();
                   },
                   11}),
    [](const auto& info) { return std::string(info.param.name); });

// Every copy of the database is created owner-only: under a umask that lets everything through
// its mode is 0600 and it is never changed after the file was made (so no one else could read it
// while it was written), also where a readable file of that name was left behind.
TEST_F(DatabaseTest, CopiesAreOwnerOnlyFromTheirFirstByte) {
    struct Case {
        const char* name;
        std::function<void(const QString& target)> copy;
        QStringList made; // the files made on the way: the copy under its own and its temporary names
        bool ofTheOpenDatabase;
    };
    // A closed file, as the archive template is copied.
    const QString closed = FolderFile(QStringLiteral("ZelkoTA_History.mdb"));
    const Case cases[] = {
        {"ExitCopy", [this](const QString& target) { db().BackupTo(target); }, {".part", ""}, true},
        {"CompactedCopy",
         [this](const QString& target) { CompactedCopy(db(), target + QStringLiteral(".compact"), target); },
         {".compact", ""},
         true},
        {"FileCopy",
         [&closed](const QString& target) { ASSERT_TRUE(CopyPrivateFile(closed, target)); },
         {""},
         false},
    };
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S1')"));
    // With a umask of 0, a file made with a usual default mode would be readable by all; 0600 has
    // to come from how the file is made.
    const brevola::test::ScopedUmask everything(0);
    for (const Case& c : cases) {
        for (const bool leftBehind : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (leftBehind ? " over a readable file" : ""));
            // A target of its own for each way of copying.
            const QString target = FolderFile(QStringLiteral("Copy%1.mdb").arg(QString::fromLatin1(c.name)));
            QFile::remove(target);
            if (leftBehind) {
                // Files at every name the copy makes, left readable by others, to see that the
                // copy does not keep their mode.
                for (const QString& suffix : c.made) {
                    QFile old(target + suffix);
                    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                    old.write("old");
                    old.close();
                    ASSERT_TRUE(QFile::setPermissions(target + suffix, QFileDevice::Permissions(0x6666)));
                }
            }
            // Records the files in the folder whose attributes change from here on.
            brevola::test::AttributeWatch watch(folder.path());
            ASSERT_TRUE(watch.Watching());
            c.copy(target);
            // The copy ends owner-only.
            EXPECT_EQ(brevola::test::ModeOf(target), 0600u);
            const QStringList changed = watch.Changed();
            // No file the copy made had its mode changed after it was created.
            for (const QString& suffix : c.made) {
                EXPECT_FALSE(changed.contains(QFileInfo(target + suffix).fileName()))
                    << "mode changed after creation: " << changed.join(QLatin1Char(' ')).toStdString();
            }
            // Copies of the open database hold its row; the file copy equals its source byte for
            // byte.
            if (c.ofTheOpenDatabase) {
                Connection copy(QStringLiteral("copy"));
                copy.Open(target);
                EXPECT_EQ(copy.Scalar(QStringLiteral("SELECT ShiftCode FROM Shift")).toString(), QStringLiteral("S1"));
            } else {
                EXPECT_EQ(Digest(target), Digest(closed));
            }
        }
    }
}

TEST(PrivateFiles, AreNotMadeWhereTheyCannotBe) {
    QTemporaryDir folder;
    const QString inFolder = QDir(folder.path()).filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(inFolder + QStringLiteral("/x")));
    // A folder at the path is not replaced: the answer is -1.
    EXPECT_EQ(OpenPrivateFile(inFolder), -1) << "a folder is not replaced";
    // A copy from a missing source fails and leaves no file at the target.
    EXPECT_FALSE(CopyPrivateFile(QDir(folder.path()).filePath(QStringLiteral("none")),
                                 QDir(folder.path()).filePath(QStringLiteral("copy"))));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("copy"))));
}

} // namespace
