#include "WindowHelpers.h"

#include "DateSetting.h"
#include "MainWindowHost.h"
#include "ScreenFit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace brevola {

namespace {
constexpr int AboveMiddleTwips = 300;
constexpr int BottomMarginTwips = 60; // below a control that grew a window
constexpr const char* HeightProperty = "brevolaHeightTwips";
constexpr const char* WidthProperty = "brevolaWidthTwips";
} // namespace

QColor WindowsColor(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    // A filled widget paints its own background role: a check box's is Button.
    palette.setColor(widget->backgroundRole(), color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QColor Background(const QWidget* widget) {
    return widget->palette().color(QPalette::Window);
}

namespace {

// Where a window's frame is not known yet (or the platform draws none), a window that comes near
// the edges of the screen keeps room for a usual frame around it: it is placed by its client area,
// and the window manager puts the frame around that.
void KeepRoomForFrame(QWidget* window, const QRect& area) {
    const QMargins usual = UsualFrame(window);
    if (window->geometry().top() - window->frameGeometry().top() >= usual.top()) {
        return; // a frame with its title bar is known
    }
    const QRect room = area.marginsRemoved(usual);
    QRect client = window->geometry();
    if (room.contains(client)) {
        return;
    }
    client.moveLeft(
        std::clamp(client.left(), room.left(), std::max(room.left(), room.right() + 1 - client.width())));
    client.moveTop(
        std::clamp(client.top(), room.top(), std::max(room.top(), room.bottom() + 1 - client.height())));
    window->setGeometry(client);
}

} // namespace

void CenterForm(QWidget* window) {
    if (window->isWindow()) {
        // Never larger than the available screen, whatever the font size made of it.
        FitToScreen(window);
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen) {
            return;
        }
        const QRect area = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        const int left = area.x() + (area.width() - frame.width()) / 2;
        const int top = area.y() + (area.height() - frame.height()) / 2 - Twips(AboveMiddleTwips);
        window->move(std::max(area.x(), left), std::max(area.y(), top));
        KeepRoomForFrame(window, area);
        return;
    }
    QWidget* frame = window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame = sub;
    }
    QWidget* host = frame->parentWidget();
    if (!host) {
        return;
    }
    const QRect area = host->rect();
    frame->move(std::max(0, (area.width() - frame->width()) / 2),
                std::max(0, (area.height() - frame->height()) / 2));
}

namespace {

// What the frame around the window adds to its size (title bar and borders).
QSize FrameExtra(const QWidget* window) {
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget())) {
        if (sub->widget() == window && sub->height() > window->height()) {
            return sub->size() - window->size();
        }
    }
    if (window->isWindow() && window->frameGeometry().height() > window->height()) {
        return window->frameGeometry().size() - window->size();
    }
    // Not framed yet: the frame of a sub-window of the main window (title bar and borders).
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.titleBarFlags = Qt::SubWindow;
    const QStyle* style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    return {2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, &option, window) + border};
}

} // namespace

int FrameHeight(const QWidget* window) {
    return FrameExtra(window).height();
}

namespace {

// The client height for a designed height: the designed one (frame included) less this platform's
// frame, grown where this platform's taller controls need it: every control that begins inside
// the client area is seen whole, and a laid-out window gets its layout's least height.
int ClientHeight(QWidget* window, int twips) {
    const int height = std::max(0, Twips(twips) - FrameHeight(window));
    if (const QLayout* layout = window->layout()) {
        return std::max(height, layout->totalMinimumSize().height());
    }
    int bottom = height;
    for (const QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect place = child->geometry();
        if (!child->isWindow() && place.top() < height && place.left() < window->width() &&
            place.bottom() >= height) {
            bottom = std::max(bottom, place.bottom() + 1 + Twips(BottomMarginTwips));
        }
    }
    return bottom;
}

} // namespace

void CentreOnScreen(QWidget* form) {
    FitToScreen(form);
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect frame = form->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    form->move(frame.topLeft());
}

void SetFormHeight(QWidget* window, int twips) {
    const bool changes = window->property(HeightProperty).isValid() && twips != FormHeight(window);
    window->setProperty(HeightProperty, twips);
    window->setFixedHeight(ClientHeight(window, twips));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->adjustSize();
    }
    if (changes) {
        // A window that grows is centred again so it stays within its area, and one that shrinks
        // so it does not stay raised above the middle.
        CenterForm(window);
    }
}

int FrameWidth(const QWidget* window) {
    return FrameExtra(window).width();
}

void SetFormSize(QWidget* window, int widthTwips, int heightTwips) {
    // The designed width includes the frame; the title bar never cuts the window's title.
    window->setProperty(WidthProperty, widthTwips);
    const int width = std::max(0, Twips(widthTwips) - FrameWidth(window));
    window->setFixedWidth(std::max(width, TitleWidth(window) - FrameWidth(window)));
    SetFormHeight(window, heightTwips);
}

void WidenForm(QWidget* window, int pixels) {
    GrowForm(window, pixels, 0);
}

QSize FormRoom(const QWidget* window) {
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget())) {
        if (const QMdiArea* area = sub->mdiArea()) {
            return area->viewport()->size() - FrameExtra(window);
        }
    }
    if (!window->isWindow()) {
        return window->size();
    }
    // Room for a usual frame, whatever frame the platform shows now.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QMargins usual = UsualFrame(window);
    const QSize withUsualFrame =
        screen ? screen->availableGeometry().marginsRemoved(usual).size() : window->size();
    return ScreenRoom(window).boundedTo(withUsualFrame);
}

void GrowForm(QWidget* window, int widerPixels, int tallerPixels) {
    const QSize room = FormRoom(window);
    const int width = std::max(window->width(), std::min(window->width() + widerPixels, room.width()));
    const int height = std::max(window->height(), std::min(window->height() + tallerPixels, room.height()));
    if (width == window->width() && height == window->height()) {
        return;
    }
    // A fixed width or height stays fixed, at its new size.
    if (window->minimumWidth() == window->maximumWidth()) {
        window->setFixedWidth(width);
    }
    if (window->minimumHeight() == window->maximumHeight()) {
        window->setFixedHeight(height);
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->resize(sub->size() + QSize(width, height) - window->size());
    } else {
        window->resize(width, height);
    }
    CenterForm(window);
}

int DesignedWidth(const QWidget* window) {
    const QVariant twips = window->property(WidthProperty);
    return twips.isValid() ? twips.toInt() : window->width() * 15;
}

int FormHeight(const QWidget* window) {
    const QVariant twips = window->property(HeightProperty);
    return twips.isValid() ? twips.toInt() : window->height() * 15;
}

namespace {
QMdiSubWindow* ChildWindowNamed(const QString& objectName) {
    MainWindowHost* main = MainWindow();
    if (!main) {
        return nullptr;
    }
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == objectName) {
            return sub;
        }
    }
    return nullptr;
}

} // namespace

void CloseWithChildWindow(QMdiSubWindow* sub) {
    auto* dialog = sub ? qobject_cast<QDialog*>(sub->widget()) : nullptr;
    if (!dialog) {
        return;
    }
    // A dialog ends by hiding itself (its own Escape, a Cancel), which would leave its frame in the
    // main window. Other windows keep Escape to themselves: it must not throw away what was typed.
    QObject::connect(dialog, &QDialog::finished, sub, [sub] {
        if (sub->isVisible()) {
            sub->close();
        }
    });
}

bool CloseChildWindow(const QString& objectName) {
    QMdiSubWindow* sub = ChildWindowNamed(objectName);
    if (!sub) {
        return false;
    }
    sub->close();
    return true;
}

bool ActivateChildWindow(const QString& objectName) {
    QMdiSubWindow* sub = ChildWindowNamed(objectName);
    if (!sub) {
        return false;
    }
    sub->widget()->show();
    sub->show();
    MainWindow()->MdiArea()->setActiveSubWindow(sub);
    return true;
}

int BoxColumn(const QWidget* parent, int captionLeftTwips, int designedTwips, const QStringList& captions) {
    constexpr int GapTwips = 90;
    int widest = 0;
    for (const QString& caption : captions) {
        widest = std::max(widest, parent->fontMetrics().horizontalAdvance(caption));
    }
    return std::max(designedTwips, captionLeftTwips + widest * 15 + GapTwips);
}

void KeepLockedTextLegible(QWidget* box) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Base));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x50, 0x50, 0x50));
    box->setPalette(palette);
}

bool OutOfSight(const QWidget* control) {
    QRect place(QPoint(0, 0), control->size());
    for (const QWidget* w = control; !w->isWindow() && !qobject_cast<const QMdiSubWindow*>(w->parentWidget());
         w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            area && area->viewport() == parent) {
            return false;
        }
        place = place.translated(w->pos()) & parent->rect();
        if (place.isEmpty()) {
            return true;
        }
    }
    return false;
}

namespace {

// How far a view from `viewFirst` to `viewLast` must move for the span from `first` to `last` to lie
// in it; a span longer than the view shows its start.
int ShiftToShow(int first, int last, int viewFirst, int viewLast) {
    if (first < viewFirst || last - first > viewLast - viewFirst) {
        return first - viewFirst;
    }
    return last > viewLast ? last - viewLast : 0;
}

// Scrolls the area so that the place (in its viewport's coordinates) comes into view; returns the
// place where it is then. Only areas whose scroll bars count pixels move their contents with them.
QRect ScrollAreaTo(QAbstractScrollArea* area, const QRect& place) {
    if (!qobject_cast<QMdiArea*>(area) && !qobject_cast<QScrollArea*>(area)) {
        return place;
    }
    const QRect view = area->viewport()->rect();
    const auto scroll = [](QScrollBar* bar, int by) {
        const int before = bar->value();
        bar->setValue(before + by);
        return bar->value() - before;
    };
    const int across = scroll(area->horizontalScrollBar(),
                              ShiftToShow(place.left(), place.right(), view.left(), view.right()));
    const int down = scroll(area->verticalScrollBar(),
                            ShiftToShow(place.top(), place.bottom(), view.top(), view.bottom()));
    return place.translated(-across, -down);
}

} // namespace

void BringIntoView(QWidget* control) {
    if (!control->isVisible()) {
        return;
    }
    QRect place(QPoint(0, 0), control->size());
    for (QWidget* w = control; !w->isWindow(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        place.translate(w->pos());
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
            area && area->viewport() == parent) {
            place = ScrollAreaTo(area, place);
        }
        // What the window (or a frame inside it) cuts off is not brought into view.
        place &= parent->rect();
        if (place.isEmpty()) {
            return;
        }
    }
}

namespace {

// The window that holds the control: a window inside the main window, else its top-level window.
const QWidget* FormOf(const QWidget* control) {
    const QWidget* w = control;
    while (!w->isWindow() && !qobject_cast<const QMdiSubWindow*>(w->parentWidget())) {
        w = w->parentWidget();
    }
    return w;
}

} // namespace

void FocusFirstOpenBox(QWidget* after) {
    const QWidget* window = FormOf(after);
    for (QWidget* w = after->nextInFocusChain(); w && w != after; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(window) ||
            !(w->focusPolicy() & Qt::TabFocus) || OutOfSight(w)) {
            continue;
        }
        const auto* line = qobject_cast<const QLineEdit*>(w);
        const auto* lines = qobject_cast<const QPlainTextEdit*>(w);
        if ((line && !line->isReadOnly()) || (lines && !lines->isReadOnly()) || qobject_cast<QComboBox*>(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QLabel* PlaceLabel(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->move(Twips(left), Twips(top));
    if (width > 0) {
        label->setFixedWidth(Twips(width));
    } else {
        label->adjustSize();
    }
    return label;
}

QLineEdit* PlaceTextBox(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(Twips(left), Twips(top), Twips(width),
                     std::max(Twips(height), box->sizeHint().height()));
    return box;
}

QPlainTextEdit* PlaceMultiLineBox(QWidget* parent, const QString& name, int left, int top, int width,
                                  int height) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    box->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return box;
}

QPushButton* PlaceButton(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                         int width, int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return button;
}

namespace {

// Watches one window for its activation; owned by the window.
class ActivationDateCheck : public QObject {
public:
    explicit ActivationDateCheck(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) {
            return false;
        }
        if (event->type() == QEvent::WindowActivate && window_->isWindow()) {
            Check();
        } else if (event->type() == QEvent::Show && !hooked_) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) {
                hooked_ = true;
                connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] { Check(); });
            }
        }
        return false;
    }

private:
    void Check() {
        if (CheckDateSetting()) {
            return;
        }
        QTimer::singleShot(0, window_, [window = window_] {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
                sub->close();
            } else {
                window->close();
            }
        });
    }

    QWidget* window_;
    bool hooked_ = false;
};

} // namespace

void CloseOnInvalidDateSetting(QWidget* window) {
    new ActivationDateCheck(window);
}

} // namespace brevola
