#pragma once
// A company for the attendance report tests: the clock at Monday 15 March 2004, Saturday and
// Sunday off, shift S1 08:00 to 17:00, department D1 "Sales", the 2004 calendars, employees E1
// and E2 of D1, all held by AdminObject().
#include "AdminFixture.h"
#include "Helpers.h"

#include <QDir>
#include <QFile>

namespace brevola::test {

class AttendanceCompanyTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        CreateAdminObjects();
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
        admin().AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
        admin().AddDepartment(QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("Sales"), QString());
        admin().CreateYearCalendar(2004);
        admin().LoadYearHoliday();
        AddEmployee(admin(), QStringLiteral("E1"));
        AddEmployee(admin(), QStringLiteral("E2"));
        admin().LoadEmployee();
    }
    static Admin& admin() { return AdminObject(); }

    // A second department D2 "Plant" with E3, who has left (status 1, a date of leaving).
    void AddPlantLeaver() {
        admin().AddDepartment(QStringLiteral("D2"), QStringLiteral("S1"), QStringLiteral("Plant"), QString());
        AddEmployee(admin(), QStringLiteral("E3"), QStringLiteral("S1"), 1);
        db().Execute(
            QStringLiteral("UPDATE Employee SET DepartmentCode = 'D2', EmployeeOutDate = '2004-02-01' "
                           "WHERE EmployeeCode = 'E3'"));
        admin().LoadDepartment();
        admin().LoadEmployee();
    }

    // Work statuses by name (ids in the order given; the list sorts them by name).
    void Statuses(const QStringList& names) {
        for (const QString& name : names) {
            db().Execute(QStringLiteral("INSERT INTO StatusWork (StatusName) VALUES (?)"), {name});
        }
        admin().LoadStatusWork();
    }
    static int StatusId(const QString& name) { return admin().StatusWorks().Item(name)->StatusId(); }

    // The delivered report templates, as the build placed them beside the program.
    void CopyTemplates() {
        const QDir bin(QStringLiteral(BREVOLA_TEST_BIN_DIR));
        for (const QString& name : bin.entryList({QStringLiteral("*.Rpt")}, QDir::Files)) {
            QFile::copy(bin.filePath(name), FolderFile(name));
        }
    }
};

} // namespace brevola::test
