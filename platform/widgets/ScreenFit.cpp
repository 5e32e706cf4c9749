#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace brevola {
namespace {

// Fits the window again when it is shown, when its frame is known.
class FitOnShow final : public QObject {
public:
    explicit FitOnShow(QWidget* window) : QObject(window) {
        setObjectName(QString::fromLatin1(Name));
        window->installEventFilter(this);
    }
    // Found by its name: without a meta-object of its own, any child would pass for it.
    static constexpr const char* Name = "FitOnShow";
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            FitToScreen(static_cast<QWidget*>(watched));
        }
        return false;
    }
};

} // namespace

QMargins UsualFrame(const QWidget* window) {
    const int border = 8;
    return {border, border + window->style()->pixelMetric(QStyle::PM_TitleBarHeight), border, border};
}

int TitleWidth(const QWidget* window) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Room for the icon and three buttons with a window manager's padding around them.
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 6 * bar;
}

QSize ScreenRoom(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return window->size();
    }
    // The frame (title bar, borders) counts; before the window is shown it is not known yet, so
    // room for a usual one is kept.
    QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    if (frameExtra.isNull()) {
        const QMargins usual = UsualFrame(window);
        frameExtra = QSize(usual.left() + usual.right(), usual.top() + usual.bottom());
    }
    return screen->availableGeometry().size() - frameExtra;
}

void FitToScreen(QWidget* window) {
    if (!window || !window->isWindow()) {
        return;
    }
    if (!window->findChild<QObject*>(QString::fromLatin1(FitOnShow::Name), Qt::FindDirectChildrenOnly)) {
        new FitOnShow(window);
    }
    if (!window->isVisible()) {
        // Fitted as it is shown, if it is still a window of its own then: a window that enters the
        // main window's area first keeps the size that holds its controls, and the area scrolls.
        return;
    }
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize room = ScreenRoom(window);
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        const QSize fitted = size.boundedTo(room);
        // A fixed width or height stays fixed, at the size that fits.
        QSize maximum = window->maximumSize();
        const QSize minimum = window->minimumSize();
        if (minimum.width() == maximum.width()) {
            maximum.setWidth(fitted.width());
        }
        if (minimum.height() == maximum.height()) {
            maximum.setHeight(fitted.height());
        }
        window->setMinimumSize(minimum.boundedTo(fitted));
        window->setMaximumSize(maximum);
        window->resize(fitted);
    }
    QRect frame = window->frameGeometry();
    const int left = std::clamp(frame.x(), area.x(), std::max(area.x(), area.right() + 1 - frame.width()));
    const int top = std::clamp(frame.y(), area.y(), std::max(area.y(), area.bottom() + 1 - frame.height()));
    if (left != frame.x() || top != frame.y()) {
        window->move(left, top);
    }
}

} // namespace brevola
