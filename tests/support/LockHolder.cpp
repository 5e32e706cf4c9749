/*
 * Runs a second SQLite connection on a thread of its own. The thread opens the file read-write,
 * begins an immediate or exclusive transaction, inserts one AttendanceLog row and reports through
 * a promise whether it got that far. It then waits for Release or the end of the hold, commits and
 * closes. The constructor blocks until that report, so the lock is held once it returns.
 */
#include "LockHolder.h"

#include <sqlite3.h>

namespace brevola::test {

LockHolder::LockHolder(const QString& databasePath, std::chrono::milliseconds hold, const QString& mark, Kind kind) {
    // Taken before the thread starts, which may set the value at once.
    std::future<bool> locked = locked_.get_future();
    thread_ = std::thread([this, path = databasePath.toUtf8(), hold, sql = mark.toUtf8(), kind,
                           release = release_.get_future()] {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (ok && kind == Kind::Exclusive) {
            // The connection then keeps the file locked against every other one from its first write.
            ok = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        sqlite3_stmt* insert = nullptr;
        ok = ok &&
             sqlite3_exec(db, kind == Kind::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr,
                          nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db, "INSERT INTO AttendanceLog (UserName) VALUES (?)", -1, &insert, nullptr) ==
                 SQLITE_OK &&
             sqlite3_bind_text(insert, 1, sql.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
        locked_.set_value(ok);
        if (ok) {
            // Returns on Release or after hold, whichever comes first; either way the commit
            // follows.
            release.wait_for(hold);
            committed_ = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        sqlite3_close(db);
    });
    // When locking failed the thread has nothing left to wait for, so it is joined at once and
    // committed_ stays false.
    if (!locked.get()) {
        Join();
    }
}

void LockHolder::Release() {
    // Guarded because a second set_value on the promise would throw.
    if (!released_) {
        released_ = true;
        release_.set_value();
    }
}

bool LockHolder::Join() {
    if (!joined_) {
        thread_.join();
        joined_ = true;
    }
    // committed_ is written by the thread and read only after the join.
    return committed_;
}

LockHolder::~LockHolder() { Join(); }

} // namespace brevola::test
