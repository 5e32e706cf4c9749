#pragma once
// Placement, sizes and colours shared by the administration program's windows.
//
//   CenterForm(this)              when a window loads (after its size is set)
//   SetFormHeight(this, twips)    a window that changes its height (an MDI frame follows)
//   MessageTitle                  the title of the program's own information messages
#include "ShellLayout.h"

#include <QColor>
#include <QString>

class QWidget;

namespace brevola {

// "Zelko Time Attendace": the title of the information and warning messages of the editors.
inline const QString MessageTitle = QStringLiteral("Zelko Time Attendace");

// Backgrounds of the window kinds (Windows colour values).
inline constexpr std::uint32_t PickListBackColor = 12648384; // light green
inline constexpr std::uint32_t ReportBackColor = 14737632;   // light grey

// A top-level window: centred on its screen, 300 twips above the middle (never above the top).
// A window inside the main window: centred in the main window's area.
void CenterForm(QWidget* window);

// Sets a window's height (and width) in twips; an MDI frame around it follows.
void SetFormHeight(QWidget* window, int twips);
void SetFormSize(QWidget* window, int widthTwips, int heightTwips);
// The window's height in twips, as SetFormHeight set it.
int FormHeight(const QWidget* window);

} // namespace brevola
