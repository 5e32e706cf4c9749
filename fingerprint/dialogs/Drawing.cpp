/*
 * Paints 288 x 320 grey finger images into widgets found by their native window id, and provides
 * painting helpers. DrawRawImage clips the caller's rectangle to the window and maps the visible
 * part back to the matching part of the image. It draws that part into a DrawCanvas, a transparent
 * child widget that keeps its pixels in an image and repaints them over the target. CanvasOf
 * reuses an existing canvas before making a new one. The canvas follows the target's resizes
 * through an event filter. Window lookups succeed only in a widget application and on its thread.
 */
#include "Drawing.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "FeatureTypes.h"

namespace ridgelop {

namespace {

constexpr std::int32_t ErrBadArgument = -5;
constexpr std::int32_t ErrNoMemory = -201;
const char* const CanvasName = "ridgelopCanvas";

// What has been drawn into a widget: a transparent layer over it that keeps the pixels, so
// they stay visible when the widget repaints itself.
class DrawCanvas final : public QWidget {
public:
    // The canvas is a child of the target, so Qt deletes it together with the target. Mouse events
    // pass through it and no background is painted, so the target shows wherever the picture is
    // transparent.
    explicit DrawCanvas(QWidget* target) : QWidget(target), target_(target) {
        setObjectName(QString::fromLatin1(CanvasName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        Fit();
        target->installEventFilter(this);
        show();
    }

    QImage& Picture() { return picture_; }

    // Returning false lets the target still receive every event, the resize included.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == target_ && event->type() == QEvent::Resize)
            Fit();
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
    }

private:
    // The canvas covers the whole target, and the picture is resized to match. Old pixels stay at
    // the top left, so growing adds transparent space and shrinking crops the right and bottom.
    void Fit() {
        setGeometry(target_->rect());
        if (picture_.size() == target_->size())
            return;
        QImage grown(target_->size(), QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        if (!picture_.isNull()) {
            QPainter painter(&grown);
            painter.drawImage(0, 0, picture_);
        }
        picture_ = grown;
    }

    QWidget* target_;
    QImage picture_;
};

DrawCanvas* CanvasOf(QWidget* target) {
    // Only direct children are searched, and the dynamic_cast skips any other widget that carries
    // the same object name. A new canvas is made only when none is found.
    const QList<QWidget*> named =
        target->findChildren<QWidget*>(QString::fromLatin1(CanvasName), Qt::FindDirectChildrenOnly);
    for (QWidget* child : named) {
        if (auto* canvas = dynamic_cast<DrawCanvas*>(child))
            return canvas;
    }
    return new DrawCanvas(target);
}

} // namespace

QWidget* FindWindowWidget(std::int32_t window) {
    // Window 0 never matches, and outside a widget application or its thread no widget is looked
    // up.
    if (window == 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        // internalWinId is 0 for widgets without a native window, so those are skipped. The id is
        // compared as a 32-bit value, and the first widget that matches is returned.
        const WId id = widget->internalWinId();
        if (id != 0 && static_cast<std::int32_t>(id) == window)
            return widget;
    }
    return nullptr;
}

namespace {

// The image as a grey bitmap; null when it cannot be made.
QImage FingerBitmap(const std::uint8_t* image) {
    // `image` must hold 320 rows of 288 bytes (92,160 in all); each row is copied into the
    // bitmap's own scan line.
    QImage bitmap(ImageColumns, ImageRows, QImage::Format_Grayscale8);
    if (bitmap.isNull())
        return bitmap;
    for (int row = 0; row < ImageRows; ++row) {
        std::copy(image + row * ImageColumns, image + (row + 1) * ImageColumns, bitmap.scanLine(row));
    }
    return bitmap;
}

// Draws the part `source` of the bitmap into `target` as it stands, pixel for pixel.
void PaintBitmap(QPainter& painter, const QRectF& target, const QImage& bitmap, const QRectF& source) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Source mode replaces the target's pixels, alpha included, so on the transparent canvas the
    // finger appears opaque rather than blended. Smoothing is off, so scaling repeats pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, bitmap, source);
    painter.restore();
}

} // namespace

bool PaintFingerImage(QPainter& painter, const QRect& target, const std::uint8_t* image) {
    const QImage bitmap = FingerBitmap(image);
    if (bitmap.isNull())
        return false;
    // At exactly 288 x 320 the bitmap is drawn unscaled at the target's corner; any other size
    // stretches it to fill the target.
    if (target.width() == ImageColumns && target.height() == ImageRows) {
        PaintBitmap(painter, QRectF(target.topLeft(), bitmap.size()), bitmap, bitmap.rect());
    } else {
        PaintBitmap(painter, target, bitmap, bitmap.rect());
    }
    return true;
}

void PaintCross(QPainter& painter, const QRect& target) {
    painter.save();
    painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    // For a 288 x 320 target at (0, 0) the lines run through x 144 and y 160, each spanning the
    // full width or height.
    const int middleX = target.left() + target.width() / 2;
    const int middleY = target.top() + target.height() / 2;
    painter.drawLine(middleX, target.top(), middleX, target.top() + target.height());
    painter.drawLine(target.left(), middleY, target.left() + target.width(), middleY);
    painter.restore();
}

std::int32_t DrawRawImage(std::int32_t window, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, const std::uint8_t* image) {
    QWidget* target = FindWindowWidget(window);
    // An empty or inverted rectangle, a null image or an unknown window gives -5 before any canvas
    // is made.
    if (!target || !image || right <= left || bottom <= top)
        return ErrBadArgument;
    DrawCanvas* canvas = CanvasOf(target);
    QImage& picture = canvas->Picture();
    // The rectangle may reach far beyond the window (any 32-bit values): only its part on the
    // canvas is drawn, with the part of the image that falls there. 64-bit arithmetic.
    const std::int64_t width = std::int64_t{right} - left;
    const std::int64_t height = std::int64_t{bottom} - top;
    // For example, with left -100 and right 188 on a canvas 400 pixels wide, shownLeft is 0 and
    // shownRight is 188.
    const std::int64_t shownLeft = std::max<std::int64_t>(left, 0);
    const std::int64_t shownTop = std::max<std::int64_t>(top, 0);
    const std::int64_t shownRight = std::min<std::int64_t>(right, picture.width());
    const std::int64_t shownBottom = std::min<std::int64_t>(bottom, picture.height());
    if (shownRight <= shownLeft || shownBottom <= shownTop)
        return 0; // nothing of it on the window
    const QImage bitmap = FingerBitmap(image);
    if (bitmap.isNull())
        return ErrNoMemory;
    // The clipped values lie between 0 and the picture's size, so they fit an int.
    const QRect shown(static_cast<int>(shownLeft), static_cast<int>(shownTop),
                      static_cast<int>(shownRight - shownLeft), static_cast<int>(shownBottom - shownTop));
    QRectF source;
    // Unscaled, the visible part starts shownLeft - left pixels into the image; in the example
    // above the source is at x 100 with width 188.
    if (width == ImageColumns && height == ImageRows) {
        source = QRectF(static_cast<double>(shownLeft - left), static_cast<double>(shownTop - top),
                        shown.width(), shown.height());
    } else {
        // Scaled, window pixels map back through image size over rectangle size: for left 0, top
        // 0, right 144 and bottom 160 both scales are 2, and the visible 144 x 160 part reads the
        // whole image.
        const double scaleX = static_cast<double>(ImageColumns) / static_cast<double>(width);
        const double scaleY = static_cast<double>(ImageRows) / static_cast<double>(height);
        source = QRectF(static_cast<double>(shownLeft - left) * scaleX,
                        static_cast<double>(shownTop - top) * scaleY, shown.width() * scaleX,
                        shown.height() * scaleY);
    }
    QPainter painter(&picture);
    PaintBitmap(painter, shown, bitmap, source);
    painter.end();
    // The canvas is raised above the target's other children so they do not hide the drawing, and
    // only the changed area is repainted.
    canvas->raise();
    canvas->update(shown);
    return 0;
}

} // namespace ridgelop
