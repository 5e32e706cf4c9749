#pragma once
// Shared look and behaviour of the settings and editor windows: the mode-colour legend, the
// free-text box rule and window placement (sizes and colours: ShellLayout.h).
#include "ShellLayout.h"

#include <QString>

class QLineEdit;
class QTableWidget;
class QWidget;

namespace brevola {

// The mode-colour legend "GridNote": with the add mode it has two entries ("Edit Mode",
// "Add Mode"), without it one ("Edit Mode").
QTableWidget* MakeGridNote(QWidget* parent, bool withAddMode);
void FillGridNote(QTableWidget* grid, bool withAddMode);

// The free-text box rule, run on every change: a text longer than `limit` without its
// surrounding blanks is cut to its first `limit` characters; otherwise a text that holds an
// apostrophe or a double quote is refused (message) and the box emptied.
void ApplyTextLimit(QLineEdit* box, int limit);
void ConnectTextLimit(QLineEdit* box, int limit);

// Centres a child window in the main window's area, a top-level window on the screen.
void CenterForm(QWidget* window);

// Sets a window's height in twips; an MDI frame around it follows.
void SetFormHeight(QWidget* window, int twips);

} // namespace brevola
