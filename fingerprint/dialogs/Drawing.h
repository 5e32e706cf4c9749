#pragma once
// Drawing a finger image: into a widget named by its native window id, or with a painter.
#include <cstdint>

class QPainter;
class QRect;
class QWidget;

namespace ridgelop {

// The widget of this process whose native window id, cut to 32 bits, is `window`; null when
// there is none, no QApplication, or the caller is not on the application's thread.
QWidget* FindWindowWidget(std::int32_t window);

// Draws the 288 x 320 grey image into the rectangle from (left, top) to (right, bottom) of
// the window: 0, -5 (not a window, null image, empty rectangle) or -201.
std::int32_t DrawRawImage(std::int32_t window, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, const std::uint8_t* image);

// Paints the image into `target`: unscaled at its top-left corner when it has the image's
// size, else stretched over it. False when the bitmap cannot be made.
bool PaintFingerImage(QPainter& painter, const QRect& target, const std::uint8_t* image);

// The dotted blue cross over `target`: middle of top to middle of bottom, middle of left to
// middle of right.
void PaintCross(QPainter& painter, const QRect& target);

} // namespace ridgelop
