#pragma once
// Keeps a test from hanging on a modal window nobody answers: a window that stays modal longer
// than the time-out fails the running test and is closed, so its exec() returns.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace brevola::test {

// How long a modal window may stay open; BREVOLA_MODAL_TIMEOUT_MS overrides (default 10 s).
std::chrono::milliseconds ModalTimeout();

// Started once by the tests' main(); watches every modal window of the program.
void StartModalWatchdog();

// Calls `act` with the first modal window of type T to appear (polled, so it also finds a window
// opened later in the same call). Fails the test if none appears within the time-out.
template <class T> void OnModal(std::function<void(T*)> act) {
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<std::chrono::milliseconds>(0);
    static constexpr std::chrono::milliseconds step{10};
    timer->setInterval(step);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, act = std::move(act)] {
        if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            act(window);
            return;
        }
        *waited += step;
        if (*waited > ModalTimeout()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " appeared";
        }
    });
    timer->start();
}

} // namespace brevola::test
