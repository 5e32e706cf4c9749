/*
 * Draws the dialogs' three fixed pictures in code, each on a white RGB32 image of its stated size.
 * The banner is a horizontal blue fade with translucent white ellipses centred near its left edge.
 * The reader is a dark rounded body with a darker window. The live background is a vertical fade
 * with a thin white frame.
 */
#include "DialogArt.h"

#include <QLinearGradient>
#include <QPainter>

namespace ridgelop {

namespace {

QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

QImage EnrollmentBanner() {
    QImage image = Blank(413, 65);
    QPainter painter(&image);
    QLinearGradient fade(0, 0, 413, 0);
    fade.setColorAt(0, QColor(24, 62, 140));
    fade.setColorAt(1, QColor(196, 214, 240));
    painter.fillRect(image.rect(), fade);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
    // Radii run from 8 to 112 in steps of 8, and each ellipse is a third taller than it is wide (8
    // by 10 up to 112 by 149), so most of them overrun the 65-pixel height.
    for (int r = 8; r < 120; r += 8)
        painter.drawEllipse(QPoint(40, 32), r, r + r / 3);
    return image;
}

QImage ReaderPicture() {
    QImage image = Blank(79, 114);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(70, 78, 92));
    painter.setPen(Qt::NoPen);
    // The body leaves a 1-pixel white margin on every side of the 79 x 114 image.
    painter.drawRoundedRect(QRectF(1, 1, 77, 112), 10, 10);
    painter.setBrush(QColor(30, 34, 40));
    painter.drawRect(QRectF(4, 13, 71, 97));
    return image;
}

QImage LiveBackground() {
    QImage image = Blank(150, 218);
    QPainter painter(&image);
    QLinearGradient fade(0, 0, 0, 218);
    fade.setColorAt(0, QColor(32, 72, 150));
    fade.setColorAt(1, QColor(180, 200, 232));
    painter.fillRect(image.rect(), fade);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(QRect(20, 46, 109, 151));
    return image;
}

} // namespace ridgelop
