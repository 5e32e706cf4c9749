/*
 * Tests when SettleKilledCopies removes a leftover ".old" copy: only when the file at the copy's
 * own name is a whole database of the matching kind and, for an archive, of its year. Database
 * images are made by copying a delivered file from PristineDataDir to a scratch file and adding
 * rows with the SQLite C API. They are then cut short or patched with Cut and WithBytesAt. Each
 * case writes an image and an earlier copy, runs the settling step, and checks what remains.
 */
#include "Database.h"
#include "DatabaseTest.h"
#include "Startup.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>

using namespace brevola;
using brevola::test::PristineDataDir;
using brevola::test::ProgramFolderTest;

namespace {

class WholeCopies : public ProgramFolderTest {};

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray Delivered(const char* name) {
    return ReadBytes(QDir(PristineDataDir()).filePath(QString::fromLatin1(name)));
}

// A delivered file with the rows that `insert` makes of each value, as SQLite writes it.
QByteArray WithRows(const QString& scratch, const char* delivered, const char* insert,
                    const QStringList& values) {
    // The scratch file is removed first so that no rows from an earlier call carry over.
    QFile::remove(scratch);
    if (!WriteBytes(scratch, Delivered(delivered))) {
        return {};
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    // DELETE journal mode leaves every committed change in the file itself once it closes, so the
    // bytes read back are the whole database. Any failed step makes the result empty.
    bool done = sqlite3_open(QFile::encodeName(scratch).constData(), &db) == SQLITE_OK &&
                sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(db, insert, -1, &statement, nullptr) == SQLITE_OK;
    for (const QString& value : values) {
        const QByteArray text = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since `text` is destroyed at the end of
        // each pass.
        sqlite3_bind_text(statement, 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        done = done && sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return done ? ReadBytes(scratch) : QByteArray();
}

QByteArray Cut(QByteArray bytes, qsizetype by) {
    bytes.chop(by);
    return bytes;
}

QByteArray WithBytesAt(QByteArray bytes, qsizetype offset, const QByteArray& put) {
    bytes.replace(offset, put.size(), put);
    return bytes;
}

// At the start, a copy's second name goes only beside a whole copy of its kind at the copy's
// name: a file cut short, with an invalid header, or of another kind or year leaves the earlier
// copy where it is.
TEST_F(WholeCopies, AnEarlierCopyGoesOnlyBesideAWholeCopyOfItsKind) {
    const QString scratch = FolderFile(QStringLiteral("scratch"));
    const auto archiveOf = [&](const QStringList& days) {
        return WithRows(scratch, "ZelkoTA_History.mdb",
                        "INSERT INTO CalendarHoliday (CalendarHolidayDate) VALUES (?)", days);
    };
    // Its last pages hold a row's text, which the schema does not need.
    const QByteArray main =
        WithRows(scratch, "ZelkoTA.mdb", "INSERT INTO AttendanceLog (UserName) VALUES (?)",
                 {QString(20000, QLatin1Char('x'))});
    const QByteArray days2023 = archiveOf({"2023-01-01", "2023-12-31"});
    ASSERT_FALSE(main.isEmpty());
    ASSERT_FALSE(days2023.isEmpty());
    const qsizetype page = 4096;
    // The page size at header offset 16 is big-endian, and a first byte of 0x10 agrees with
    // 4096-byte pages; every image must then be a whole number of pages.
    ASSERT_EQ(main.at(16), 0x10);
    ASSERT_EQ(main.size() % page, 0);
    // A header whose page count is not stamped with its change counter.
    const QByteArray unstamped = WithBytesAt(main, 92, QByteArray::fromHex("7fffffff"));
    ASSERT_NE(unstamped.mid(92, 4), main.mid(24, 4));

    const QString exitCopy = ExitCopyFileName;
    const QString archive = QStringLiteral("ZelkoTA_History2023.mdb");
    struct Case {
        const char* what;
        QString name;
        QByteArray atName;
        bool whole;
    };
    // Kind and year both count. The empty archive is a whole database but does not pass at the
    // exit copy's name. An archive of 2023 that also holds 2024-01-01 or 2022-12-31 is not taken
    // as the 2023 archive.
    const Case cases[] = {
        {"the main database", exitCopy, main, true},
        {"the empty archive", exitCopy, Delivered("ZelkoTA_History.mdb"), false},
        {"the main database missing half its last page", exitCopy, Cut(main, page / 2), false},
        {"the main database missing its last page", exitCopy, Cut(main, page), false},
        {"an invalid header, the last page missing", exitCopy, Cut(unstamped, page), false},
        {"a header whose page size is no power of two", exitCopy,
         WithBytesAt(main, 16, QByteArray::fromHex("0c00")), false},
        {"a text file", exitCopy, QByteArray("the user's notes\n").repeated(300), false},
        {"an empty file", exitCopy, QByteArray(), false},
        {"the empty archive", archive, Delivered("ZelkoTA_History.mdb"), true},
        {"the archive of 2023", archive, days2023, true},
        {"the main database", archive, main, false},
        {"the archive of 2024", archive, archiveOf({"2024-06-01"}), false},
        {"the days of 2023 and the next 1 January", archive,
         archiveOf({"2023-01-01", "2023-12-31", "2024-01-01"}), false},
        {"the days of 2023 and the 31 December before", archive,
         archiveOf({"2022-12-31", "2023-01-01", "2023-12-31"}), false},
        {"the archive of 2023 missing half its last page", archive, Cut(days2023, page / 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.what + QStringLiteral(" at ") + c.name).toStdString());
        const QString path = FolderFile(c.name);
        const QString old = path + QStringLiteral(".old");
        // The earlier copy is always a whole database of the name's kind, so only the file at the
        // name decides the outcome.
        const QByteArray earlier = c.name == exitCopy ? main : days2023;
        ASSERT_TRUE(WriteBytes(path, c.atName));
        ASSERT_TRUE(WriteBytes(old, earlier));
        SettleKilledCopies();
        EXPECT_EQ(ReadBytes(path), c.atName);
        if (c.whole) {
            EXPECT_FALSE(QFile::exists(old));
        } else {
            EXPECT_EQ(ReadBytes(old), earlier);
        }
        QFile::remove(path);
        QFile::remove(old);
    }
}

} // namespace
