#pragma once
// Answers an open Qt file dialog as a user would: types the path into the file name box and
// accepts (selectFile() leaves a focused box alone).
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace brevola::test {

inline void Choose(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept()
}

} // namespace brevola::test
