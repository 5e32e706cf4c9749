/*
 * Supplies the program's pictures. The logo is painted at run time onto a transparent square, and
 * the icon gathers that logo at four sizes. The shift and holiday pictures are read from the
 * compiled-in resource set, which is registered again before each load.
 */
#include "ShellPictures.h"

#include <QPainter>
#include <QPainterPath>

// Resources of a static library are registered by hand, outside any namespace.
static void InitShellPictures() {
    Q_INIT_RESOURCE(ShellPictures);
}

namespace brevola {
namespace {

QPixmap Blank(int size) {
    QPixmap pixmap(size, size);
    // The transparent fill keeps the corners outside the round face see-through.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A clock face with a fingerprint arc: the program's mark.
void PaintLogo(QPainter& p, int size) {
    p.setRenderHint(QPainter::Antialiasing);
    // The face is inset by 6% on each side, so at size 32 it spans about 1.9 to 30.1 pixels.
    const QRectF face(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QRadialGradient fill(face.center(), face.width() / 2);
    fill.setColorAt(0, QColor(255, 255, 255));
    fill.setColorAt(1, QColor(190, 225, 190));
    p.setBrush(fill);
    p.setPen(QPen(QColor(20, 90, 40), size * 0.06));
    p.drawEllipse(face);
    p.setPen(QPen(QColor(20, 90, 40, 110), size * 0.035, Qt::SolidLine, Qt::RoundCap));
    for (int ring = 1; ring <= 3; ++ring) {
        const double r = size * (0.1 + 0.08 * ring);
        // Each ring's box is centred 0.2 r below the face centre. Angles are in sixteenths of a
        // degree, so every arc runs from 20° to 160°, over the top.
        QRectF arc(face.center().x() - r, face.center().y() - r * 0.8, 2 * r, 2 * r);
        p.drawArc(arc, 20 * 16, 140 * 16);
    }
    p.setPen(QPen(QColor(10, 50, 20), size * 0.07, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = face.center();
    // One hand points straight up, 0.3 of the size long; the other points right and slightly down.
    p.drawLine(c, QPointF(c.x(), c.y() - size * 0.3));
    p.drawLine(c, QPointF(c.x() + size * 0.22, c.y() + size * 0.05));
    p.setBrush(QColor(10, 50, 20));
    p.drawEllipse(c, size * 0.05, size * 0.05);
}

} // namespace

QPixmap LogoPicture(int size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    PaintLogo(p, size);
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        icon.addPixmap(LogoPicture(size));
    }
    return icon;
}

// The three small pictures are drawings of our own kept as resources.
QPixmap ResourcePicture(const QString& name) {
    InitShellPictures();
    return QPixmap(QStringLiteral(":/shell/") + name);
}

QPixmap ShiftPicture() {
    return ResourcePicture(QStringLiteral("PicShift.png"));
}

QPixmap AddHolidayPicture() {
    return ResourcePicture(QStringLiteral("PicAddHoliday.png"));
}

QPixmap DelHolidayPicture() {
    return ResourcePicture(QStringLiteral("PicDelHoliday.png"));
}

} // namespace brevola
