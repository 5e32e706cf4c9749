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

// Controls placed by position (no layout) that cross the right or bottom edge of a window made
// smaller end inside it, with the margin the window keeps at its left (top), as far as they can
// shrink: a grid scrolls what it no longer shows, a button keeps its caption.
void KeepControlsInside(QWidget* window) {
    if (window->layout()) {
        return;
    }
    const QList<QWidget*> children = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QPoint margin(window->width(), window->height());
    for (const QWidget* child : children) {
        if (!child->isWindow()) {
            margin = QPoint(std::min(margin.x(), std::max(0, child->x())), std::min(margin.y(), std::max(0, child->y())));
        }
    }
    const int right = window->width() - margin.x();
    const int bottom = window->height() - margin.y();
    for (QWidget* child : children) {
        const QRect place = child->geometry();
        if (child->isWindow()) {
            continue;
        }
        QSize size = place.size();
        if (place.left() < right && place.right() >= right) {
            size.setWidth(std::max(right - place.left(), child->minimumSizeHint().width()));
        }
        if (place.top() < bottom && place.bottom() >= bottom) {
            size.setHeight(std::max(bottom - place.top(), child->minimumSizeHint().height()));
        }
        if (size != place.size()) {
            child->resize(size.boundedTo(place.size()));
        }
    }
}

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
        KeepControlsInside(window);
    }
    QRect frame = window->frameGeometry();
    const int left = std::clamp(frame.x(), area.x(), std::max(area.x(), area.right() + 1 - frame.width()));
    const int top = std::clamp(frame.y(), area.y(), std::max(area.y(), area.bottom() + 1 - frame.height()));
    if (left != frame.x() || top != frame.y()) {
        window->move(left, top);
    }
}

} // namespace brevola
