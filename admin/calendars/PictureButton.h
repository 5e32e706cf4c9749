#pragma once
// The check box drawn as a picture button that the calendar and status windows use for day
// cells, palette entries and status buttons: a caption and a picture, drawn pressed while its
// value is 1, with its own pressed and disabled pictures. It can be dragged (it then carries
// itself, shown by its drag icon) and can take a drop of another control of its window.
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <optional>

class QMimeData;

namespace brevola {

// Starts a drag of `source` with `icon` as the drag picture; a drop target of the same window
// receives `source` itself. Returns when the drag ends.
void StartControlDrag(QWidget* source, const QPixmap& icon);
// The control a drag of StartControlDrag carries when it comes from `target`'s window, else nullptr.
QWidget* DraggedControl(const QWidget* target, const QMimeData* mime, QObject* source);

class PictureButton : public QAbstractButton {
    Q_OBJECT
    // The caption's lines as drawn at the button's present size.
    Q_PROPERTY(QStringList shownCaption READ ShownCaption)
public:
    explicit PictureButton(QWidget* parent = nullptr);

    // 0 or 1 (drawn pressed).
    int Value() const { return isChecked() ? 1 : 0; }
    void SetValue(int value) { setChecked(value != 0); }

    void SetPicture(const QPixmap& picture);
    QPixmap Picture() const { return picture_; }
    void SetPressedPicture(const QPixmap& picture);
    QPixmap PressedPicture() const { return pressedPicture_; }
    void SetDisabledPicture(const QPixmap& picture);
    QPixmap DisabledPicture() const { return disabledPicture_; }
    // Removes all three pictures.
    void ClearPictures();
    // The picture drawn in the button's present state (none: a null pixmap).
    QPixmap ShownPicture() const;

    // Background inside the bevel; none (the style's own) until one is set.
    void SetBackColor(const QColor& color);
    QColor BackColor() const { return backColor_.value_or(QColor()); }

    // Caption colour; the system's button-text colour until one is set.
    void SetCaptionColor(const QColor& color);
    void ResetCaptionColor();
    QColor CaptionColor() const;

    // A draggable button starts a drag as soon as the mouse is pressed on it (it then takes no
    // click), whether or not it has a drag icon.
    void SetDraggable(bool draggable) { draggable_ = draggable; }
    bool Draggable() const { return draggable_; }
    // The picture the drag shows; none: the platform's drag cursor alone.
    void SetDragIcon(const QPixmap& icon);
    QPixmap DragIcon() const { return dragIcon_; }

    // A button with a drop handler takes drops of other controls of its window.
    using DropHandler = std::function<void(QWidget* source)>;
    void SetDropHandler(DropHandler handler);

    // The caption as the button draws it: one line when it fits, else wrapped at blanks onto the
    // lines the button has room for, a line still too wide cut with an ellipsis. Never wider than
    // the room inside the bevel.
    QStringList ShownCaption() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Where the picture and the caption's lines go inside the bevel.
    struct Face {
        QRect pictureRoom;
        QRect captionRoom;
        QStringList lines;
    };
    Face Layout() const;

    QPixmap picture_;
    QPixmap pressedPicture_;
    QPixmap disabledPicture_;
    QPixmap dragIcon_;
    bool draggable_ = false;
    std::optional<QColor> captionColor_;
    std::optional<QColor> backColor_;
    DropHandler dropHandler_;
};

// An image that starts a drag of itself, with its own picture as drag icon, when pressed.
class DragImage : public QWidget {
    Q_OBJECT
public:
    explicit DragImage(QWidget* parent = nullptr);
    void SetPicture(const QPixmap& picture);
    QPixmap Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace brevola
