#pragma once
// Password boxes show "*" for each character, whatever the widget style's own mask.
#include <QLineEdit>

namespace brevola {

inline void MaskWithStars(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

} // namespace brevola
