#pragma once
// Today and now, replaceable in tests.
#include <QDate>
#include <QDateTime>
#include <cstdint>

namespace brevola {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
    QDate Today() const { return Now().date(); }
    // Milliseconds since some fixed point; only differences matter.
    virtual std::int64_t TickCount() const = 0;
};

const Clock& CurrentClock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetClock(const Clock* clock);

// A clock that stays where it is set; tests move it by hand.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2004, 1, 1), QTime(8, 0))) : now_(now) {}
    QDateTime Now() const override { return now_; }
    std::int64_t TickCount() const override { return ticks_; }
    void Set(const QDateTime& now) { now_ = now; }
    void Advance(std::int64_t ms) {
        ticks_ += ms;
        now_ = now_.addMSecs(ms);
    }

private:
    QDateTime now_;
    std::int64_t ticks_ = 0;
};

} // namespace brevola
