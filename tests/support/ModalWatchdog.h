#pragma once
// Keeps a test from hanging on a question nobody answers, without ever deciding by the machine's
// speed. A modal window is stuck only when the program sits waiting for input with it open, no
// test waits for it and it shows no progress: such a window fails the running test and is closed,
// so its exec() returns. A window a test waits for (OnModal, DrivingModals) and a progress window
// are the program or the test at work, however long that takes on a busy machine.
#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace brevola::test {

// How long a stuck window waits to be answered before it fails the test, counted only while the
// program is idle with it open; BREVOLA_MODAL_TIMEOUT_MS overrides (default 10 s).
std::chrono::milliseconds ModalTimeout();

// Started once by the tests' main(); watches every modal window of the program, and at the end of
// each test fails the waits of OnModal whose window never came.
void StartModalWatchdog();

// A wait for a modal window, from OnModal until the window comes or the test ends.
class ModalWait {
public:
    virtual ~ModalWait() = default;
    // Stops waiting: no window is answered and the end of the test says nothing of it.
    virtual void Cancel() = 0;
};

// Calls `act` with the first modal window of the given type to appear (polled, so it also finds a
// window opened later in the same call). The wait lasts as long as the test: a test that ends
// before the window appeared fails.
std::shared_ptr<ModalWait> OnModalOf(const QMetaObject& type, std::function<void(QWidget*)> act);

template <class T> std::shared_ptr<ModalWait> OnModal(std::function<void(T*)> act) {
    return OnModalOf(T::staticMetaObject,
                     [act = std::move(act)](QWidget* window) { act(static_cast<T*>(window)); });
}

// Fails the running test for each wait of OnModal still open, and ends those waits: what the end
// of every test does.
void FinishModalWaits();

// While it lives, the test answers the modal windows itself (by its own timers): none is stuck.
class DrivingModals {
public:
    DrivingModals();
    ~DrivingModals();
    DrivingModals(const DrivingModals&) = delete;
    DrivingModals& operator=(const DrivingModals&) = delete;
};

} // namespace brevola::test
