// The one busy-pointer guard: the shape asked for while it lives, the pointer before it once it
// is restored or gone, and guards inside guards unwinding in order.
#include "ShownPointer.h"
#include "WaitCursor.h"

#include <gtest/gtest.h>

namespace brevola::test {
namespace {

TEST(WaitCursorGuard, ShowsTheAskedShapeUntilRestoredOrGone) {
    struct Case {
        const char* name;
        std::optional<Qt::CursorShape> asked; // nullopt = the default shape
        Qt::CursorShape shown;
    } cases[] = {
        {"default is the hourglass", std::nullopt, Qt::WaitCursor},
        {"hourglass", Qt::WaitCursor, Qt::WaitCursor},
        {"arrow with hourglass", Qt::BusyCursor, Qt::BusyCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = [&](std::optional<WaitCursor>& guard) {
            if (c.asked) {
                guard.emplace(*c.asked);
            } else {
                guard.emplace();
            }
        };
        ASSERT_EQ(ShownPointer(), std::nullopt);
        std::optional<WaitCursor> busy;
        start(busy);
        EXPECT_EQ(ShownPointer(), c.shown);
        busy.reset();
        EXPECT_EQ(ShownPointer(), std::nullopt);

        start(busy);
        busy->Restore();
        EXPECT_EQ(ShownPointer(), std::nullopt) << "restored before the end";
        {
            WaitCursor other;
            busy->Restore();
            EXPECT_EQ(ShownPointer(), Qt::WaitCursor) << "a restored guard restores nothing more";
        }
        busy.reset();
        EXPECT_EQ(ShownPointer(), std::nullopt);
    }
}

TEST(WaitCursorGuard, InnerGuardGivesBackTheOuterShape) {
    {
        WaitCursor outer(Qt::BusyCursor);
        {
            WaitCursor inner;
            EXPECT_EQ(ShownPointer(), Qt::WaitCursor);
        }
        EXPECT_EQ(ShownPointer(), Qt::BusyCursor);
    }
    EXPECT_EQ(ShownPointer(), std::nullopt);
}

} // namespace
} // namespace brevola::test
