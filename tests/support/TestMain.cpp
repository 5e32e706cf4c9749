// Test programs run with a QApplication (offscreen), so widgets and timers work; a modal window
// left open fails its test instead of hanging the program.
#include "ModalWatchdog.h"
#ifdef BREVOLA_ADMIN_TEST_MAIN
#include "WindowKeys.h"
#endif

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    brevola::test::StartModalWatchdog();
#ifdef BREVOLA_ADMIN_TEST_MAIN
    brevola::InstallWindowKeys(); // as the administration program does at its start
#endif
    return RUN_ALL_TESTS();
}
