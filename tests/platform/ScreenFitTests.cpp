// Windows never open larger than the available screen.
#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// For each case the test sizes, places and shows a real widget, calls FitToScreen, then requires
// the whole frame to lie in the primary screen's available area; fixed windows must still have
// equal minimum and maximum sizes.
TEST(FitToScreen, KeepsEveryWindowWithinTheAvailableArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QSize size;
        QPoint position;
        bool fixed;
    };
    const Case cases[] = {
        {"larger, resizable", area.size() * 2, area.topLeft(), false},
        {"larger, fixed size", area.size() + QSize(300, 300), area.topLeft(), true},
        {"wider only", QSize(area.width() + 50, 100), area.topLeft(), false},
        {"small, partly off the screen", QSize(200, 100), area.bottomRight() - QPoint(50, 50), false},
        {"small, in place", QSize(200, 100), area.topLeft() + QPoint(10, 10), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        if (c.fixed) {
            window.setFixedSize(c.size);
        } else {
            window.resize(c.size);
        }
        window.move(c.position);
        window.show();
        // The size is read after show(), so the comparison below is against the shown window
        // rather than the requested c.size.
        const QSize before = window.size();
        FitToScreen(&window);
        EXPECT_TRUE(area.contains(window.frameGeometry()));
        // Only "small, in place" qualifies: for example, 200x100 at top-left plus (10,10) fits any
        // area of at least 210x110, while "partly off the screen" reaches 150 past the right edge
        // and 50 past the bottom.
        if (area.contains(QRect(c.position, c.size))) {
            EXPECT_EQ(window.size(), before) << "a window that fits keeps its size";
            EXPECT_EQ(window.pos(), c.position);
        }
        if (c.fixed) {
            EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "a fixed window stays fixed";
        }
    }
}

} // namespace
} // namespace brevola::test
