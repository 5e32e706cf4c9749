#pragma once
// Drives a modal window from a test: `open` shows it, `act` runs once it is the active modal
// window, and a window still open after `act` is rejected. The program-wide watchdog of the test
// support fails a test whose modal window nobody answers.
#include "ModalWatchdog.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace brevola::test {

template <typename Window>
bool DriveModal(const std::function<void()>& open, const std::function<void(Window&)>& act) {
    auto ran = std::make_shared<bool>(false);
    const auto wait = OnModal<Window>([ran, act](Window* window) {
        *ran = true;
        QPointer<Window> guard(window);
        act(*window);
        if (guard && guard->isVisible()) {
            guard->reject();
        }
    });
    open();
    wait->Cancel(); // a window that did not open is said below, once
    EXPECT_TRUE(*ran) << "the modal window did not open";
    return *ran;
}

} // namespace brevola::test
