/*
 * Watches modal windows in two ways. OnModalOf registers a PendingModal in a shared list; that
 * wait polls every 10 ms for an active modal window of its type and hands the window to its
 * callback once. StartModalWatchdog runs a 100 ms timer that counts idle time for the active modal
 * window only while the thread blocked since the last tick, no wait or DrivingModals expects the
 * window and its progress bars stay put. Past ModalTimeout the window fails the test and is
 * closed. At each test's end a gtest listener fails and cancels every wait still in the list.
 */
#include "ModalWatchdog.h"

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace brevola::test {
namespace {

class PendingModal final : public ModalWait {
public:
    PendingModal(const QMetaObject& type, std::function<void(QWidget*)> act)
        : type_(type), act_(std::move(act)) {}

    const QMetaObject& Type() const { return type_; }
    // QMetaObject::cast accepts the type and its subclasses; a null window never matches.
    bool Matches(QWidget* window) const { return window && type_.cast(window) != nullptr; }

    void Start(const std::shared_ptr<PendingModal>& self) {
        poll_ = new QTimer(qApp);
        poll_->setInterval(std::chrono::milliseconds(10));
        // The timer keeps only a weak reference, so it never keeps the wait alive; once the last
        // owner is gone, ticks do nothing.
        std::weak_ptr<PendingModal> weak = self;
        QObject::connect(poll_, &QTimer::timeout, poll_, [weak] {
            if (auto pending = weak.lock()) {
                pending->Poll();
            }
        });
        poll_->start();
    }
    void Cancel() override;

private:
    void Poll() {
        QWidget* window = QApplication::activeModalWidget();
        if (!Matches(window)) {
            return;
        }
        // Moved out first because Cancel may destroy this object; after it only the local act and
        // window are used.
        auto act = std::move(act_);
        Cancel();
        act(window);
    }

    const QMetaObject& type_;
    std::function<void(QWidget*)> act_;
    // QPointer turns null once deleteLater has run, so Cancel may be called again.
    QPointer<QTimer> poll_;
};

// The waits of OnModal still open, and how many tests drive their modal windows themselves.
std::vector<std::shared_ptr<PendingModal>>& Pending() {
    static std::vector<std::shared_ptr<PendingModal>> pending;
    return pending;
}
// A count, so nested DrivingModals work; every window is expected while it is above zero.
int driving = 0;

void PendingModal::Cancel() {
    if (poll_) {
        // Stopped before the deferred delete so that no further tick polls a cancelled wait.
        poll_->stop();
        poll_->deleteLater();
    }
    auto& pending = Pending();
    // Erasing may drop the last owner of this object: it is the last thing done here.
    const auto self =
        std::find_if(pending.begin(), pending.end(), [this](const auto& p) { return p.get() == this; });
    if (self != pending.end()) {
        const auto keep = *self;
        pending.erase(self);
    }
}

bool Expected(QWidget* window) {
    if (driving > 0) {
        return true;
    }
    const auto& pending = Pending();
    return std::any_of(pending.begin(), pending.end(),
                       [window](const auto& p) { return p->Matches(window); });
}

// Where the window's progress bars stand; a change is progress.
std::vector<int> ProgressOf(QWidget* window) {
    std::vector<int> values;
    if (window) {
        // Each bar adds its value and its maximum, so a change in either resets the idle time; a
        // window without bars gives an empty list.
        for (const QProgressBar* bar : window->findChildren<QProgressBar*>()) {
            values.push_back(bar->value());
            values.push_back(bar->maximum());
        }
    }
    return values;
}

void CloseModal(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // A dialog is rejected so its exec() returns; any other window is closed.
        dialog->reject();
    } else {
        window->close();
    }
}

class FinishWaitsAtTestEnd final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { FinishModalWaits(); }
};

} // namespace

std::chrono::milliseconds ModalTimeout() {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("BREVOLA_MODAL_TIMEOUT_MS", &ok);
    // An unset or non-numeric variable, or a value of zero or below, gives 10000 ms; "500" gives
    // 500 ms.
    return std::chrono::milliseconds(ok && value > 0 ? value : 10000);
}

std::shared_ptr<ModalWait> OnModalOf(const QMetaObject& type, std::function<void(QWidget*)> act) {
    auto pending = std::make_shared<PendingModal>(type, std::move(act));
    // Listed before polling starts, so a Cancel from the first poll finds the entry to remove.
    Pending().push_back(pending);
    pending->Start(pending);
    return pending;
}

void FinishModalWaits() {
    while (!Pending().empty()) {
        // Copied so the wait outlives its own erase; Cancel removes the front entry, so the loop
        // ends.
        const auto pending = Pending().front();
        ADD_FAILURE() << "no modal " << pending->Type().className() << " appeared";
        pending->Cancel();
    }
}

DrivingModals::DrivingModals() {
    ++driving;
}
DrivingModals::~DrivingModals() {
    --driving;
}

void StartModalWatchdog() {
    // Whether the thread went back to waiting for events since the last look: a program at work
    // in its own loop (a progress window's) never does.
    static bool waited = false;
    // aboutToBlock fires only when the thread is going to wait for events; a loop that keeps
    // working never sets the flag.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp,
                     [] { waited = true; });
    struct Watched {
        QPointer<QWidget> window;
        std::vector<int> progress;
        std::chrono::milliseconds idle{0};
    };
    auto watched = std::make_shared<Watched>();
    static constexpr std::chrono::milliseconds step{100};
    auto* timer = new QTimer(qApp);
    timer->setInterval(step);
    QObject::connect(timer, &QTimer::timeout, timer, [watched] {
        QWidget* modal = QApplication::activeModalWidget();
        std::vector<int> progress = ProgressOf(modal);
        // Read and cleared together, so each tick sees only blocking since the tick before.
        const bool idle = std::exchange(waited, false);
        // Any change starts the count over. With step 100 and the default timeout, the first tick
        // on a window resets to 0, and the 101st unchanged idle tick after it reaches 10100 ms,
        // past 10000.
        if (modal != watched->window || !modal || !idle || Expected(modal) || progress != watched->progress) {
            watched->window = modal;
            watched->progress = std::move(progress);
            watched->idle = std::chrono::milliseconds(0);
            return;
        }
        watched->idle += step;
        if (watched->idle > ModalTimeout()) {
            ADD_FAILURE() << "modal window " << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\" still open after "
                          << ModalTimeout().count() << " ms with nothing happening; closed";
            // Cleared before closing, so the next window starts a fresh count.
            watched->window = nullptr;
            CloseModal(modal);
        }
    });
    timer->start();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FinishWaitsAtTestEnd);
}

} // namespace brevola::test
