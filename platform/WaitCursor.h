#pragma once
// The busy mouse pointer while a long operation runs: the hourglass (Qt::WaitCursor, the default)
// or the arrow with hourglass (Qt::BusyCursor), whichever the operation shows. Nothing happens
// without a GUI application.
#include <QCursor>
#include <QGuiApplication>

namespace brevola {

class WaitCursor {
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor)
        : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (active_) {
            QGuiApplication::setOverrideCursor(QCursor(shape));
        }
    }
    ~WaitCursor() { Restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // Back to the default pointer (before a closing message).
    void Restore() {
        if (active_) {
            QGuiApplication::restoreOverrideCursor();
            active_ = false;
        }
    }

private:
    bool active_;
};

} // namespace brevola
