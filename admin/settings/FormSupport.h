#pragma once
// Shared look and behaviour of the settings and editor windows: sizes in twips, Windows colour
// values, the mode-colour legend, the free-text box rule and window placement.
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>

class QLineEdit;
class QTableWidget;
class QWidget;

namespace brevola {

// Pixels for a length in twips (15 twips per pixel at 96 dpi).
int Twips(int twips);

// A Windows colour value (0x00BBGGRR) as a QColor.
QColor WindowsColor(std::uint32_t value);

// Paints the widget's background (QPalette::Window) in the colour.
void SetBackground(QWidget* widget, const QColor& color);
QColor Background(const QWidget* widget);

// The mode-colour legend "GridNote": with the add mode it has two entries ("Edit Mode",
// "Add Mode"), without it one ("Edit Mode").
QTableWidget* MakeGridNote(QWidget* parent, bool withAddMode);
void FillGridNote(QTableWidget* grid, bool withAddMode);

// The free-text box rule, run on every change: a text longer than `limit` without its
// surrounding blanks is cut to its first `limit` characters; otherwise a text that holds an
// apostrophe or a double quote is refused (message) and the box emptied.
void ApplyTextLimit(QLineEdit* box, int limit);
void ConnectTextLimit(QLineEdit* box, int limit);

// Centres a window in its parent (the MDI area) or on the screen.
void CenterForm(QWidget* window);

// Sets a window's height in twips; an MDI frame around it follows.
void SetFormHeight(QWidget* window, int twips);

} // namespace brevola
