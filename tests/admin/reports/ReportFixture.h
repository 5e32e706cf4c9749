#pragma once
// A small company for the report tests: two shifts, three departments (one whose shift is
// gone), employees with passwords and templates, holidays and clock records in March 2004.
#include "Admin.h"
#include "DatabaseTest.h"
#include "ProgramState.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace brevola::test {

// The text pdftotext reads from a PDF file.
inline QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QStringLiteral("<pdftotext failed>");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

class ReportFixture : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The delivered templates, as the build placed them beside the program.
        const QDir bin(QStringLiteral(BREVOLA_TEST_BIN_DIR));
        for (const QString& name : bin.entryList({QStringLiteral("*.Rpt")}, QDir::Files)) {
            QFile::copy(bin.filePath(name), FolderFile(name));
        }
        Run("INSERT INTO Shift VALUES ('S1', 'Morning', 7, 5, 17, 0), ('S2', 'Night', 22, 0, 6, 30)");
        Run("INSERT INTO Department VALUES ('D1', 'S1', 'Finance', 'Money matters', 0), "
            "('D2', 'S2', 'Plant', 'Machines', 0), ('D3', 'GONE', 'Lost', 'Shift deleted elsewhere', 0)");
        Run("INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, EmployeeFirstName, "
            "EmployeeMiddleName, "
            "EmployeeLastName, DepartmentCode, EmployeeTitle, EmployeeBirthDate, EmployeeHireDate, "
            "EmployeeOutDate, "
            "EmployeeStatus, EmployeePassword, minutiaeF1T1, EmployeePicture) VALUES "
            "('E1', 1, 'S1', 'Ann', 'B', 'Lee', 'D1', 'Clerk', '1970-03-20', '1995-03-01', NULL, 0, 'hashA', "
            "'1;2;3;', X'00'), "
            "('E2', 2, 'S2', 'Bob', NULL, 'Ray', 'D2', 'Operator', '1980-01-02', '2000-06-15', NULL, 0, "
            "'hashB', "
            "'4;5;', NULL), "
            "('E3', 3, 'S1', 'Cy', NULL, 'Moe', 'D1', 'Chief', '1965-12-31', '1990-03-16', '2003-12-31', 1, "
            "NULL, "
            "NULL, NULL), "
            "('E4', 4, 'S1', 'Dee', NULL, 'Orphan', 'XX', 'Temp', '1990-07-07', '2003-07-07', NULL, 0, NULL, "
            "NULL, "
            "NULL)");
        Run("INSERT INTO CalendarHoliday VALUES ('2004-01-01', 5, 'New Year'), ('2004-01-02', 6, ''), "
            "('2004-08-17', 3, 'Independence Day'), ('2003-12-25', 5, 'Christmas'), ('2005-01-01', 7, 'New "
            "Year')");
        Run("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence, Edited, "
            "UserName) "
            "VALUES ('E1', '2004-03-04', '08:00', 0, 'Device', NULL, NULL), "
            "('E1', '2004-03-05', '08:01', 0, 'Device', NULL, NULL), "
            "('E1', '2004-03-05', '12:00', 1, 'NoDevice', '2004-03-06 09:00:00', 'ADMIN'), "
            "('E1', '2004-03-13', '17:02', 0, 'Device', NULL, NULL), "
            "('E1', '2004-03-14', '08:03', 0, 'Device', NULL, NULL), "
            "('E2', '2004-03-10', '22:00', 0, 'Device', NULL, NULL), "
            "('E2', '2004-03-10', '23:00', 4, 'Device', NULL, NULL), "
            "('E4', '2004-03-10', '07:00', 0, 'Device', NULL, NULL), "
            "('E3', '2004-03-11', '07:30', 3, 'Device', NULL, NULL)");
        // Key 4 has no row of its own: its records are not listed.
        Run("DELETE FROM FunctionKey WHERE FunctionKey = 4");
    }
    void Run(const char* sql) { db().Execute(QString::fromUtf8(sql)); }
};

// The same company loaded into the program's root objects, as the report windows read it.
class ReportWindowFixture : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        CreateAdminObjects();
        Admin& admin = AdminObject();
        admin.LoadShift();
        admin.LoadDepartment();
        admin.LoadEmployee();
        admin.LoadYearHoliday();
    }
    void TearDown() override {
        ResetProgramObjects();
        ReportFixture::TearDown();
    }
};

} // namespace brevola::test
