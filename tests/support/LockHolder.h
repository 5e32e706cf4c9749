#pragma once
// Another program writing: a second connection, in a thread of its own, that takes the
// database's write lock, holds it for a while and then commits its row.
#include <QString>
#include <chrono>
#include <future>
#include <thread>

namespace brevola::test {

class LockHolder {
public:
    // Takes the write lock of the database file and inserts one AttendanceLog row named `mark`;
    // returns once the lock is held. The commit follows after `hold`.
    LockHolder(const QString& databasePath, std::chrono::milliseconds hold, const QString& mark);
    // Waits for the commit; true when the other writer committed.
    bool Join();
    ~LockHolder();

private:
    std::thread thread_;
    std::promise<bool> locked_;
    bool committed_ = false;
    bool joined_ = false;
};

} // namespace brevola::test
