/*
 * Draws a frame widget in three layers: an optional picture at its origin, then the finger image
 * copied by ShowImage into the margin-reduced rectangle (with an optional cross), then the frame
 * border.
 */
#include "PictureBox.h"

#include <QPainter>

#include "Drawing.h"
#include "FeatureTypes.h"

namespace ridgelop {

PictureBox::PictureBox(QWidget* parent, const QString& name, const QMargins& imageMargins)
    : QFrame(parent), imageMargins_(imageMargins) {
    setObjectName(name);
}

void PictureBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    resize(picture.size());
    update();
}

void PictureBox::ShowImage(const std::uint8_t* image, bool cross) {
    image_.assign(image, image + ImageBytes);
    cross_ = cross;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        if (!picture_.isNull())
            painter.drawImage(0, 0, picture_);
        if (!image_.empty()) {
            PaintFingerImage(painter, ImageRect(), image_.data());
            if (cross_)
                PaintCross(painter, ImageRect());
        }
    }
    QFrame::paintEvent(event);
}

} // namespace ridgelop
