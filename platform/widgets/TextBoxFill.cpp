/*
 * Sets a line edit's text, then shows the text's start.
 */
#include "TextBoxFill.h"

#include <QLineEdit>

namespace brevola {

void FillTextBox(QLineEdit* box, const QString& text) {
    box->setText(text);
    box->setCursorPosition(0);
}

} // namespace brevola
