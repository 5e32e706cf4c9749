#include "ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace brevola {

namespace {

class ButtonKeys : public QObject {
public:
    explicit ButtonKeys(QObject* application) : QObject(application) {
        setObjectName(Name);
        application->installEventFilter(this);
    }
    static constexpr const char* Name = "ButtonKeys";

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier) {
            return false;
        }
        // Only the button that has the keys: a key press passed on to a parent is not its own.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled()) {
            return false;
        }
        button->click();
        return true;
    }
};

} // namespace

void InstallButtonKeys() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application->findChild<QObject*>(QString::fromLatin1(ButtonKeys::Name), Qt::FindDirectChildrenOnly)) {
        return; // one filter, however often asked
    }
    new ButtonKeys(application); // the application owns it
}

} // namespace brevola
