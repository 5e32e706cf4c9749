/*
 * Provides a checkable button that draws a picture above a wrapped caption, and a plain picture
 * widget; both can act as drag sources. A drag carries the source's object name under a private
 * MIME type. DraggedControl accepts it only from another widget of the same window, and a
 * PictureButton with a drop handler passes that source widget to the handler. Layout divides the
 * button between picture and caption and serves both painting and ShownCaption, so the two always
 * agree.
 */
#include "PictureButton.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace brevola {
namespace {

const QString ControlMime = QStringLiteral("application/x-brevola-control");

// A caption on at most maxLines lines of at most `width` pixels: whole on one line when it fits,
// else wrapped at blanks; the words that find no line join the last one, and a line still too
// wide ends in an ellipsis.
QStringList WrapCaption(const QString& caption, const QFontMetrics& metrics, int width, int maxLines) {
    if (metrics.horizontalAdvance(caption) <= width) {
        return {caption};
    }
    QStringList lines;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() &&
            metrics.horizontalAdvance(lines.back() + QLatin1Char(' ') + word) <= width) {
            lines.back() += QLatin1Char(' ') + word;
        } else {
            lines.push_back(word);
        }
    }
    // A maxLines of zero or less still keeps one line.
    const int kept = std::max(1, maxLines);
    // Surplus lines are folded into the last kept line, which the elision below then cuts: with
    // three lines and maxLines 2, line one stays and lines two and three are joined.
    while (lines.size() > kept) {
        const QString last = lines.takeLast();
        lines.back() += QLatin1Char(' ') + last;
    }
    for (QString& line : lines) {
        line = metrics.elidedText(line, Qt::ElideRight, width);
    }
    return lines;
}

} // namespace

void StartControlDrag(QWidget* source, const QPixmap& icon) {
    auto* drag = new QDrag(source);
    auto* mime = new QMimeData;
    // The payload is the source's object name; the receiving side uses only the drag's source
    // object.
    mime->setData(ControlMime, source->objectName().toUtf8());
    drag->setMimeData(mime);
    if (!icon.isNull()) {
        drag->setPixmap(icon);
        // The icon's centre sits under the pointer.
        drag->setHotSpot(QPoint(icon.width() / 2, icon.height() / 2));
    }
    // exec runs until the drag is dropped or cancelled, and prefers a move.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

QWidget* DraggedControl(const QWidget* target, const QMimeData* mime, QObject* source) {
    auto* widget = qobject_cast<QWidget*>(source);
    // A drag is refused when it lacks the private format, comes from something that is not a
    // widget, comes from this widget itself or comes from a widget of another window.
    if (!mime || !mime->hasFormat(ControlMime) || !widget || widget == target) {
        return nullptr;
    }
    return widget->window() == target->window() ? widget : nullptr;
}

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    // Being checkable lets the checked state select the pressed picture and the sunken look;
    // tab-only focus means a click does not take focus.
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureButton::SetPressedPicture(const QPixmap& picture) {
    pressedPicture_ = picture;
    update();
}

void PictureButton::SetDisabledPicture(const QPixmap& picture) {
    disabledPicture_ = picture;
    update();
}

void PictureButton::ClearPictures() {
    picture_ = QPixmap();
    pressedPicture_ = QPixmap();
    disabledPicture_ = QPixmap();
    update();
}

QPixmap PictureButton::ShownPicture() const {
    // Disabled takes precedence over checked, and each falls back to the normal picture when its
    // own picture is unset.
    if (!isEnabled() && !disabledPicture_.isNull()) {
        return disabledPicture_;
    }
    if (isChecked() && !pressedPicture_.isNull()) {
        return pressedPicture_;
    }
    return picture_;
}

void PictureButton::SetCaptionColor(const QColor& color) {
    captionColor_ = color;
    update();
}

void PictureButton::SetBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

void PictureButton::ResetCaptionColor() {
    captionColor_.reset();
    update();
}

QColor PictureButton::CaptionColor() const {
    // When no colour has been set, the palette's button text colour is used.
    return captionColor_ ? *captionColor_ : palette().color(QPalette::ButtonText);
}

void PictureButton::SetDragIcon(const QPixmap& icon) {
    dragIcon_ = icon;
}

void PictureButton::SetDropHandler(DropHandler handler) {
    dropHandler_ = std::move(handler);
    // Drops are accepted only while a handler is set; an empty handler turns them off.
    setAcceptDrops(static_cast<bool>(dropHandler_));
}

QSize PictureButton::sizeHint() const {
    return QSize(41, 33);
}

PictureButton::Face PictureButton::Layout() const {
    // The inner area is 3 pixels in from each side and 2 in from the top and bottom.
    const QRect inner = rect().adjusted(3, 2, -3, -2);
    Face face;
    face.pictureRoom = inner;
    if (text().isEmpty()) {
        return face;
    }
    const QFontMetrics metrics = fontMetrics();
    const bool picture = !ShownPicture().isNull();
    // Beside a picture the caption may take half of the height for its lines.
    const int captionHeight = picture ? inner.height() - inner.height() / 2 : inner.height();
    // For the 41 × 33 size hint the inner area is 35 × 29; with a picture the caption gets 29 - 14
    // = 15 pixels, which allows one line for a font 13 pixels high.
    face.lines = WrapCaption(text(), metrics, inner.width(), captionHeight / metrics.height());
    if (!picture) {
        face.captionRoom = inner;
        return face;
    }
    // One line keeps the picture's two thirds of the height; more lines take what they need.
    const int linesHeight = face.lines.size() == 1 ? inner.height() - inner.height() * 2 / 3
                                                   : static_cast<int>(face.lines.size()) * metrics.height();
    // With 29 inner pixels, one line takes 29 - 19 = 10 pixels and leaves 19 for the picture; the
    // caption room is the last 10 rows of the inner area.
    face.pictureRoom.setHeight(inner.height() - linesHeight);
    face.captionRoom = QRect(inner.left(), inner.bottom() + 1 - linesHeight, inner.width(), linesHeight);
    return face;
}

QStringList PictureButton::ShownCaption() const {
    return Layout().lines;
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // A checked button stays sunken like a pressed one.
    option.state |= (isChecked() || isDown()) ? QStyle::State_Sunken : QStyle::State_Raised;
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    if (backColor_) {
        // The background colour covers the bevel inside a one-pixel border.
        p.fillRect(rect().adjusted(1, 1, -1, -1), *backColor_);
    }

    const Face face = Layout();
    const QPixmap shown = ShownPicture();
    QRect textRect = face.captionRoom;
    if (!shown.isNull()) {
        const QSize room = face.pictureRoom.size();
        QSize size = shown.size();
        // Pictures are only scaled down, keeping their aspect ratio, and never enlarged.
        if (size.width() > room.width() || size.height() > room.height()) {
            size = size.scaled(room, Qt::KeepAspectRatio);
        }
        // The picture is centred across and aligned to the top of its room; when checked it moves
        // one pixel right and down.
        const QPoint offset = isChecked() ? QPoint(1, 1) : QPoint(0, 0);
        const QRect target(face.pictureRoom.left() + (room.width() - size.width()) / 2 + offset.x(),
                           face.pictureRoom.top() + offset.y(), size.width(), size.height());
        p.drawPixmap(target, shown);
        // A single line stands just below a picture smaller than its room.
        if (face.lines.size() == 1) {
            textRect.setTop(std::min(textRect.top(), target.bottom() + 1));
        }
    }
    if (!face.lines.isEmpty()) {
        p.setPen(isEnabled() ? CaptionColor() : palette().color(QPalette::Disabled, QPalette::ButtonText));
        p.drawText(textRect, Qt::AlignCenter, face.lines.join(QLatin1Char('\n')));
    }
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    // A draggable button starts a drag on a left press instead of pressing, so the mouse never
    // toggles it.
    if (draggable_ && event->button() == Qt::LeftButton && isEnabled()) {
        StartControlDrag(this, dragIcon_);
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void PictureButton::dragEnterEvent(QDragEnterEvent* event) {
    if (dropHandler_ && DraggedControl(this, event->mimeData(), event->source())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PictureButton::dragMoveEvent(QDragMoveEvent* event) {
    if (dropHandler_ && DraggedControl(this, event->mimeData(), event->source())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PictureButton::dropEvent(QDropEvent* event) {
    QWidget* source = DraggedControl(this, event->mimeData(), event->source());
    if (!dropHandler_ || !source) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The handler receives the dragged widget, not the MIME data.
    dropHandler_(source);
}

DragImage::DragImage(QWidget* parent) : QWidget(parent) {}

void DragImage::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void DragImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter p(this);
    // Unlike PictureButton, this scales the picture up as well as down to fit, then centres it
    // both ways.
    const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), picture_);
}

void DragImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        StartControlDrag(this, picture_);
    }
    // Every mouse press is accepted so it is not passed on to the parent; only the left button
    // starts a drag.
    event->accept();
}

} // namespace brevola
