#pragma once
// Placement, sizes and colours shared by the administration program's windows.
//
//   CenterForm(this)              when a window loads (after its size is set)
//   SetFormHeight(this, twips)    a window that changes its height (an MDI frame follows)
//   PlaceLabel / PlaceTextBox / PlaceMultiLineBox / PlaceButton   controls at their designed place in twips
#include "ScreenFit.h" // TitleWidth

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace brevola {

// Pixels for a length in twips (15 twips per pixel at 96 dpi), rounded.
constexpr int Twips(int twips) {
    return (twips + 7) / 15;
}

// A Windows colour value (0x00BBGGRR) as a QColor.
QColor WindowsColor(std::uint32_t value);

// Paints the widget's background (QPalette::Window and the widget's background role) in the colour.
void SetBackground(QWidget* widget, const QColor& color);
QColor Background(const QWidget* widget);

// Backgrounds of the window kinds (Windows colour values).
inline constexpr std::uint32_t PickListBackColor = 12648384; // light green
inline constexpr std::uint32_t ReportBackColor = 14737632;   // light grey
// The light green of the login and About windows (Windows colour value 12648384).
inline const QColor LightGreen{192, 255, 192};

// A top-level window: made no larger than the available screen (FitToScreen), then centred on
// its screen, 300 twips above the middle (never above the top).
// A window inside the main window: centred in the main window's area.
void CenterForm(QWidget* window);
// A top-level window made no larger than the available screen and centred on it.
void CentreOnScreen(QWidget* form);

// Sets a window's height (and width) in twips, its frame included; an MDI frame around it follows.
// A window whose height changes is centred again.
void SetFormHeight(QWidget* window, int twips);
void SetFormSize(QWidget* window, int widthTwips, int heightTwips);
// Widens a window by the pixels, no wider than its area, and centres it again.
void WidenForm(QWidget* window, int pixels);
// The largest size a window may take: a top-level window's on its screen, a window inside the main
// window's in the main window's area (frames left out).
QSize FormRoom(const QWidget* window);
// Makes a window wider and taller by the pixels, as far as FormRoom allows, and centres it again.
void GrowForm(QWidget* window, int widerPixels, int tallerPixels);
// The window's designed height (width) in twips, as SetFormHeight (SetFormSize) set it.
int FormHeight(const QWidget* window);
int DesignedWidth(const QWidget* window);
// Pixels that the window's frame (title bar and borders) adds to its height.
int FrameHeight(const QWidget* window);

// Ties a window shown inside the main window to its sub-window, so that no empty frame stays
// behind: a dialog that ends by itself (its own Escape, a Cancel) closes the sub-window as its
// close box does. Escape closes no other window.
void CloseWithChildWindow(QMdiSubWindow* sub);

// The sub-window of the main window that holds a window of that name: closed (the window
// unloads) or brought to the front. False when no such window is open.
bool CloseChildWindow(const QString& objectName);
bool ActivateChildWindow(const QString& objectName);

// Checks the date setting whenever the window (or the MDI frame around it) is activated and
// closes the window when the setting is not month-first.
void CloseOnInvalidDateSetting(QWidget* window);

// Where the boxes beside a column of captions begin, in twips: at their designed place, or further
// right where this platform's font makes a caption wider than the room before it.
int BoxColumn(const QWidget* parent, int captionLeftTwips, int designedTwips, const QStringList& captions);

// A text box that is locked (disabled) keeps dark grey text on its white background, legible on
// every window colour.
void KeepLockedTextLegible(QWidget* box);

// Gives the focus to the first box after `after`, in the window's tab order, that the user can type
// into or choose in (enabled, shown, in sight, not read-only): where a record chosen from a
// pick-list lets typing begin once its key box is locked. Nothing happens when there is none.
void FocusFirstOpenBox(QWidget* after);

// No part of the control lies in the visible part of its window: a window made shorter or narrower
// leaves the controls beyond its edge where they were. A control inside a scroll area counts as in
// sight (the area brings it into view when it takes the focus, BringIntoView), and so does one that
// only the main window's area cuts off.
bool OutOfSight(const QWidget* control);

// Scrolls every area around the control (the main window's area of windows, a scroll area) so that
// the part of it that its window shows is wholly in view, or as much of it as the area can show,
// from its top left; what its own window cuts off stays out of sight.
void BringIntoView(QWidget* control);

// Controls placed at a position and size in twips (a height of 0 keeps the control's own).
QLabel* PlaceLabel(QWidget* parent, const QString& text, int left, int top, int width = 0);
QLineEdit* PlaceTextBox(QWidget* parent, const QString& name, int left, int top, int width, int height = 285);
// A box of several lines: Return types a new line in it, Tab goes on to the next control as it does
// from every other box (a tab character could not be typed into a one-line box either).
QPlainTextEdit* PlaceMultiLineBox(QWidget* parent, const QString& name, int left, int top, int width,
                                  int height);
QPushButton* PlaceButton(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                         int width, int height);

} // namespace brevola
