#include "WindowKeys.h"

#include "WindowHelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace brevola {

namespace {

bool IsReturn(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Tab or Shift+Tab alone: Ctrl+Tab is the main window's.
bool IsTab(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && modifiers == Qt::NoModifier;
}

// A box where a held Return types one new line after another.
bool TypesLines(const QObject* watched) {
    if (const auto* lines = qobject_cast<const QPlainTextEdit*>(watched)) {
        return !lines->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(watched)) {
        return !text->isReadOnly();
    }
    return false;
}

bool IsSpace(const QKeyEvent* key) {
    return key->key() == Qt::Key_Space;
}

// An arrow or page key that a control inside an area of windows (or a scroll area) left unused, as
// a one-line box leaves Up and Down, reaches the area, which would scroll the focused control out of
// view: the key goes no further. The area's own scroll bars still scroll it.
bool ScrollsFocusAway(QObject* watched, const QKeyEvent* key) {
    static constexpr int Keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp,
                                   Qt::Key_PageDown};
    auto* area = qobject_cast<QAbstractScrollArea*>(watched);
    if (!area || (!qobject_cast<QMdiArea*>(area) && !qobject_cast<QScrollArea*>(area)) ||
        std::find(std::begin(Keys), std::end(Keys), key->key()) == std::end(Keys)) {
        return false;
    }
    const QWidget* focused = QApplication::focusWidget();
    return focused && area->viewport()->isAncestorOf(focused);
}

// The options (radio buttons) of the exclusive group the option belongs to, itself included; none
// when it belongs to no such group.
QList<QAbstractButton*> ExclusiveGroup(QAbstractButton* option) {
    if (option->group()) {
        return option->group()->exclusive() ? option->group()->buttons() : QList<QAbstractButton*>();
    }
    QList<QAbstractButton*> group;
    if (option->autoExclusive() && option->parentWidget()) {
        for (QAbstractButton* other :
             option->parentWidget()->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other->autoExclusive() && !other->group()) {
                group << other;
            }
        }
    }
    return group;
}

// The option set is the one stop of its group for Tab and Shift+Tab (the platform makes the option
// last focused the stop, the first one while none was): Space there keeps it, the arrows choose
// another.
void MakeGroupStop(QAbstractButton* option) {
    if (!option->isChecked()) {
        return;
    }
    for (QAbstractButton* other : ExclusiveGroup(option)) {
        const Qt::FocusPolicy policy = other->focusPolicy();
        if (other->isCheckable()) {
            other->setFocusPolicy(static_cast<Qt::FocusPolicy>(other == option ? policy | Qt::TabFocus
                                                                               : policy & ~Qt::TabFocus));
        }
    }
}

// A window that gives its first control the focus (an area of windows does, whatever that control's
// policy for Tab) may give it to an option not set: the focus goes on to the option set of its group,
// once the option has taken it.
void GoToOptionSet(QAbstractButton* option) {
    if (option->isChecked()) {
        return;
    }
    for (QAbstractButton* other : ExclusiveGroup(option)) {
        if (other->isChecked() && other->isVisible() && other->isEnabled()) {
            QTimer::singleShot(
                0, other,
                [other = QPointer<QAbstractButton>(other), option = QPointer<QAbstractButton>(option)] {
                    if (other && option && option->hasFocus()) {
                        other->setFocus(Qt::OtherFocusReason);
                    }
                });
            return;
        }
    }
}

class WindowKeys : public QObject {
public:
    explicit WindowKeys(QObject* application) : QObject(application) {
        setObjectName(Name);
        application->installEventFilter(this);
    }
    static constexpr const char* Name = "WindowKeys";

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Before its window gives the focus to its first stop.
            if (auto* option = qobject_cast<QAbstractButton*>(watched)) {
                MakeGroupStop(option);
            }
            return false;
        }
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (auto* option = qobject_cast<QAbstractButton*>(watched);
                option && reason == Qt::OtherFocusReason) {
                GoToOptionSet(option);
            }
            FollowFocus(watched, reason);
            return false;
        }
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || resending_) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyRelease) {
            lastRelease_ = {key->key(), key->timestamp()};
            // Space presses a button as it goes down (below), so its coming up presses nothing
            // unless the button took the press itself.
            const auto* button = qobject_cast<QAbstractButton*>(watched);
            return IsSpace(key) && button && !button->isDown();
        }
        if (!watched->isWidgetType()) {
            return false;
        }
        if ((IsReturn(key) || IsSpace(key)) && Repeat(key)) {
            // A held key presses once; Space still types blanks into a box, Return new lines.
            return IsReturn(key) ? !TypesLines(watched) : qobject_cast<QAbstractButton*>(watched) != nullptr;
        }
        if (IsTab(key)) {
            return Tab(static_cast<QWidget*>(watched), key);
        }
        if (ScrollsFocusAway(watched, key)) {
            return true;
        }
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool presses = IsSpace(key) ? qobject_cast<QAbstractButton*>(watched) != nullptr
                                          : IsReturn(key) && modifiers == Qt::NoModifier &&
                                                qobject_cast<QPushButton*>(watched) != nullptr;
        // Only the button that has the keys: a key press passed on to a parent is not its own.
        auto* button = static_cast<QAbstractButton*>(watched);
        if (!presses || !button->hasFocus() || !button->isEnabled()) {
            return false;
        }
        button->click();
        return true;
    }

private:
    // The control that takes the focus is scrolled into view, but not one the mouse gave it to (the
    // user sees it, and a window that moved under a held button would lose the click or a drag), nor
    // one that has it back as its window comes to the front (the user may have scrolled away).
    static void FollowFocus(QObject* watched, Qt::FocusReason reason) {
        if (watched->isWidgetType() && reason != Qt::MouseFocusReason &&
            reason != Qt::ActiveWindowFocusReason && QGuiApplication::mouseButtons() == Qt::NoButton) {
            BringIntoView(static_cast<QWidget*>(watched));
        }
    }

    // Tab goes on to the next control, whatever a grid or list would do with it, and never into a
    // control out of sight: for this one key the grid walks no cells and the controls out of sight
    // take no focus, then each gets its own setting back.
    bool Tab(QWidget* control, QKeyEvent* key) {
        if (control != QApplication::focusWidget()) {
            return false;
        }
        auto* view = qobject_cast<QAbstractItemView*>(control);
        const bool walksCells = view && view->tabKeyNavigation();
        QWidget* window = control->window();
        // The window may have set another option since it was shown.
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            if (auto* option = qobject_cast<QAbstractButton*>(w)) {
                MakeGroupStop(option);
            }
        }
        std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> passedOver;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w != control && w->isVisible() && w->isEnabled() &&
                OutOfSight(w)) {
                passedOver.emplace_back(w, w->focusPolicy());
            }
        }
        if (!walksCells && passedOver.empty()) {
            return false;
        }
        if (walksCells) {
            view->setTabKeyNavigation(false);
        }
        for (const auto& [w, policy] : passedOver) {
            w->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy & ~Qt::TabFocus));
        }
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        static_cast<quint16>(key->count()));
        const QPointer<QAbstractItemView> keptView(view);
        resending_ = true;
        QCoreApplication::sendEvent(control, &again);
        resending_ = false;
        if (walksCells && keptView) {
            keptView->setTabKeyNavigation(true);
        }
        for (const auto& [w, policy] : passedOver) {
            if (w) {
                w->setFocusPolicy(policy);
            }
        }
        key->setAccepted(again.isAccepted());
        return true;
    }

    // A held key's repeat, also where the platform did not mark it: the window system sends each
    // repeat as the key coming up and going down at the same moment, and when the two arrive apart
    // the pair passes for a new keystroke.
    bool Repeat(const QKeyEvent* key) const {
        return key->isAutoRepeat() || (key->timestamp() != 0 && key->key() == lastRelease_.key &&
                                       key->timestamp() == lastRelease_.timestamp);
    }

    struct Release {
        int key = 0;
        quint64 timestamp = 0;
    };
    Release lastRelease_;
    bool resending_ = false;
};

} // namespace

void InstallWindowKeys() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application->findChild<QObject*>(QString::fromLatin1(WindowKeys::Name), Qt::FindDirectChildrenOnly)) {
        return; // one filter, however often asked
    }
    new WindowKeys(application); // the application owns it
}

} // namespace brevola
