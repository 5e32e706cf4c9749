#pragma once
// Layout helpers of the program's windows: sizes in twips, Windows colour values, backgrounds
// and placement.
#include <QColor>
#include <cstdint>

class QWidget;

namespace brevola {

// Pixels for a length in twips (15 twips per pixel at 96 dpi), rounded.
constexpr int Twips(int twips) {
    return (twips + 7) / 15;
}

// A Windows colour value (0x00BBGGRR) as a QColor.
QColor WindowsColor(std::uint32_t value);

// Paints the widget's background (QPalette::Window) in the colour.
void SetBackground(QWidget* widget, const QColor& color);
QColor Background(const QWidget* widget);

namespace shell {

// The light green of the login and About windows (Windows colour value 12648384).
inline const QColor LightGreen{192, 255, 192};

// Centres a top-level window on its screen.
void CentreOnScreen(QWidget* form);

} // namespace shell
} // namespace brevola
