#include "LockHolder.h"

#include <sqlite3.h>

namespace brevola::test {

LockHolder::LockHolder(const QString& databasePath, std::chrono::milliseconds hold, const QString& mark) {
    std::future<bool> locked = locked_.get_future();
    thread_ = std::thread([this, path = databasePath.toUtf8(), hold, sql = mark.toUtf8()] {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        sqlite3_stmt* insert = nullptr;
        ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db, "INSERT INTO AttendanceLog (UserName) VALUES (?)", -1, &insert, nullptr) ==
                 SQLITE_OK &&
             sqlite3_bind_text(insert, 1, sql.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
        locked_.set_value(ok);
        if (ok) {
            std::this_thread::sleep_for(hold);
            committed_ = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        sqlite3_close(db);
    });
    if (!locked.get()) {
        Join();
    }
}

bool LockHolder::Join() {
    if (!joined_) {
        thread_.join();
        joined_ = true;
    }
    return committed_;
}

LockHolder::~LockHolder() { Join(); }

} // namespace brevola::test
