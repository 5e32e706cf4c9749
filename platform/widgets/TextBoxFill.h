#pragma once
// Filling a one-line text box from code. QLineEdit::setText leaves the cursor, and so the view,
// at the end of the text: a text wider than its box would show its end. A filled box shows the
// start of its text, as a user reads it.
//
//   FillTextBox(txtShiftName_, shift->ShiftName());
#include <QString>

class QLineEdit;

namespace brevola {

void FillTextBox(QLineEdit* box, const QString& text);

} // namespace brevola
