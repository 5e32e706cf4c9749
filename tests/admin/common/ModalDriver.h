#pragma once
// Drives a modal window from a test: `act` runs once the window is the active modal widget; a
// window still open after `act` is rejected, and one that stays open past the time-out fails the
// test and is closed, so a test never hangs.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace brevola::test {

template <typename Window>
bool DriveModal(const std::function<void()>& open, const std::function<void(Window&)>& act,
                int timeoutMs = 10000) {
    bool ran = false;
    bool timedOut = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "no modal window of the expected kind";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                other->reject();
            }
            return;
        }
        ran = true;
        QPointer<Window> guard(window);
        act(*window);
        if (guard && guard->isVisible()) {
            guard->reject();
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    watchdog.start(timeoutMs);
    open();
    EXPECT_FALSE(timedOut) << "the modal window did not close in time";
    return ran;
}

} // namespace brevola::test
