#pragma once
// Small layout helpers of the shell's own windows.
#include <QColor>

class QWidget;

namespace brevola::shell {

// The light green of the login and About windows (Windows colour value 12648384).
inline const QColor LightGreen{192, 255, 192};

// Pixels for a length in twips (15 twips per pixel at 96 dpi).
constexpr int Twips(int twips) {
    return twips / 15;
}

void CentreOnScreen(QWidget* form);
void PaintBackground(QWidget* form, const QColor& color);

} // namespace brevola::shell
