#include "ShellLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brevola::shell {

void CentreOnScreen(QWidget* form) {
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect frame = form->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    form->move(frame.topLeft());
}

void PaintBackground(QWidget* form, const QColor& color) {
    form->setAutoFillBackground(true);
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, color);
    form->setPalette(pal);
}

} // namespace brevola::shell
