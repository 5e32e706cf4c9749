#include "WindowHelpers.h"

#include "DateSetting.h"
#include "ScreenFit.h"
#include "ZelkoMain.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace brevola {

namespace {
constexpr int AboveMiddleTwips = 300;
constexpr const char* HeightProperty = "brevolaHeightTwips";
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

void SetFormHeight(QWidget* window, int twips) {
    window->setProperty(HeightProperty, twips);
    window->setFixedHeight(Twips(twips));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->adjustSize();
    }
}

void SetFormSize(QWidget* window, int widthTwips, int heightTwips) {
    window->setFixedWidth(Twips(widthTwips));
    SetFormHeight(window, heightTwips);
}

int FormHeight(const QWidget* window) {
    const QVariant twips = window->property(HeightProperty);
    return twips.isValid() ? twips.toInt() : window->height() * 15;
}

namespace {
QMdiSubWindow* ChildWindowNamed(const QString& objectName) {
    ZelkoMain* main = MainWindow();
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
