#include "DatabaseTest.h"

#include <QSqlRecord>

using namespace brevola;
using brevola::test::DatabaseTest;

namespace {

QStringList Columns(Connection& connection, const QString& table) {
    QStringList names;
    Recordset rs = connection.Query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (rs.Next()) {
        names << rs.Text(0);
    }
    return names;
}

// One expected table: the file, the table, and the names that must be among its columns, as one
// space-separated string. Extra columns in the file do not fail the case, since only the presence
// of each listed name is checked.
struct TableColumns {
    const char* file;
    const char* table;
    const char* columns;
};

class SchemaTest : public DatabaseTest, public ::testing::WithParamInterface<TableColumns> {};

TEST_P(SchemaTest, TableHasItsColumns) {
    const TableColumns& expected = GetParam();
    // A separate connection, so each case can open whichever of the delivered files it names.
    Connection connection(QStringLiteral("schema"));
    connection.Open(FolderFile(QString::fromLatin1(expected.file)));
    const QStringList actual = Columns(connection, QString::fromLatin1(expected.table));
    // ASSERT ends the case here, so a missing table gives one message instead of one failure per
    // listed column.
    ASSERT_FALSE(actual.isEmpty()) << expected.table << " missing in " << expected.file;
    // SkipEmptyParts drops the empty pieces that a doubled or trailing space would make; otherwise
    // each would be reported as a missing column.
    for (const QString& column : QString::fromLatin1(expected.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(actual.contains(column)) << expected.file << " " << expected.table << "." << column.toStdString();
    }
}

// Column order is not checked. PersonalLog lists FlagAbsence before Edited for ZelkoTA.mdb and
// after it for ZelkoTA_History.mdb, and both pass as long as each name exists. The two history
// files also differ: only ZelkoTA_History.mdb lists PersonalCalendarId for PersonalCalendar.
const TableColumns kTables[] = {
    {"ZelkoTA.mdb", "StatusWork",
     "StatusId StatusName StatusPicture StatusPictureLength StatusPictureActive StatusPictureActiveLength"},
    {"ZelkoTA.mdb", "Shift", "ShiftCode ShiftName ShiftBeginHour ShiftBeginMinute ShiftEndHour ShiftEndMinute"},
    {"ZelkoTA.mdb", "Department", "DepartmentCode ShiftCode DepartmentName DepartmentDescription EmployeeAmount"},
    {"ZelkoTA.mdb", "Employee",
     "EmployeeCode EmployeeID ShiftCode EmployeeFirstName EmployeeMiddleName EmployeeLastName EmployeeAddress "
     "EmployeeCity EmployeeState EmployeeCountry EmployeePostalCode EmployeeHomePhone EmployeeExtention "
     "EmployeeHandPhone EmployeeEmail DepartmentCode EmployeeTitle EmployeeGender EmployeeBirthDate "
     "EmployeeHireDate EmployeeOutDate EmployeeStatus EmployeeNotes EmployeePassword EmployeeSecondFinger "
     "EmployeePicture EmployeePictureLength minutiaeF1T1 minutiaeF1T2 minutiaeF2T1 minutiaeF2T2 minutiaeF3T1 "
     "minutiaeF3T2"},
    {"ZelkoTA.mdb", "CalendarHoliday", "CalendarHolidayDate CalendarHolidayStatus CalendarHolidayStatusDescription"},
    {"ZelkoTA.mdb", "PersonalCalendar",
     "PersonalCalendarId EmployeeCode ShiftCode PersonalCalendarDate PersonalCalendarStatus PersonalCalendarReason "
     "TimeCome TimeHome"},
    {"ZelkoTA.mdb", "PersonalLog", "EmployeeCode DateLog TimeLog FunctionKey FlagAbsence Edited UserName TerminalID"},
    {"ZelkoTA.mdb", "BreakTime", "PersonalCalendarId BreakDate BreakOut BreakIn"},
    {"ZelkoTA.mdb", "AttendanceLog", "UserName DateLog TimeLog"},
    {"ZelkoTA.mdb", "Admin", "UserName UserPassword AbsenceApplied MinutiaeFP1 MinutiaeFP2 MinutiaeFP3"},
    {"ZelkoTA.mdb", "GeneralInfo", "CompanyName NonWorkingDay"},
    {"ZelkoTA.mdb", "SystemInfo", "Parameter LevelValue"},
    {"ZelkoTA.mdb", "FunctionKey", "FunctionKey Description FunctionKeyStatus"},
    {"ZelkoTA.mdb", "EmployeeRekapitulasi",
     "RekapitulasiId EmployeeCode WorkingDay DoAttendance Absence RekapitulasiName1 RekapitulasiName13 "
     "RekapitulasiName14 RekapitulasiName18 RekapitulasiPeriod"},
    {"ZelkoTA.mdb", "RekapitulasiDescription",
     "RekapitulasiId RekapitulasiDescription1 RekapitulasiDescription7 RekapitulasiDescription13"},
    {"ZelkoTA.mdb", "EmployeeStatistic", "EmployeeCode StatisticName StatisticValue DisplaySequence StatisticYear"},
    {"ZelkoTA.mdb", "tmpTimeLog", "PersonalCalendarId EmployeeCode DateLog TimeLog FunctionKey TimeCome TimeHome"},
    {"ZelkoTAHistory.mdb", "CalendarHoliday",
     "CalendarHolidayDate CalendarHolidayStatus CalendarHolidayStatusDescription"},
    {"ZelkoTAHistory.mdb", "PersonalCalendar",
     "EmployeeCode PersonalCalendarDate ShiftCode PersonalCalendarStatus PersonalCalendarReason TimeCome TimeHome"},
    {"ZelkoTA_History.mdb", "CalendarHoliday",
     "CalendarHolidayDate CalendarHolidayStatus CalendarHolidayStatusDescription"},
    {"ZelkoTA_History.mdb", "Shift",
     "ShiftCode ShiftName ShiftBeginHour ShiftBeginMinute ShiftEndHour ShiftEndMinute"},
    {"ZelkoTA_History.mdb", "Department",
     "DepartmentCode ShiftCode DepartmentName DepartmentDescription EmployeeAmount"},
    {"ZelkoTA_History.mdb", "PersonalCalendar",
     "PersonalCalendarId EmployeeCode ShiftCode PersonalCalendarDate PersonalCalendarStatus PersonalCalendarReason "
     "TimeCome TimeHome"},
    {"ZelkoTA_History.mdb", "PersonalLog",
     "EmployeeCode DateLog TimeLog FunctionKey Edited UserName FlagAbsence TerminalID"},
};

INSTANTIATE_TEST_SUITE_P(Delivered, SchemaTest, ::testing::ValuesIn(kTables));

// Checks the delivered rows. FunctionKey must hold exactly 0 through 9 in order, with no gap or
// repeat. SystemInfo's SecurityLevel must lie between 1 and 3, and Admin and GeneralInfo must
// start empty.
TEST_F(DatabaseTest, DeliveredRowsArePresent) {
    Recordset rs = db().Query(QStringLiteral("SELECT FunctionKey FROM FunctionKey ORDER BY FunctionKey"));
    QList<int> keys;
    while (rs.Next()) {
        keys << static_cast<int>(rs.Int(0));
    }
    EXPECT_EQ(keys, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const int level = db().Scalar(QStringLiteral("SELECT LevelValue FROM SystemInfo WHERE Parameter = ?"),
                                  {QStringLiteral("SecurityLevel")})
                          .toInt();
    EXPECT_GE(level, 1);
    EXPECT_LE(level, 3);
    EXPECT_EQ(Count(QStringLiteral("Admin")), 0); // no built-in account
    EXPECT_EQ(Count(QStringLiteral("GeneralInfo")), 0);
}

struct DuplicateCase {
    const char* first;
    const char* second;
};

class KeysTest : public DatabaseTest, public ::testing::WithParamInterface<DuplicateCase> {};

// The first statement has no expectation around it. If it throws, gtest reports the test as failed
// by an unexpected exception, so a refused first row can never pass as a refused duplicate.
TEST_P(KeysTest, SchemaRefusesDuplicateKeys) {
    db().Execute(QString::fromLatin1(GetParam().first));
    EXPECT_THROW(db().Execute(QString::fromLatin1(GetParam().second)), DatabaseError);
}

// Most pairs differ only in letter case ('Sick' and 'SICK', 's1' and 'S1'), so these keys must
// compare without regard to case. The Employee pair with EmployeeID 7 checks that the ID is unique
// on its own, and CalendarHoliday and BreakTime repeat a row exactly. The last pair starts with a
// harmless SELECT because FunctionKey 3 is already among the delivered keys 0 to 9.
const DuplicateCase kDuplicates[] = {
    {"INSERT INTO StatusWork (StatusName) VALUES ('Sick')", "INSERT INTO StatusWork (StatusName) VALUES ('SICK')"},
    {"INSERT INTO Shift (ShiftCode) VALUES ('s1')", "INSERT INTO Shift (ShiftCode) VALUES ('S1')"},
    {"INSERT INTO Department (DepartmentCode) VALUES ('d')", "INSERT INTO Department (DepartmentCode) VALUES ('D')"},
    {"INSERT INTO Employee (EmployeeCode, EmployeeID) VALUES ('e01', 1)",
     "INSERT INTO Employee (EmployeeCode, EmployeeID) VALUES ('E01', 2)"},
    {"INSERT INTO Employee (EmployeeCode, EmployeeID) VALUES ('A', 7)",
     "INSERT INTO Employee (EmployeeCode, EmployeeID) VALUES ('B', 7)"},
    {"INSERT INTO CalendarHoliday VALUES ('2004-01-01', 5, '')", "INSERT INTO CalendarHoliday VALUES ('2004-01-01', 5, '')"},
    {"INSERT INTO PersonalCalendar (EmployeeCode, PersonalCalendarDate) VALUES ('e1', '2004-01-01')",
     "INSERT INTO PersonalCalendar (EmployeeCode, PersonalCalendarDate) VALUES ('E1', '2004-01-01')"},
    {"INSERT INTO BreakTime (PersonalCalendarId) VALUES (1)", "INSERT INTO BreakTime (PersonalCalendarId) VALUES (1)"},
    {"INSERT INTO Admin (UserName) VALUES ('boss')", "INSERT INTO Admin (UserName) VALUES ('BOSS')"},
    {"INSERT INTO SystemInfo VALUES ('AttendanceMethod', 1)", "INSERT INTO SystemInfo VALUES ('attendancemethod', 2)"},
    {"SELECT 1", "INSERT INTO FunctionKey VALUES (3, 'x', 1)"},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeysTest, ::testing::ValuesIn(kDuplicates));

// Starting from the delivered StatusWork, which this test takes to have handed out no id yet, A
// and B get StatusId 1 and 2. After B is deleted, C must get 3 rather than 2. SQLite's
// AUTOINCREMENT behaves this way, whereas taking the largest present id plus one would reuse 2.
TEST_F(DatabaseTest, CountersAreNeverReused) {
    db().Execute(QStringLiteral("INSERT INTO StatusWork (StatusName) VALUES ('A')"));
    db().Execute(QStringLiteral("INSERT INTO StatusWork (StatusName) VALUES ('B')"));
    db().Execute(QStringLiteral("DELETE FROM StatusWork WHERE StatusName = 'B'"));
    db().Execute(QStringLiteral("INSERT INTO StatusWork (StatusName) VALUES ('C')"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT StatusId FROM StatusWork WHERE StatusName = 'C'")).toInt(), 3);
}

} // namespace
