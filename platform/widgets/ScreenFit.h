#pragma once
// Keeps windows on the screen whatever the desktop's font size makes of them.

#include <QMargins>
#include <QSize>

class QWidget;

namespace brevola {

// A top-level window larger than the available area of its screen is made as large as that area
// (its minimum and fixed sizes lowered where they must) and moved inside it, when it is shown (and
// at once where it is shown already). A window put inside another one before it is shown is left as
// it is. Call it after the window's size is set and before it is placed.
void FitToScreen(QWidget* window);
// The frame a usual window manager puts around a top-level window (title bar and borders).
QMargins UsualFrame(const QWidget* window);
// Pixels a window manager's title bar needs for the window's whole title (bold) beside its icon
// and three buttons: the least outer width of a window whose title is never cut.
int TitleWidth(const QWidget* window);
// The largest size a top-level window may take on its screen: the available area less the
// window's frame (a usual one while the window is not shown yet).
QSize ScreenRoom(const QWidget* window);

} // namespace brevola
