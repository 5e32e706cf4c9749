#pragma once
// Fixture of the master-data windows: a fresh database, the program's colours and root objects,
// and short ways to add shifts, departments and employees through the root object.
#include "Admin.h"
#include "AdminState.h"
#include "DatabaseTest.h"
#include "ProgramState.h"
#include "ShellState.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace brevola::test {

class MasterDataTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        SetModeColors();
        ResetFormOpenFlags();
        CreateAdminObjects();
    }
    void TearDown() override {
        ResetProgramObjects();
        ResetFormOpenFlags();
        DatabaseTest::TearDown();
    }
    Admin& admin() { return AdminObject(); }

    void AddShift(const QString& code, int beginHour = 8, int endHour = 17) {
        admin().AddShift(code, QStringLiteral("Shift ") + code, beginHour, 0, endHour, 0);
    }
    void AddDepartment(const QString& code, const QString& name,
                       const QString& shift = QStringLiteral("S1")) {
        admin().AddDepartment(code, shift, name, QStringLiteral("About ") + name);
    }
    // id 0: the next free fingerprint ID.
    void AddEmployee(const QString& code, const QString& department, int status = 0, int id = 0,
                     const QString& shift = QStringLiteral("S1")) {
        admin().AddEmployee(code, id != 0 ? id : nextId_++, shift, QStringLiteral("First") + code, QString(),
                            QStringLiteral("Last"), QStringLiteral("Street 1"), department,
                            QStringLiteral("Clerk"), QStringLiteral("Male"), QStringLiteral("12-05-1970"),
                            QStringLiteral("01-02-2000"), QString(), QStringLiteral("Town"),
                            QStringLiteral("State"), QStringLiteral("Indonesia"), QStringLiteral("12345"),
                            QStringLiteral("555"), QString(), QStringLiteral("0812"), QStringLiteral("a@b.c"),
                            status, QString());
    }

    int nextId_ = 900; // fingerprint IDs are unique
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
