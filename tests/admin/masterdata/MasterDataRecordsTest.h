#pragma once
// Fixture of the master-data rules and windows: a fresh database, the program's colours and root
// objects, and short ways to add shifts, departments and employees through the root object. No
// widgets: the rules' tests link none.
#include "Admin.h"
#include "AdminState.h"
#include "DatabaseTest.h"
#include "ProgramState.h"

#include <QDate>

namespace brevola::test {

class MasterDataRecordsTest : public DatabaseTest {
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
        admin().AddEmployee({.employeeCode = code,
                             .employeeId = id != 0 ? id : nextId_++,
                             .shiftCode = shift,
                             .firstName = QStringLiteral("First") + code,
                             .lastName = QStringLiteral("Last"),
                             .address = QStringLiteral("Street 1"),
                             .departmentCode = department,
                             .title = QStringLiteral("Clerk"),
                             .gender = QStringLiteral("Male"),
                             .birthDate = QDate(1970, 5, 12),
                             .hireDate = QDate(2000, 2, 1),
                             .city = QStringLiteral("Town"),
                             .state = QStringLiteral("State"),
                             .country = QStringLiteral("Indonesia"),
                             .postalCode = QStringLiteral("12345"),
                             .homePhone = QStringLiteral("555"),
                             .handPhone = QStringLiteral("0812"),
                             .email = QStringLiteral("a@b.c"),
                             .status = status});
    }

    int nextId_ = 900; // fingerprint IDs are unique
};

} // namespace brevola::test
