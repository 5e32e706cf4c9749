#pragma once
// Fixture of the master-data windows: the records' fixture and short ways to find a window's
// boxes and buttons.
#include "MasterDataRecordsTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace brevola::test {

class MasterDataTest : public MasterDataRecordsTest {
protected:
    template <typename T> static T* Child(QWidget& window, const QString& name) {
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    static QLineEdit* Box(QWidget& window, const QString& name) { return Child<QLineEdit>(window, name); }
    static QPushButton* Button(QWidget& window, const QString& name) {
        return Child<QPushButton>(window, name);
    }
    static void Click(QWidget& window, const QString& name) { Button(window, name)->click(); }
};

} // namespace brevola::test
