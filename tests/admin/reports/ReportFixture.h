/*
 * Gives the report tests a seeded database and helpers for reading what the reports produce.
 * ReportFixture builds on DatabaseTest. Its SetUp runs the base SetUp first, then copies the *.Rpt
 * templates into the test's folder and inserts shifts, departments, employees, holidays and clock
 * records through Run and EmployeeRow. ReportWindowFixture adds a second stage: it creates the
 * program's root objects and has Admin load those rows, and it resets those objects before the
 * base TearDown. PdfText and ItemsOf turn a written PDF or a laid-out page into text that tests
 * can compare.
 */
#pragma once
// A small company for the report tests: two shifts, three departments (one whose shift is
// gone), employees with passwords and templates, holidays and clock records in March 2004.
#include "Admin.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "ProgramState.h"
#include "Report.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace brevola::test {

// The text pdftotext reads from a PDF file.
inline QString PdfText(const QString& path) {
    // Runs pdftotext with "-layout", which keeps each printed line on one line of text, and "-",
    // which sends the text to standard output instead of a file.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // waitForFinished(-1) waits with no timeout. If the tool cannot start or exits non-zero, a
    // marker string is returned instead of an error, so a test's contains() or equality check
    // fails and prints that marker.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        return QStringLiteral("<pdftotext failed>");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Copies the delivered report templates, as the build placed them beside the program, into a
// test's program folder.
inline void CopyDeliveredTemplates(const QDir& programFolder) {
    // The folder comes from the BREVOLA_TEST_BIN_DIR macro, which is set when the tests are
    // compiled.
    const QDir bin(QStringLiteral(BREVOLA_TEST_BIN_DIR));
    for (const QString& name : bin.entryList({QStringLiteral("*.Rpt")}, QDir::Files)) {
        // QFile::copy does not overwrite an existing file, and its result is ignored, so a
        // template already in the folder stays as it was.
        QFile::copy(bin.filePath(name), programFolder.filePath(name));
    }
}

// A page's items, each as one text: what it is, where it lies and what it says.
inline QStringList ItemsOf(const ReportPage& page) {
    QStringList items;
    for (const PageItem& item : page.items) {
        // Each item becomes "kind left,top widthxheight column text", e.g. "text 36,50 120x12 2
        // Ann". Any kind other than Line is written as "text".
        items << QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
                     .arg(item.kind == PageItem::Kind::Line ? QStringLiteral("line") : QStringLiteral("text"))
                     .arg(item.rect.left())
                     .arg(item.rect.top())
                     .arg(item.rect.width())
                     .arg(item.rect.height())
                     .arg(item.column)
                     .arg(item.text);
    }
    return items;
}

class ReportFixture : public DatabaseTest {
protected:
    void SetUp() override {
        // The base SetUp must come first: it provides db() and folder, which every later step
        // uses.
        DatabaseTest::SetUp();
        CopyDeliveredTemplates(QDir(folder.path()));
        Run("INSERT INTO Shift VALUES ('S1', 'Morning', 7, 5, 17, 0), ('S2', 'Night', 22, 0, 6, 30)");
        Run("INSERT INTO Department VALUES ('D1', 'S1', 'Finance', 'Money matters', 0), "
            "('D2', 'S2', 'Plant', 'Machines', 0), ('D3', 'GONE', 'Lost', 'Shift deleted elsewhere', 0)");
        // E1 is the fullest row: a middle name, a password, a minutiae string and a one-byte
        // picture holding a zero byte.
        EmployeeRow("E1")
            .Id(1)
            .Shift("S1")
            .FirstName("Ann")
            .MiddleName("B")
            .LastName("Lee")
            .Department("D1")
            .Set("EmployeeTitle", "Clerk")
            .BirthDate(QDate(1970, 3, 20))
            .HireDate(QDate(1995, 3, 1))
            .Status(0)
            .Password("hashA")
            .Set("minutiaeF1T1", "1;2;3;")
            .Set("EmployeePicture", QByteArray(1, '\0'))
            .AddTo(db());
        // E2 works shift S2 in D2, with a password and no middle name.
        EmployeeRow("E2")
            .Id(2)
            .Shift("S2")
            .FirstName("Bob")
            .LastName("Ray")
            .Department("D2")
            .Set("EmployeeTitle", "Operator")
            .BirthDate(QDate(1980, 1, 2))
            .HireDate(QDate(2000, 6, 15))
            .Status(0)
            .Password("hashB")
            .Set("minutiaeF1T1", "4;5;")
            .AddTo(db());
        // E3 has status 1 and an out date of 31 December 2003, yet it still has a clock record on
        // 11 March 2004.
        EmployeeRow("E3")
            .Id(3)
            .Shift("S1")
            .FirstName("Cy")
            .LastName("Moe")
            .Department("D1")
            .Set("EmployeeTitle", "Chief")
            .BirthDate(QDate(1965, 12, 31))
            .HireDate(QDate(1990, 3, 16))
            .OutDate(QDate(2003, 12, 31))
            .Status(1)
            .AddTo(db());
        // E4 names department XX, which no Department row has.
        EmployeeRow("E4")
            .Id(4)
            .Shift("S1")
            .FirstName("Dee")
            .LastName("Orphan")
            .Department("XX")
            .Set("EmployeeTitle", "Temp")
            .BirthDate(QDate(1990, 7, 7))
            .HireDate(QDate(2003, 7, 7))
            .Status(0)
            .AddTo(db());
        // The holidays fall in 2003, 2004 and 2005, so a report for one year must leave out the
        // others. 2 January 2004 has an empty name.
        Run("INSERT INTO CalendarHoliday VALUES ('2004-01-01', 5, 'New Year'), ('2004-01-02', 6, ''), "
            "('2004-08-17', 3, 'Independence Day'), ('2003-12-25', 5, 'Christmas'), ('2005-01-01', 7, 'New "
            "Year')");
        // E1 has two records on 5 March, one marked NoDevice and edited by ADMIN. E1 also has
        // records on 13 and 14 March 2004, a Saturday and a Sunday. E2's two records use keys 0
        // and 4.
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
    // Takes UTF-8 SQL, so the inserts above can be written as plain string literals.
    void Run(const char* sql) { db().Execute(QString::fromUtf8(sql)); }
};

// The same company loaded into the program's root objects, as the report windows read it.
class ReportWindowFixture : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // The root objects must exist before AdminObject() is asked for. The loads must follow
        // ReportFixture::SetUp so that they read the rows it inserted.
        CreateAdminObjects();
        Admin& admin = AdminObject();
        admin.LoadShift();
        admin.LoadDepartment();
        admin.LoadEmployee();
        admin.LoadYearHoliday();
    }
    void TearDown() override {
        // Runs in the reverse order of SetUp: program objects are reset before the database
        // fixture is torn down.
        ResetProgramObjects();
        ReportFixture::TearDown();
    }
};

} // namespace brevola::test
