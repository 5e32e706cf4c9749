#pragma once
// Keeps windows on the screen whatever the desktop's font size makes of them.

class QWidget;

namespace brevola {

// A top-level window larger than the available area of its screen is made as large as that area
// (its minimum and fixed sizes lowered where they must) and moved inside it. Call it after the
// window's size is set and before it is placed.
void FitToScreen(QWidget* window);

} // namespace brevola
