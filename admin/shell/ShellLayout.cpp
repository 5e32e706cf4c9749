/*
 * Converts Windows colour values to QColor, sets and reads widget backgrounds through the
 * palette's Window role, and centres a window on its screen after fitting it there.
 */
#include "ShellLayout.h"

#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brevola {

QColor WindowsColor(std::uint32_t value) {
    // The low byte is red, so 12648384 (0xC0FFC0) gives red 192, green 255 and blue 192.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without auto-fill, the palette colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

QColor Background(const QWidget* widget) {
    return widget->palette().color(QPalette::Window);
}

namespace shell {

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

} // namespace shell
} // namespace brevola
