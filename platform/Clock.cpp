/*
 * Serves the current time either from the system or from a test clock installed through SetClock.
 * A FixedClock takes over the timers attached to it: a shared event filter drops their real timer
 * events, and Advance moves time to each due point in order. At each due point it sends the due
 * timers a ClockTimerEvent, the only kind of timer event the filter lets through. Each entry
 * remembers the timer id and the next due tick it last saw. This lets Advance notice when a timer
 * has been stopped, restarted or destroyed between steps.
 */
#include "Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <vector>

namespace brevola {
namespace {

class SystemClock final : public Clock {
public:
    SystemClock() { timer_.start(); }
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    std::int64_t TickCount() const override { return timer_.elapsed(); }

private:
    QElapsedTimer timer_;
};

// This pointer is not owned. It is nullptr until SetClock installs a clock.
const Clock* current = nullptr;

// A tick sent by a test clock; the only timer event an attached timer lets through.
class ClockTimerEvent final : public QTimerEvent {
public:
    using QTimerEvent::QTimerEvent;
};

class RealTicksFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && !dynamic_cast<ClockTimerEvent*>(event)) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

const Clock& CurrentClock() {
    // The system clock is built on the first call, and its elapsed timer starts counting from that
    // moment.
    static const SystemClock systemClock;
    return current ? *current : systemClock;
}

void SetClock(const Clock* clock) {
    current = clock;
}

struct FixedClock::Timers {
    struct Entry {
        QPointer<QTimer> timer;
        int id = 0;
        std::int64_t due = -1; // -1: not running when last looked at
    };
    std::unique_ptr<RealTicksFilter> filter; // made at the first timer, inside the application
    std::vector<Entry> entries;
};

FixedClock::FixedClock(QDateTime now) : now_(std::move(now)), timers_(std::make_unique<Timers>()) {}

FixedClock::~FixedClock() = default;

void FixedClock::AttachTimer(QTimer* timer) const {
    if (!timers_->filter) {
        timers_->filter = std::make_unique<RealTicksFilter>();
    }
    timer->installEventFilter(timers_->filter.get());
    timers_->entries.push_back({timer, 0, -1});
}

void FixedClock::Advance(std::int64_t ms) {
    const std::int64_t end = ticks_ + ms;
    auto& entries = timers_->entries;
    for (;;) {
        // A timer (re)started since the last look counts its interval from now.
        std::erase_if(entries, [](const Timers::Entry& e) { return e.timer.isNull(); });
        std::int64_t next = end + 1;
        for (Timers::Entry& e : entries) {
            if (!e.timer->isActive()) {
                e.due = -1;
                continue;
            }
            // A restart gives the timer a new id, so its due tick is counted again from the
            // current tick.
            if (e.due < 0 || e.id != e.timer->timerId()) {
                e.id = e.timer->timerId();
                // An interval of 0 counts as 1. Otherwise a zero-interval timer would stay due at
                // the same tick forever. Example: starting at tick 0 with interval 100,
                // Advance(250) fires the timer at 100 and 200, and it is next due at 300.
                e.due = ticks_ + std::max(1, e.timer->interval());
            }
            next = std::min(next, e.due);
        }
        if (next > end) {
            break;
        }
        now_ = now_.addMSecs(next - ticks_);
        ticks_ = next;
        // The due timers are collected before any event is sent, because a handler may stop or
        // delete timers, or attach new ones and so grow `entries`.
        std::vector<QPointer<QTimer>> due;
        for (Timers::Entry& e : entries) {
            if (e.due == next) {
                e.due += std::max(1, e.timer->interval());
                due.push_back(e.timer);
            }
        }
        for (const QPointer<QTimer>& timer : due) {
            // An earlier tick in this same batch may have stopped or destroyed this timer.
            if (timer && timer->isActive()) {
                ClockTimerEvent tick(timer->timerId());
                QCoreApplication::sendEvent(timer, &tick);
            }
        }
    }
    now_ = now_.addMSecs(end - ticks_);
    ticks_ = end;
}

} // namespace brevola
