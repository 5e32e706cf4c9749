#pragma once
// Another program writing: a second connection, in a thread of its own, that takes the
// database's write lock, holds it for a while and then commits its row. An exclusive holder
// keeps every other connection out, readers too.
#include <QString>
#include <chrono>
#include <future>
#include <thread>

namespace brevola::test {

class LockHolder {
public:
    enum class Kind { Write, Exclusive };
    // Takes the write lock of the database file and inserts one AttendanceLog row named `mark`;
    // returns once the lock is held. The commit follows after `hold`, or at Release().
    LockHolder(const QString& databasePath, std::chrono::milliseconds hold, const QString& mark,
               Kind kind = Kind::Write);
    // Commits now instead of at the end of the hold.
    void Release();
    // Waits for the commit; true when the other writer committed.
    bool Join();
    ~LockHolder();

private:
    std::thread thread_;
    std::promise<bool> locked_;
    std::promise<void> release_;
    bool released_ = false;
    bool committed_ = false;
    bool joined_ = false;
};

} // namespace brevola::test
