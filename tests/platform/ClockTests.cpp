// The test clock drives the timers attached to it, so tests advance time instead of waiting.
#include "Clock.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace brevola::test {
namespace {

// Attached timers fire only from Advance; the real 350 ms wait is longer than fast's 300 ms
// interval, so any tick during it would show a timer running on real time.
TEST(FixedClockTimers, AttachedTimersTickOnlyAsTheClockAdvances) {
    FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(8, 0)));
    QTimer fast;
    QTimer slow;
    fast.setInterval(300);
    slow.setInterval(1000);
    clock.AttachTimer(&fast);
    clock.AttachTimer(&slow);
    std::vector<std::pair<char, std::int64_t>> ticks;
    // Each tick records the clock's TickCount when it fires, so the expected lists read as virtual
    // times.
    QObject::connect(&fast, &QTimer::timeout, [&] { ticks.emplace_back('f', clock.TickCount()); });
    QObject::connect(&slow, &QTimer::timeout, [&] {
        ticks.emplace_back('s', clock.TickCount());
        EXPECT_EQ(clock.Now(), QDateTime(QDate(2004, 3, 15), QTime(8, 0)).addMSecs(clock.TickCount()));
    });
    fast.start();
    slow.start();

    // Real time passes: nothing ticks.
    QEventLoop wait;
    QTimer::singleShot(350, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_TRUE(ticks.empty());

    clock.Advance(1000);
    // Advance(1000) fires fast at 300, 600 and 900 and slow at 1000, in time order.
    EXPECT_EQ(ticks,
              (std::vector<std::pair<char, std::int64_t>>{{'f', 300}, {'f', 600}, {'f', 900}, {'s', 1000}}));

    // A stopped timer stays quiet; started again, it counts its interval from then.
    ticks.clear();
    slow.stop();
    // From 1000 to 1500, fast ticks at 1200 and 1500 while slow stays stopped; restarted at 1500,
    // slow's next tick is at 2500.
    clock.Advance(500);
    slow.start();
    fast.stop();
    clock.Advance(1000);
    EXPECT_EQ(ticks, (std::vector<std::pair<char, std::int64_t>>{{'f', 1200}, {'f', 1500}, {'s', 2500}}));
    // Now is the fixed start plus the total of 2500 ms advanced.
    EXPECT_EQ(clock.Now(), QDateTime(QDate(2004, 3, 15), QTime(8, 0, 2, 500)));
}

TEST(FixedClockTimers, ASingleShotTimerTicksOnceAndATickMayStopItsTimer) {
    FixedClock clock;
    QTimer once;
    once.setSingleShot(true);
    once.setInterval(100);
    QTimer stopping;
    stopping.setInterval(100);
    clock.AttachTimer(&once);
    clock.AttachTimer(&stopping);
    int onceTicks = 0;
    int stoppingTicks = 0;
    QObject::connect(&once, &QTimer::timeout, [&] { ++onceTicks; });
    QObject::connect(&stopping, &QTimer::timeout, [&] {
        if (++stoppingTicks == 2) {
            stopping.stop();
        }
    });
    once.start();
    stopping.start();
    // 1000 ms covers ten intervals, yet the single shot fires once, and stopping from inside its
    // own second timeout ends its ticks at 2.
    clock.Advance(1000);
    EXPECT_EQ(onceTicks, 1);
    EXPECT_EQ(stoppingTicks, 2);
    EXPECT_FALSE(once.isActive());
}

} // namespace
} // namespace brevola::test
