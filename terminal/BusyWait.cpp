/*
 * Retries a database write while another program holds the database, waiting only a short slice
 * each time, and lets the windows draw between the tries while user input is dropped. TryWhileBusy
 * shortens the connection's lock wait for the loop and restores it afterwards. DrawWithoutInput
 * puts InputDrop in place for just one pass of event processing.
 */
#include "BusyWait.h"

#include "Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScopeGuard>
#include <algorithm>

namespace brevola {
namespace {

class InputDrop final : public QObject {
protected:
    // Returning true swallows the event before its target sees it; every event type not listed
    // goes on to the default handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            // Only the user's closing; the program's own windows close as they do.
            return event->spontaneous();
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

QString BusyDatabaseText() {
    return QStringLiteral("the database is busy with other work");
}

void TryWhileBusy(Connection& db, const std::function<void()>& attempt,
                  const std::function<void()>& betweenTries) {
    // ownMs is the connection's own wait and also the whole budget of the loop: with 5000, each
    // try waits at most 50 ms, and a lock still met once 5000 ms have passed reaches the caller.
    const int ownMs = db.BusyWait();
    db.SetBusyWait(std::min(ownMs, BusySliceMs));
    // The guard puts the connection's own wait back whether the loop returns or throws, but leaves
    // a connection that was closed meanwhile alone.
    const auto restore = qScopeGuard([&db, ownMs] {
        if (db.IsOpen()) {
            db.SetBusyWait(ownMs);
        }
    });
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            attempt();
            return;
        } catch (const DatabaseError& error) {
            // Only a lock error within the budget is tried again; any other DatabaseError, and a
            // lock after the budget is spent, is rethrown unchanged.
            if (!IsLockedError(error) || waited.elapsed() >= ownMs) {
                throw;
            }
        }
        if (betweenTries) {
            betweenTries();
        }
    }
}

void DrawWithoutInput() {
    InputDrop drop;
    // Installed on the application, the filter sees the events of every object; it is removed
    // right after, so input is dropped only during this pass.
    QCoreApplication::instance()->installEventFilter(&drop);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&drop);
}

} // namespace brevola
