#include "Clock.h"

#include <QElapsedTimer>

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

const Clock* current = nullptr;

} // namespace

const Clock& CurrentClock() {
    static const SystemClock systemClock;
    return current ? *current : systemClock;
}

void SetClock(const Clock* clock) { current = clock; }

} // namespace brevola
