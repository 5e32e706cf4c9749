#include "ModalWatchdog.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

void CloseModal(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
    } else {
        window->close();
    }
}

} // namespace

std::chrono::milliseconds ModalTimeout() {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("BREVOLA_MODAL_TIMEOUT_MS", &ok);
    return std::chrono::milliseconds(ok && value > 0 ? value : 10000);
}

void StartModalWatchdog() {
    struct Watched {
        QPointer<QWidget> window;
        std::chrono::milliseconds open{0};
    };
    auto watched = std::make_shared<Watched>();
    static constexpr std::chrono::milliseconds step{100};
    auto* timer = new QTimer(qApp);
    timer->setInterval(step);
    QObject::connect(timer, &QTimer::timeout, timer, [watched] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != watched->window) {
            watched->window = modal;
            watched->open = std::chrono::milliseconds(0);
            return;
        }
        if (!modal) {
            return;
        }
        watched->open += step;
        if (watched->open > ModalTimeout()) {
            ADD_FAILURE() << "modal window " << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\" still open after "
                          << ModalTimeout().count() << " ms; closed";
            watched->window = nullptr;
            CloseModal(modal);
        }
    });
    timer->start();
}

} // namespace brevola::test
