// The terminal's wait for another program that holds the database: only that program's lock is
// waited for, a slice at a time, up to the connection's own wait.
#include "BusyWait.h"
#include "DatabaseTest.h"
#include "LockHolder.h"

#include <optional>
#include <set>
#include <sqlite3.h>

namespace brevola::test {
namespace {

using BusyWaitTest = DatabaseTest;

// A lock is tried again and lands once it is gone; any other failure, SQLite's or one of our own,
// reaches the caller after its one try, without the window being drawn for it.
TEST_F(BusyWaitTest, OnlyALockIsTriedAgain) {
    struct Case {
        const char* name;
        int number;
        bool lock;
    };
    const Case cases[] = {
        {"busy", SQLITE_BUSY, true},
        {"busy, extended", SQLITE_BUSY_SNAPSHOT, true},
        {"locked", SQLITE_LOCKED, true},
        {"disk full", SQLITE_FULL, false},
        {"damaged", SQLITE_CORRUPT, false},
        {"a failed write", SQLITE_IOERR_WRITE, false},
        {"in use, our own", DbErrors::InUse, false},
        {"the driver's, our own", DbErrors::DriverFailure, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int tries = 0;
        int draws = 0;
        std::optional<int> failed;
        try {
            TryWhileBusy(
                db(),
                [&] {
                    if (++tries < 3) {
                        throw DatabaseError(c.number, QStringLiteral("x"));
                    }
                },
                [&] { ++draws; });
        } catch (const DatabaseError& error) {
            failed = error.Number();
        }
        EXPECT_EQ(tries, c.lock ? 3 : 1);
        EXPECT_EQ(draws, c.lock ? 2 : 0);
        EXPECT_EQ(failed, c.lock ? std::nullopt : std::optional<int>(c.number));
    }
}

// Another program holding the database longer than the connection waits: the tries wait a slice
// each, the lock stands as the failure in the end, and the connection keeps its own wait.
TEST_F(BusyWaitTest, ALockHeldLongerThanTheConnectionWaitsIsTheFailure) {
    db().SetBusyWait(300);
    LockHolder other(FolderFile(QStringLiteral("ZelkoTA.mdb")), std::chrono::minutes(1),
                     QStringLiteral("admin"));
    int tries = 0;
    std::set<int> waits;
    try {
        TryWhileBusy(db(), [&] {
            ++tries;
            waits.insert(db().Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt());
            db().Execute(QStringLiteral("INSERT INTO AttendanceLog (UserName) VALUES ('Boss')"));
        });
        FAIL() << "written under another program's lock";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(IsLockedError(error));
    }
    EXPECT_GT(tries, 1);
    EXPECT_EQ(waits, std::set<int>{BusySliceMs});
    EXPECT_EQ(db().BusyWait(), 300);
    EXPECT_EQ(db().Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 300);
    other.Release();
    EXPECT_TRUE(other.Join());
    EXPECT_EQ(Count(QStringLiteral("AttendanceLog WHERE UserName = 'Boss'")), 0);
}

} // namespace
} // namespace brevola::test
