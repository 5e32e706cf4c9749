#pragma once
// Today and now, replaceable in tests.
#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <memory>

class QTimer;

namespace brevola {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
    QDate Today() const { return Now().date(); }
    // Milliseconds since some fixed point; only differences matter.
    virtual std::int64_t TickCount() const = 0;
    // Makes a window's repeating timer tick by this clock. The system clock leaves it to the
    // event loop.
    virtual void AttachTimer(QTimer* timer) const { static_cast<void>(timer); }
};

const Clock& CurrentClock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetClock(const Clock* clock);

// A clock that stays where it is set; tests move it by hand. Timers attached to it never tick in
// real time: Advance fires each running one at every whole interval since it was started.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2004, 1, 1), QTime(8, 0)));
    ~FixedClock() override;
    QDateTime Now() const override { return now_; }
    std::int64_t TickCount() const override { return ticks_; }
    void AttachTimer(QTimer* timer) const override;
    void Set(const QDateTime& now) { now_ = now; }
    void Advance(std::int64_t ms);

private:
    struct Timers;
    QDateTime now_;
    std::int64_t ticks_ = 0;
    std::unique_ptr<Timers> timers_;
};

} // namespace brevola
