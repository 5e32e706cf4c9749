// The terminal on screens only 480 pixels high: with or without a reader, every control of its
// window can be reached, seen and used, and its boxes show what is typed into them.
#include "FormAbsence.h"
#include "TerminalFixture.h"
#include "WindowFit.h"

#include <QApplication>
#include <QScreen>

namespace brevola::test {
namespace {

TEST_F(TerminalTest, TheWindowShowsEveryControlOnAScreen480PixelsHigh) {
    ASSERT_EQ(QApplication::primaryScreen()->availableGeometry().size(), QSize(BREVOLA_SCREEN_SIZE));
    for (const bool reader : {false, true}) { // the reader, once open, stays open
        SCOPED_TRACE(reader ? "with a reader" : "without a reader");
        fingerprint.initResult = reader ? 1 : -1;
        FormAbsence window;
        window.LoadWindow();
        window.show();
        QApplication::processEvents();
        const QStringList faults = ReachFaults(&window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace brevola::test
