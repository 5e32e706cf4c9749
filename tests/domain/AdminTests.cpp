// The Admin store: loads, adds, deletes, usage checks, passwords and settings.
#include "AdminAttendance.h"
#include "AdminFixture.h"
#include "Helpers.h"
#include "Password.h"
#include "ProgramState.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::AdminTest;

namespace {

// A new Admin has empty lists before any load.
TEST_F(AdminTest, ListsAreEmptyBeforeLoadingAndStayTheSameObject) {
    Admin admin;
    EXPECT_EQ(admin.Shifts().Count(), 0);
    // Each call returns the same list object, so a caller may hold the reference.
    EXPECT_EQ(&admin.Shifts(), &admin.Shifts());
    EXPECT_EQ(admin.Employees().Count(), 0);
    EXPECT_EQ(admin.YearHolidays().Count(), 0);
    EXPECT_EQ(admin.Administrators().Count(), 0);
}

// AddShift appends to the list, and LoadShift re-reads it sorted by code. Positions start at 1.
TEST_F(AdminTest, AddedShiftIsLastUntilTheNextLoadSortsIt) {
    Admin admin;
    admin.AddShift(QStringLiteral("S2"), QStringLiteral("Day"), 8, 0, 17, 0);
    admin.AddShift(QStringLiteral("S1"), QStringLiteral("Night's"), 22, 30, 6, 15);
    // S2 was added first, so S1 sits at position 2 until the load.
    EXPECT_EQ(admin.Shifts().Item(2)->ShiftCode(), QStringLiteral("S1"));
    // Lookup by code ignores letter case: 's1' finds 'S1'.
    EXPECT_EQ(admin.Shifts().Item(QStringLiteral("s1"))->ShiftBeginMinute(), 30);
    // After the reload S1 comes first, and the name with an apostrophe and the overnight hours
    // come back as written.
    admin.LoadShift();
    ASSERT_EQ(admin.Shifts().Count(), 2);
    const auto first = admin.Shifts().Item(1);
    EXPECT_EQ(first->ShiftCode(), QStringLiteral("S1"));
    EXPECT_EQ(first->ShiftName(), QStringLiteral("Night's"));
    EXPECT_EQ(first->ShiftBeginHour(), 22);
    EXPECT_EQ(first->ShiftEndHour(), 6);
    EXPECT_EQ(first->ShiftEndMinute(), 15);
}

TEST_F(AdminTest, DuplicateOrBlankKeysAreRefusedBeforeAnythingIsWritten) {
    Admin admin;
    admin.AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
    // 's1' clashes with 'S1' because codes compare without regard to case. An all-blank code is
    // refused as well.
    EXPECT_THROW(admin.AddShift(QStringLiteral("s1"), QStringLiteral("Other"), 1, 0, 2, 0), DatabaseError);
    EXPECT_THROW(admin.AddShift(QStringLiteral("  "), QStringLiteral("Blank"), 1, 0, 2, 0), DatabaseError);
    // Neither refusal left a row in the table or an item in the list.
    EXPECT_EQ(Count(QStringLiteral("Shift")), 1);
    EXPECT_EQ(admin.Shifts().Count(), 1);
    // A null department code and a blank administrator name are refused too, and neither table
    // gets a row.
    EXPECT_THROW(admin.AddDepartment(QString(), QStringLiteral("S1"), QStringLiteral("x"), QString()),
                 DatabaseError);
    EXPECT_THROW(admin.AddAdministrator(QStringLiteral(" "), QStringLiteral("pw"), 0), DatabaseError);
    EXPECT_EQ(Count(QStringLiteral("Department")) + Count(QStringLiteral("Admin")), 0);
}

// Deletes find their key without regard to case ('s1' removes 'S1', 'BOSS' removes 'boss') and
// remove both the table row and the list item.
TEST_F(AdminTest, DeletesRemoveRowAndItemAndToleratesUnknownKeys) {
    Admin admin;
    admin.AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
    admin.AddDepartment(QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("Sales"),
                        QStringLiteral("x"));
    admin.AddAdministrator(QStringLiteral("boss"), QStringLiteral("pw"), 1);
    // The shift goes even though department D1 still names it; no reference check stops it here.
    admin.DeleteShift(QStringLiteral("s1"));
    admin.DeleteDepartment(QStringLiteral("D1"));
    admin.DeleteAdministrator(QStringLiteral("BOSS"));
    EXPECT_EQ(Count(QStringLiteral("Shift")) + Count(QStringLiteral("Department")) +
                  Count(QStringLiteral("Admin")),
              0);
    EXPECT_EQ(admin.Shifts().Count() + admin.Departments().Count() + admin.Administrators().Count(), 0);
    // Deleting a key that does not exist is a quiet no-op.
    EXPECT_NO_THROW(admin.DeleteShift(QStringLiteral("nothing")));
    EXPECT_NO_THROW(admin.DeleteStatus(QStringLiteral("nothing")));
}

TEST_F(AdminTest, DepartmentLoadsAndEditKeepsItsCode) {
    Admin admin;
    admin.AddDepartment(QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("Sales"),
                        QStringLiteral("Front"));
    // EditDepartment takes every value except the code. The new name carries both a single and a
    // double quote.
    admin.Departments().Item(1)->EditDepartment(QStringLiteral("S2"), QStringLiteral("O'Neil \"team\""),
                                                QStringLiteral("Back"));
    // After the reload the code is unchanged and the quoted name comes back intact.
    admin.LoadDepartment();
    const auto d = admin.Departments().Item(QStringLiteral("D1"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->DepartmentCode(), QStringLiteral("D1"));
    EXPECT_EQ(d->ShiftCode(), QStringLiteral("S2"));
    EXPECT_EQ(d->DepartmentName(), QStringLiteral("O'Neil \"team\""));
    EXPECT_EQ(d->DepartmentDescription(), QStringLiteral("Back"));
}

// ShiftExist and StatusExist look into PersonalCalendar, and one row is enough for both.
TEST_F(AdminTest, UsageChecksFindASingleCalendarDay) {
    Admin admin;
    EXPECT_FALSE(admin.ShiftExist(QStringLiteral("S9")));
    EXPECT_FALSE(admin.StatusExist(4));
    db().Execute(
        QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                       "PersonalCalendarStatus) VALUES ('E1', 'S9', '2004-01-01', 4)"));
    EXPECT_TRUE(admin.ShiftExist(QStringLiteral("S9")));
    // The shift match ignores case, but the status must be exactly equal.
    EXPECT_TRUE(admin.ShiftExist(QStringLiteral("s9")));
    EXPECT_TRUE(admin.StatusExist(4));
    EXPECT_FALSE(admin.StatusExist(5));
    // A quoted SQL fragment passed as a shift code is taken as plain text and matches nothing.
    EXPECT_FALSE(admin.ShiftExist(QStringLiteral("S9' OR '1'='1")));
}

TEST_F(AdminTest, AdministratorPasswordsAreStoredHashedAndVerified) {
    Admin admin;
    admin.AddAdministrator(QStringLiteral("boss"), QStringLiteral("secret"), 1);
    // The stored password is not empty and does not contain the plain text.
    const QString stored = db().Scalar(QStringLiteral("SELECT UserPassword FROM Admin")).toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("secret"), Qt::CaseInsensitive));
    // The list item holds that same stored form, not the typed password.
    EXPECT_EQ(admin.Administrators().Item(QStringLiteral("boss"))->Password(), stored);

    // Only the right name with the right password verifies. A wrong password, an unknown name, or
    // a name carrying a quote and a comment marker all fail.
    EXPECT_TRUE(admin.VerifyAdminPassword(QStringLiteral("boss"), QStringLiteral("secret")));
    EXPECT_FALSE(admin.VerifyAdminPassword(QStringLiteral("boss"), QStringLiteral("wrong")));
    EXPECT_FALSE(admin.VerifyAdminPassword(QStringLiteral("nobody"), QStringLiteral("secret")));
    EXPECT_FALSE(admin.VerifyAdminPassword(QStringLiteral("boss' --"), QStringLiteral("secret")));

    auto account = admin.Administrators().Item(1);
    // EditAdministrator replaces the password and the AbsenceApplied value but keeps the user
    // name. The new password has a quote in it.
    account->EditAdministrator(QStringLiteral("next'one"), 0);
    EXPECT_TRUE(admin.VerifyAdminPassword(QStringLiteral("boss"), QStringLiteral("next'one")));
    // The old password stops verifying at once, without a reload.
    EXPECT_FALSE(admin.VerifyAdminPassword(QStringLiteral("boss"), QStringLiteral("secret")));
    EXPECT_EQ(account->AbsenceApplied(), 0);
    EXPECT_EQ(account->UserName(), QStringLiteral("boss"));

    // A reload gives back the same stored form and value.
    admin.LoadAdministrator();
    EXPECT_EQ(admin.Administrators().Item(1)->Password(), account->Password());
    EXPECT_EQ(admin.Administrators().Item(1)->AbsenceApplied(), 0);
}

TEST_F(AdminTest, EmptyPasswordStaysEmpty) {
    Admin admin;
    // An empty password is stored as empty, not hashed, and only an empty attempt matches it.
    admin.AddAdministrator(QStringLiteral("open"), QString(), 0);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT UserPassword FROM Admin")).toString(), QString());
    EXPECT_TRUE(admin.VerifyAdminPassword(QStringLiteral("open"), QString()));
    EXPECT_FALSE(admin.VerifyAdminPassword(QStringLiteral("open"), QStringLiteral("x")));
}

TEST_F(AdminTest, CompanySettingsAreEmptyWithoutARowAndTrimmedWithOne) {
    Admin admin;
    // Without a GeneralInfo row, both getters return an empty string.
    EXPECT_EQ(admin.GetCompanyName(), QString());
    EXPECT_EQ(admin.GetNonWorkingDay(), QString());
    db().Execute(
        QStringLiteral("INSERT INTO GeneralInfo (CompanyName, NonWorkingDay) VALUES (' ACME ', ',0,1,7,')"));
    // With a row, the company name comes back trimmed, and the non-working-day list comes back as
    // stored, commas included.
    EXPECT_EQ(admin.GetCompanyName(), QStringLiteral("ACME"));
    EXPECT_EQ(admin.GetNonWorkingDay(), QStringLiteral(",0,1,7,"));
}

// Positions are whole numbers: ids above 255 and positions past 255 are found, an unknown id
// is at no position, and of two statuses with one id the first counts. The list, a copy of its
// ids and the root object's list answer alike.
TEST_F(AdminTest, StatusPositionFindsAnyIdInAListOfAnyLength) {
    // Before CreateAdminObjects there is no root object, and the lookup answers 0.
    EXPECT_EQ(StatusPosition(45), 0); // before the login there is no list
    CreateAdminObjects();
    StatusWorks& statuses = AdminObject().StatusWorks();
    std::vector<int> ids;
    for (int position = 1; position <= 300; ++position) {
        // Position 2 holds 300, positions 3 and 290 both hold 45, and every other position p holds
        // 1000 + p, so 1299 sits at 299 and 1300 at 300.
        const int id = position == 2 ? 300 : position == 3 || position == 290 ? 45 : 1000 + position;
        auto status = std::make_shared<StatusWork>();
        status->SetStatusId(id);
        statuses.Add(status, QStringLiteral("S%1").arg(position));
        ids.push_back(id);
    }
    // 300 % 256 is 44, which no status has, so its answer is 0. 45 answers 3, its first position,
    // not 290. 7, 0 and -1 are at no position.
    const std::pair<int, int> cases[] = {{300, 2},  {45, 3}, {300 % 256, 0}, {1299, 299}, {1300, 300},
                                         {1001, 1}, {7, 0},  {0, 0},         {-1, 0}};
    // Each case is asked three ways: of the list, of a plain vector of the same ids, and of the
    // root object's list that this test filled.
    for (const auto& [id, position] : cases) {
        EXPECT_EQ(StatusPosition(id, statuses), position) << id;
        EXPECT_EQ(StatusPosition(id, ids), position) << id;
        EXPECT_EQ(StatusPosition(id), position) << id;
    }
}

TEST_F(AdminTest, StatusIsAddedWithItsPicturesAndTheIdOfItsOwnRow) {
    Admin admin;
    // Adding and deleting one row leaves the table empty but its id counter moved on, so the next
    // status gets row id 2.
    db().Execute(QStringLiteral("INSERT INTO StatusWork (StatusName) VALUES ('Older')"));
    db().Execute(QStringLiteral("DELETE FROM StatusWork"));
    // The two pictures differ in size and fill byte, so a swap of active and inactive would show
    // in both lengths and contents.
    const QByteArray icon(150000, 'a');
    const QByteArray iconActive(99999, 'b');
    // The second argument is the active picture and the third the inactive one.
    admin.AddStatusWork(QStringLiteral("Sick"), WriteFile(QStringLiteral("act.ico"), iconActive),
                        WriteFile(QStringLiteral("non.ico"), icon));
    const auto status = admin.StatusWorks().Item(QStringLiteral("Sick"));
    ASSERT_NE(status, nullptr);
    const qint64 rowId =
        db().Scalar(QStringLiteral("SELECT StatusId FROM StatusWork WHERE StatusName = 'Sick'")).toLongLong();
    EXPECT_EQ(status->StatusId(), rowId);
    EXPECT_EQ(rowId, 2); // ids are never reused
    EXPECT_EQ(status->StatusPicturelength(), 150000);
    EXPECT_EQ(status->StatusPictureActiveLength(), 99999);
    // Picture files are named by row id through PictureFile(id, active), and each holds the bytes
    // that were read in.
    EXPECT_EQ(status->StatusPicture(), StatusWork::PictureFile(2, false));
    EXPECT_EQ(status->StatusPictureActive(), StatusWork::PictureFile(2, true));
    EXPECT_EQ(ReadFile(status->StatusPicture()), icon);
    EXPECT_EQ(ReadFile(status->StatusPictureActive()), iconActive);
    // The inactive picture's bytes are also stored whole in the row.
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT length(StatusPicture) FROM StatusWork")).toInt(), 150000);
}

TEST_F(AdminTest, StatusWithoutPicturesIsStoredAndStillLoads) {
    Admin admin;
    admin.AddStatusWork(QStringLiteral("Leave"), FolderFile(QStringLiteral("none1.ico")),
                        FolderFile(QStringLiteral("none2.ico")));
    // Each missing picture gives one message that ends with its file name.
    EXPECT_EQ(prompt.messages.size(), 2u);
    EXPECT_TRUE(prompt.messages[0].text.endsWith(QStringLiteral("none1.ico empty or not found.")));
    // With no picture, the length column is NULL, and the list item reads it as 0.
    EXPECT_TRUE(db().Scalar(QStringLiteral("SELECT StatusPictureLength FROM StatusWork")).isNull());
    EXPECT_EQ(admin.StatusWorks().Item(1)->StatusPicturelength(), 0);

    // The next start-up reads the Null lengths as 0.
    Admin next;
    next.LoadStatusWork();
    ASSERT_EQ(next.StatusWorks().Count(), 1);
    const auto status = next.StatusWorks().Item(1);
    EXPECT_EQ(status->StatusPicturelength(), 0);
    EXPECT_EQ(status->StatusPictureActiveLength(), 0);
    // The picture path still names an existing file, with zero bytes.
    EXPECT_TRUE(QFile::exists(status->StatusPicture()));
    EXPECT_EQ(QFileInfo(status->StatusPicture()).size(), 0);
}

TEST_F(AdminTest, StatusNamesThatCannotNameAFileAreRefused) {
    Admin admin;
    const QString icon = WriteFile(QStringLiteral("i.ico"), "x");
    // Refused: a slash, a backslash with '..', '..' alone, and blanks only.
    for (const QString& name :
         {QStringLiteral("a/b"), QStringLiteral("..\\up"), QStringLiteral(".."), QStringLiteral("  ")}) {
        EXPECT_THROW(admin.AddStatusWork(name, icon, icon), DatabaseError) << name.toStdString();
    }
    // None of the refused names wrote a row.
    EXPECT_EQ(Count(QStringLiteral("StatusWork")), 0);
    // An apostrophe is allowed, and its lower-case twin is then refused as a duplicate.
    admin.AddStatusWork(QStringLiteral("Doctor's"), icon, icon);
    EXPECT_EQ(admin.StatusWorks().Count(), 1);
    EXPECT_THROW(admin.AddStatusWork(QStringLiteral("doctor's"), icon, icon), DatabaseError);
    EXPECT_EQ(Count(QStringLiteral("StatusWork")), 1);
}

TEST_F(AdminTest, DeleteStatusKeepsItsPictureFiles) {
    Admin admin;
    const QString icon = WriteFile(QStringLiteral("i.ico"), "x");
    admin.AddStatusWork(QStringLiteral("Sick"), icon, icon);
    const QString file = admin.StatusWorks().Item(1)->StatusPicture();
    // The delete matches the name without regard to case and removes row and item, but the picture
    // file stays on disk.
    admin.DeleteStatus(QStringLiteral("SICK"));
    EXPECT_EQ(Count(QStringLiteral("StatusWork")), 0);
    EXPECT_EQ(admin.StatusWorks().Count(), 0);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(AdminTest, EmployeeIsAddedWithAllValuesAndOptionalOutDate) {
    Admin admin;
    AddEmployee(admin, QStringLiteral("E1"));
    // An employee without an out date stores NULL, and dates are stored as yyyy-MM-dd text.
    EXPECT_TRUE(db().Scalar(QStringLiteral("SELECT EmployeeOutDate FROM Employee")).isNull());
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT EmployeeBirthDate FROM Employee")).toString(),
              QStringLiteral("1970-12-05"));

    // Every optional field is set here, including a 29 February birth date and quotes in the last
    // name and notes.
    admin.AddEmployee({.employeeCode = QStringLiteral("E2"),
                       .employeeId = 77,
                       .shiftCode = QStringLiteral("S2"),
                       .firstName = QStringLiteral("Ann"),
                       .middleName = QStringLiteral("B"),
                       .lastName = QStringLiteral("O'Hara"),
                       .address = QStringLiteral("Road"),
                       .departmentCode = QStringLiteral("D2"),
                       .title = QStringLiteral("Boss"),
                       .gender = QStringLiteral("Female"),
                       .birthDate = QDate(1980, 2, 29),
                       .hireDate = QDate(2001, 1, 13),
                       .outDate = QDate(2003, 12, 31),
                       .city = QStringLiteral("Town"),
                       .state = QStringLiteral("ST"),
                       .country = QStringLiteral("CO"),
                       .postalCode = QStringLiteral("999"),
                       .homePhone = QStringLiteral("1"),
                       .extention = QStringLiteral("2"),
                       .handPhone = QStringLiteral("3"),
                       .email = QStringLiteral("x@y"),
                       .status = 1,
                       .notes = QStringLiteral("n\"q")});
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT EmployeeOutDate FROM Employee WHERE EmployeeCode = 'E2'"))
                  .toString(),
              QStringLiteral("2003-12-31"));
    const auto added = admin.Employees().Item(QStringLiteral("E2"));
    ASSERT_NE(added, nullptr);
    // The display name is last name, comma, middle name, then first name.
    EXPECT_EQ(added->EmployeeName(), QStringLiteral("O'Hara, B Ann"));

    // After a reload, lookup ignores case and dates read as dd-MM-yyyy, so 1980-02-29 shows as
    // 29-02-1980. A missing out date and a missing picture read as empty strings.
    admin.LoadEmployee();
    const auto e = admin.Employees().Item(QStringLiteral("e2"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EmployeeID(), 77);
    EXPECT_EQ(e->ShiftCode(), QStringLiteral("S2"));
    EXPECT_EQ(e->EmployeeLastName(), QStringLiteral("O'Hara"));
    EXPECT_EQ(e->EmployeeBirthDate(), QStringLiteral("29-02-1980"));
    EXPECT_EQ(e->EmployeeHireDate(), QStringLiteral("13-01-2001"));
    EXPECT_EQ(e->EmployeeOutDate(), QStringLiteral("31-12-2003"));
    EXPECT_EQ(e->EmployeeNotes(), QStringLiteral("n\"q"));
    EXPECT_EQ(e->EmployeeEmail(), QStringLiteral("x@y"));
    EXPECT_EQ(e->EmployeeExtention(), QStringLiteral("2"));
    EXPECT_EQ(e->EmployeeStatus(), 1);
    EXPECT_EQ(e->EmployeePicture(), QString());
    EXPECT_EQ(admin.Employees().Item(QStringLiteral("E1"))->EmployeeOutDate(), QString());
}

// Every field lands in its own column when added and when edited: each field gets a value of
// its own, and the row read back shows the same record as the one in the list.
TEST_F(AdminTest, AddedAndEditedEmployeesStoreEachFieldInItsColumn) {
    // Each text field is its own name followed by n, and each date has day n, so no two fields
    // share a value and any column swap shows. With n = 2 you get 'city2', 'hand2' and an out date
    // shown as 02-03-2010.
    const auto fieldsNumbered = [](int n) {
        const auto text = [n](const char* name) { return QStringLiteral("%1%2").arg(QLatin1String(name)).arg(n); };
        return EmployeeFields{.employeeCode = QStringLiteral("E5"),
                              .employeeId = 100 + n,
                              .shiftCode = QStringLiteral("S1"),
                              .firstName = text("first"),
                              .middleName = text("middle"),
                              .lastName = text("last"),
                              .address = text("address"),
                              .departmentCode = text("D"),
                              .title = text("title"),
                              .gender = text("gender"),
                              .birthDate = QDate(1970, 1, n),
                              .hireDate = QDate(2000, 2, n),
                              .outDate = QDate(2010, 3, n),
                              .city = text("city"),
                              .state = text("state"),
                              .country = text("country"),
                              .postalCode = text("postal"),
                              .homePhone = text("home"),
                              .extention = text("ext"),
                              .handPhone = text("hand"),
                              .email = text("email"),
                              .status = n,
                              .notes = text("notes")};
    };
    // Lists the fields in a fixed order, with dates in their display form, so comparing two lists
    // checks every column at once.
    const auto shown = [](const Employee& e) {
        return QStringList{QString::number(e.EmployeeID()), e.ShiftCode(), e.EmployeeFirstName(),
                           e.EmployeeMiddleName(), e.EmployeeLastName(), e.EmployeeAddress(), e.DepartmentCode(),
                           e.EmployeeTitle(), e.EmployeeGender(), e.EmployeeBirthDate(), e.EmployeeHireDate(),
                           e.EmployeeOutDate(), e.EmployeeCity(), e.EmployeeState(), e.EmployeeCountry(),
                           e.EmployeePostalCode(), e.EmployeeHomePhone(), e.EmployeeExtention(),
                           e.EmployeeHandPhone(), e.EmployeeEmail(), QString::number(e.EmployeeStatus()),
                           e.EmployeeNotes()};
    };
    Admin admin;
    admin.AddEmployee(fieldsNumbered(1));
    const QStringList added = shown(*admin.Employees().Item(QStringLiteral("E5")));
    // Confirms the numbered values arrived: 'city1', and a birth date of 1970-01-01 shown as
    // 01-01-1970.
    EXPECT_TRUE(added.contains(QStringLiteral("city1")) && added.contains(QStringLiteral("01-01-1970")));
    // A second Admin reads straight from the table, so equal lists mean each field went into its
    // own column and came back from it.
    Admin reread;
    reread.LoadEmployee();
    EXPECT_EQ(shown(*reread.Employees().Item(QStringLiteral("E5"))), added);

    const auto employee = admin.Employees().Item(QStringLiteral("E5"));
    // The edit with n = 2 replaces every field but the code, and the edited item must match a
    // fresh load.
    employee->EditEmployee(fieldsNumbered(2));
    const QStringList edited = shown(*employee);
    EXPECT_TRUE(edited.contains(QStringLiteral("hand2")) && edited.contains(QStringLiteral("02-03-2010")));
    Admin rereadAfterEdit;
    rereadAfterEdit.LoadEmployee();
    EXPECT_EQ(shown(*rereadAfterEdit.Employees().Item(QStringLiteral("E5"))), edited);
}

TEST_F(AdminTest, BadEmployeeInputIsRefusedWithNothingWritten) {
    Admin admin;
    // A calendar year exists, so a half-done add would leave PersonalCalendar rows behind.
    admin.CreateYearCalendar(2004);
    struct Case {
        QString code;
        QDate birth, hire;
    };
    const QDate day(1970, 1, 1);
    // Refused: a slash, a backslash with '..', an empty code, an invalid birth date and an invalid
    // hire date.
    const Case cases[] = {
        {QStringLiteral("E/1"), day, day},
        {QStringLiteral("..\\x"), day, day},
        {QStringLiteral(""), day, day},
        {QStringLiteral("E1"), QDate(), day},
        {QStringLiteral("E1"), day, QDate()},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(admin.AddEmployee({.employeeCode = c.code,
                                        .employeeId = 1,
                                        .shiftCode = QStringLiteral("S1"),
                                        .firstName = QStringLiteral("A"),
                                        .birthDate = c.birth,
                                        .hireDate = c.hire}),
                     DatabaseError)
            << c.code.toStdString() << " " << c.birth.isValid() << c.hire.isValid();
    }
    // No case wrote an Employee row, a calendar day or a list item.
    EXPECT_EQ(Count(QStringLiteral("Employee")), 0);
    EXPECT_EQ(Count(QStringLiteral("PersonalCalendar")), 0);
    EXPECT_EQ(admin.Employees().Count(), 0);
}

TEST_F(AdminTest, NewEmployeeGetsEveryDayOfEveryYearPresent) {
    Admin admin;
    admin.CreateYearCalendar(2004);
    admin.CreateYearCalendar(2005);
    // Shift N1 is never added as a shift; the employee's days carry it anyway.
    AddEmployee(admin, QStringLiteral("E1"), QStringLiteral("N1"));
    // One day row per day of each calendar year present: 366 in 2004 and 365 in 2005, each with
    // the employee's shift and status 0, 731 in all.
    EXPECT_EQ(PersonalRows(QStringLiteral("E1"), 2004), 366);
    EXPECT_EQ(PersonalRows(QStringLiteral("E1"), 2005), 365);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE ShiftCode = 'N1' "
                                         "AND PersonalCalendarStatus = 0"))
                  .toInt(),
              731);
}

TEST_F(AdminTest, DuplicateEmployeeIdFailsAsAWholeAndLeavesNoCalendarRows) {
    Admin admin;
    admin.CreateYearCalendar(2004);
    AddEmployee(admin, QStringLiteral("E1"), QStringLiteral("S1"), 0, 5);
    // Both calls pass id 5, so the second add fails.
    EXPECT_THROW(AddEmployee(admin, QStringLiteral("E2"), QStringLiteral("S1"), 0, 5), DatabaseError);
    // The failed add left no Employee row, none of its 366 days and no list item.
    EXPECT_EQ(Count(QStringLiteral("Employee")), 1);
    EXPECT_EQ(PersonalRows(QStringLiteral("E2"), 2004), 0);
    EXPECT_EQ(admin.Employees().Count(), 1);
}

TEST_F(AdminTest, DeleteEmployeeRemovesRowDaysAndPhotoButKeepsPunches) {
    Admin admin;
    admin.CreateYearCalendar(2004);
    AddEmployee(admin, QStringLiteral("E1"));
    AddEmployee(admin, QStringLiteral("E2"));
    db().Execute(QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey) "
                                "VALUES ('E1', '2004-03-15', '08:00', 0)"));
    // EmployeePicture then names the file that the delete must remove.
    admin.Employees().Item(QStringLiteral("E1"))->EditPicture(WriteFile(QStringLiteral("me.bmp"), "photo"));
    const QString photo = admin.Employees().Item(QStringLiteral("E1"))->EmployeePicture();
    ASSERT_TRUE(QFile::exists(photo));

    // The code is looked up as 'e1'. The delete removes the row, all 366 days and the photo,
    // leaves E2's days alone and keeps the PersonalLog punch.
    admin.DeleteEmployee(QStringLiteral("e1"));
    EXPECT_EQ(Count(QStringLiteral("Employee")), 1);
    EXPECT_EQ(PersonalRows(QStringLiteral("E1"), 2004), 0);
    EXPECT_EQ(PersonalRows(QStringLiteral("E2"), 2004), 366);
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 1);
    EXPECT_EQ(admin.Employees().Count(), 1);
    EXPECT_FALSE(QFile::exists(photo));
    // Without a photo file it is no failure either.
    EXPECT_NO_THROW(admin.DeleteEmployee(QStringLiteral("E2")));
    EXPECT_EQ(admin.Employees().Count(), 0);
}

TEST_F(AdminTest, CalendarOfTwoYearsLoadsInDateOrderKeyedByDateText) {
    Admin admin;
    // The years are made out of order, yet the days still load in date order.
    admin.CreateYearCalendar(2004);
    admin.CreateYearCalendar(2003);
    admin.LoadCalendarHoliday();
    // 366 + 365 = 731 days. Item(1) is 01-01-2003 and Item(731) is 31-12-2004, and each day is
    // keyed by its dd-MM-yyyy text.
    ASSERT_EQ(admin.CalendarHolidays().Count(), 731);
    EXPECT_EQ(admin.CalendarHolidays().Item(1)->CalendarHolidayDate(), QStringLiteral("01-01-2003"));
    EXPECT_EQ(admin.CalendarHolidays().Item(731)->CalendarHolidayDate(), QStringLiteral("31-12-2004"));
    EXPECT_EQ(admin.CalendarHolidays().Item(QStringLiteral("05-12-2003"))->CalendarHolidayStatus(), 6);
    admin.LoadYearHoliday();
    // One item per year in ascending order, keyed by the year as text.
    ASSERT_EQ(admin.YearHolidays().Count(), 2);
    EXPECT_EQ(admin.YearHolidays().Item(1)->Year(), 2003);
    EXPECT_EQ(admin.YearHolidays().Item(QStringLiteral("2004"))->Year(), 2004);
}

TEST_F(AdminTest, EmptyCalendarHasNoYears) {
    Admin admin;
    admin.LoadYearHoliday();
    EXPECT_EQ(admin.YearHolidays().Count(), 0);
}

TEST_F(AdminTest, SingleCalendarDaysAreAddedAndDeletedByTheirOwnDay) {
    Admin admin;
    // The day goes in as dd-MM-yyyy and is stored as yyyy-MM-dd. An empty description is stored as
    // an empty string, not NULL.
    admin.AddCalendarHoliday(QStringLiteral("05-03-2004"), 6, QString());
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT CalendarHolidayDate FROM CalendarHoliday")).toString(),
              QStringLiteral("2004-03-05"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT CalendarHolidayStatusDescription FROM CalendarHoliday"))
                  .toString(),
              QStringLiteral(""));
    EXPECT_FALSE(
        db().Scalar(QStringLiteral("SELECT CalendarHolidayStatusDescription FROM CalendarHoliday")).isNull());
    // An unpadded date such as '5-3-2004' is refused.
    EXPECT_THROW(admin.AddCalendarHoliday(QStringLiteral("5-3-2004"), 6, QString()), DatabaseError);
    // Deleting by the same text removes both row and item.
    admin.DeleteCalendarHoliday(QStringLiteral("05-03-2004"));
    EXPECT_EQ(Count(QStringLiteral("CalendarHoliday")), 0);
    EXPECT_EQ(admin.CalendarHolidays().Count(), 0);
}

TEST_F(AdminTest, StoredKeysThatDifferOnlyInBlanksStillLoad) {
    // These rows go straight into the tables, with codes that differ only by a blank: 'S1' and 'S1
    // ', 'E1' and ' E1'.
    db().Execute(
        QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName) VALUES ('S1', 'Day'), ('S1 ', 'Copy')"));
    InsertEmployeeRow(QStringLiteral("E1"));
    InsertEmployeeRow(QStringLiteral(" E1"));
    Admin admin;
    admin.LoadShift();
    admin.LoadEmployee();
    Admin_Attendance terminal;
    terminal.LoadEmployee_Attendance();
    ASSERT_EQ(admin.Shifts().Count(), 2);
    // Both loads keep both rows instead of failing on a duplicate key. 's1' finds the first shift,
    // and the second is still reachable by position.
    EXPECT_EQ(admin.Shifts().Item(QStringLiteral("s1")), admin.Shifts().Item(1));
    EXPECT_EQ(admin.Shifts().Item(2)->ShiftName(), QStringLiteral("Copy"));
    EXPECT_EQ(admin.Employees().Count(), 2);
    // The terminal's load keeps both employees as well.
    EXPECT_EQ(terminal.Employee_Attendances().Count(), 2);
}

TEST_F(AdminTest, LockedDatabaseFailsClearlyAndChangesNothing) {
    Admin admin;
    admin.CreateYearCalendar(2004);
    // Waits are kept short so that the blocked calls fail instead of stalling.
    db().SetBusyWait(50);
    Connection other(QStringLiteral("other"));
    other.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    {
        Transaction hold(other);
        // The INSERT makes the other connection's open transaction a writer, and that holds the
        // lock the calls below run into.
        other.Execute(QStringLiteral("INSERT INTO AttendanceLog (UserName) VALUES ('x')"));
        EXPECT_THROW(AddEmployee(admin, QStringLiteral("E1")), DatabaseError);
        EXPECT_THROW(admin.AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0), DatabaseError);
        EXPECT_THROW(admin.AddYearHoliday(2005), DatabaseError);
    }
    // After the failures, every list and table is as before: the 2004 calendar keeps its 366 days
    // and no 2005 days exist.
    EXPECT_EQ(admin.Employees().Count(), 0);
    EXPECT_EQ(admin.Shifts().Count(), 0);
    EXPECT_EQ(admin.CalendarHolidays().Count(), 366);
    EXPECT_EQ(admin.YearHolidays().Count(), 0);
    EXPECT_EQ(Count(QStringLiteral("Employee")), 0);
    EXPECT_EQ(CompanyRows(2005), 0);
    // Once the other writer is done, the same calls succeed.
    AddEmployee(admin, QStringLiteral("E1"));
    EXPECT_EQ(PersonalRows(QStringLiteral("E1"), 2004), 366);
}

TEST_F(AdminTest, TerminalLoadsOnlyEmployeesWithTheirPhotos) {
    Admin admin;
    // E2 is added before E1 to show the terminal orders by code.
    AddEmployee(admin, QStringLiteral("E2"));
    AddEmployee(admin, QStringLiteral("E1"));
    admin.Employees().Item(QStringLiteral("E2"))->EditPicture(WriteFile(QStringLiteral("p.bmp"), "jpegdata"));
    // The file at E2's picture path is removed, yet the terminal still gets the 8 photo bytes.
    QFile::remove(PictureFilePath(PictureKind::Employee, QStringLiteral("E2")));

    Admin_Attendance terminal;
    // The terminal list is empty until it is loaded.
    EXPECT_EQ(terminal.Employee_Attendances().Count(), 0);
    terminal.LoadEmployee_Attendance();
    ASSERT_EQ(terminal.Employee_Attendances().Count(), 2);
    // E1 comes first, though added second.
    EXPECT_EQ(terminal.Employee_Attendances().Item(1)->EmployeeCode(), QStringLiteral("E1"));
    const auto withPhoto = terminal.Employee_Attendances().Item(QStringLiteral("e2"));
    ASSERT_NE(withPhoto, nullptr);
    EXPECT_EQ(withPhoto->EmployeePictureLength(), 8);
    EXPECT_EQ(ReadFile(withPhoto->EmployeePicture()), QByteArray("jpegdata"));
    // E1 has no photo, so its picture path is empty.
    EXPECT_EQ(terminal.Employee_Attendances().Item(1)->EmployeePicture(), QString());
    // With no middle name, the display name is just 'Last, First'.
    EXPECT_EQ(withPhoto->EmployeeName(), QStringLiteral("Last, First"));
}

} // namespace

namespace brevola::test {
namespace {

// ---- codes stored trimmed; look-alikes refused

TEST_F(AdminTest, CodesAreStoredTrimmedAndLookAlikesAreRefused) {
    Admin admin;
    // Blanks around codes are dropped before storing, including the shift code inside Department
    // and Employee rows and the code of the list item.
    admin.AddShift(QStringLiteral(" S1 "), QStringLiteral("Day"), 8, 0, 17, 0);
    admin.AddDepartment(QStringLiteral("D1 "), QStringLiteral(" S1"), QStringLiteral("Sales"), QString());
    AddEmployee(admin, QStringLiteral("E1 "), QStringLiteral(" S1 "));
    admin.AddAdministrator(QStringLiteral(" boss "), QStringLiteral("pw"), 0);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT ShiftCode FROM Shift")).toString(), QStringLiteral("S1"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT DepartmentCode || '|' || ShiftCode FROM Department")).toString(),
              QStringLiteral("D1|S1"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT EmployeeCode || '|' || ShiftCode FROM Employee")).toString(),
              QStringLiteral("E1|S1"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT UserName FROM Admin")).toString(), QStringLiteral("boss"));
    EXPECT_EQ(admin.Employees().Item(QStringLiteral("E1"))->EmployeeCode(), QStringLiteral("E1"));

    // Codes that differ only in blanks or letter case, listed or only stored, are duplicates.
    EmployeeRow(QStringLiteral(" E9")).Id(99).AddTo(db());
    // ' E9' was written straight into the table, so adding 'E9' must clash with a stored row that
    // was never in the list.
    const std::vector<std::pair<const char*, std::function<void()>>> lookAlikes{
        {"shift", [&] { admin.AddShift(QStringLiteral("s1  "), QStringLiteral("x"), 1, 0, 2, 0); }},
        {"department", [&] { admin.AddDepartment(QStringLiteral(" d1"), QStringLiteral("S1"), QString(), QString()); }},
        {"employee", [&] { AddEmployee(admin, QStringLiteral("  e1")); }},
        {"stored employee", [&] { AddEmployee(admin, QStringLiteral("E9")); }},
        {"administrator", [&] { admin.AddAdministrator(QStringLiteral("BOSS "), QStringLiteral("pw"), 0); }}};
    for (const auto& [what, add] : lookAlikes) {
        EXPECT_THROW(add(), DatabaseError) << what;
    }
    // Only the first shift, department and administrator remain, plus two employees: E1 and the
    // stored ' E9'.
    EXPECT_EQ(Count(QStringLiteral("Shift")) + Count(QStringLiteral("Department")) + Count(QStringLiteral("Admin")), 3);
    EXPECT_EQ(Count(QStringLiteral("Employee")), 2);
}

TEST_F(AdminTest, EditsStoreTheirCodesTrimmed) {
    Admin admin;
    admin.AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
    admin.AddShift(QStringLiteral("S2"), QStringLiteral("Night"), 20, 0, 5, 0);
    admin.AddDepartment(QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("Sales"), QString());
    admin.CreateYearCalendar(2004);
    AddEmployee(admin, QStringLiteral("E1"));
    // EditDepartment stores the shift code trimmed.
    admin.Departments().Item(QStringLiteral("D1"))->EditDepartment(QStringLiteral(" S2 "), QStringLiteral("Sales"),
                                                                   QString());
    const auto e1 = admin.Employees().Item(QStringLiteral("E1"));
    // No employee code is passed, and E1 keeps its code. The edit's date is 2004-07-01.
    e1->EditEmployee({.employeeId = 1,
                      .shiftCode = QStringLiteral("S2 "),
                      .firstName = QStringLiteral("First"),
                      .lastName = QStringLiteral("Last"),
                      .departmentCode = QStringLiteral(" D1"),
                      .birthDate = QDate(1970, 12, 5),
                      .hireDate = QDate(2000, 2, 1)},
                     QDate(2004, 7, 1));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT ShiftCode FROM Department")).toString(), QStringLiteral("S2"));
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT ShiftCode || '|' || DepartmentCode FROM Employee")).toString(),
              QStringLiteral("S2|D1"));
    // Only days from that date on take the new shift: July through December is 31+31+30+31+30+31 =
    // 184.
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE ShiftCode = 'S2'")).toInt(),
              184);
    e1->LoadPersonalCalendar();
    const auto day = e1->CalendarPersonals().Item(QStringLiteral("05-01-2004"));
    // EditPersonalCalendar trims the employee and shift codes it writes into the day's row.
    day->EditPersonalCalendar(QStringLiteral("05-01-2004"), 0, QStringLiteral(" E1 "), QStringLiteral(" S1 "),
                              QString());
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT EmployeeCode || '|' || ShiftCode FROM PersonalCalendar "
                                         "WHERE PersonalCalendarDate = '2004-01-05'"))
                  .toString(),
              QStringLiteral("E1|S1"));
}

// ---- the lists follow committed transactions only

TEST_F(AdminTest, ListsIgnoreWhatARolledBackOuterTransactionDid) {
    // S0, E0 and year 2003 with its 365 days exist before the outer transaction starts.
    Admin admin;
    admin.AddShift(QStringLiteral("S0"), QStringLiteral("Kept"), 8, 0, 17, 0);
    admin.CreateYearCalendar(2003);
    admin.LoadYearHoliday();
    AddEmployee(admin, QStringLiteral("E0"), QStringLiteral("S0"));
    {
        Transaction outer(db());
        admin.AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
        admin.DeleteShift(QStringLiteral("S0"));
        admin.AddDepartment(QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("Sales"), QString());
        admin.AddAdministrator(QStringLiteral("boss"), QStringLiteral("pw"), 0);
        AddEmployee(admin, QStringLiteral("E1"));
        admin.DeleteEmployee(QStringLiteral("E0"));
        admin.AddYearHoliday(2004);
        admin.DeleteYearHoliday(2003);
        EXPECT_EQ(admin.Shifts().Count(), 1) << "changed before the commit";
    } // rolled back
    // After the rollback every list is as before: S0 is still there, there is no department or
    // administrator, E0 remains without E1, and only 2003 and its 365 days are listed.
    EXPECT_EQ(admin.Shifts().Count(), 1);
    EXPECT_NE(admin.Shifts().Item(QStringLiteral("S0")), nullptr);
    EXPECT_EQ(admin.Departments().Count() + admin.Administrators().Count(), 0);
    EXPECT_EQ(admin.Employees().Count(), 1);
    EXPECT_NE(admin.Employees().Item(QStringLiteral("E0")), nullptr);
    EXPECT_EQ(admin.YearHolidays().Count(), 1);
    EXPECT_NE(admin.YearHolidays().Item(QStringLiteral("2003")), nullptr);
    EXPECT_EQ(admin.CalendarHolidays().Count(), 365);

    {
        Transaction outer(db());
        admin.AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
        AddEmployee(admin, QStringLiteral("E1"));
        admin.AddYearHoliday(2004);
        // Once committed, the same calls show up in the lists.
        outer.Commit();
    }
    EXPECT_NE(admin.Shifts().Item(QStringLiteral("S1")), nullptr);
    EXPECT_NE(admin.Employees().Item(QStringLiteral("E1")), nullptr);
    EXPECT_NE(admin.YearHolidays().Item(QStringLiteral("2004")), nullptr);
    // 2004's 366 days now sit beside 2003's 365.
    EXPECT_EQ(admin.CalendarHolidays().Count(), 365 + 366);
}

// ---- several statements land together or not at all

class EmployeeTransactions;

// One case: a trigger that aborts the second statement of an employee operation, the operation
// itself, and checks that it left no trace.
struct InjectedFailure {
    const char* name;
    const char* trigger; // makes the operation's second statement fail
    // Run with the expectation that it throws DatabaseError.
    std::function<void(EmployeeTransactions&, Admin&)> operation;
    // Checks that the table and list are as they were before the call.
    std::function<void(EmployeeTransactions&, Admin&)> unchanged;
};

void PrintTo(const InjectedFailure& c, std::ostream* os) { *os << c.name; }

// Public wrappers let the case lambdas, which are not members, reach the fixture's protected Count
// and AddEmployee.
class EmployeeTransactions : public AdminTest, public ::testing::WithParamInterface<InjectedFailure> {
public:
    qint64 Rows(const QString& table) { return Count(table); }
    void Add(Admin& admin, const QString& code) { AddEmployee(admin, code); }
};

// E0 and its days are set up before the trigger exists, so setup never trips it.
TEST_P(EmployeeTransactions, AFailingSecondStatementUndoesTheFirst) {
    const InjectedFailure& c = GetParam();
    Admin admin;
    admin.CreateYearCalendar(2004);
    AddEmployee(admin, QStringLiteral("E0"));
    const qint64 days = Count(QStringLiteral("PersonalCalendar"));
    db().Execute(QString::fromUtf8(c.trigger));
    EXPECT_THROW(c.operation(*this, admin), DatabaseError);
    // The day count matches the count from before the call: neither the first statement nor any
    // day row survived.
    EXPECT_EQ(Count(QStringLiteral("PersonalCalendar")), days);
    c.unchanged(*this, admin);
    // The failed call left no transaction open behind it.
    EXPECT_EQ(db().TransactionDepth(), 0);
}

// AddEmployee: every PersonalCalendar insert aborts, so the Employee row written first must be
// undone. DeleteEmployee: every PersonalCalendar delete aborts, so E0 must keep its row and days.
INSTANTIATE_TEST_SUITE_P(
    Admin, EmployeeTransactions,
    ::testing::Values(
        InjectedFailure{"AddEmployee",
                        "CREATE TRIGGER Fail BEFORE INSERT ON PersonalCalendar BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                        [](EmployeeTransactions& t, Admin& a) { t.Add(a, QStringLiteral("E1")); },
                        [](EmployeeTransactions& t, Admin& a) {
                            // Only E0's row remains, and E1 never reached the list.
                            EXPECT_EQ(t.Rows(QStringLiteral("Employee")), 1);
                            EXPECT_EQ(a.Employees().Item(QStringLiteral("E1")), nullptr);
                        }},
        InjectedFailure{"DeleteEmployee",
                        "CREATE TRIGGER Fail BEFORE DELETE ON PersonalCalendar BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                        [](EmployeeTransactions&, Admin& a) { a.DeleteEmployee(QStringLiteral("E0")); },
                        [](EmployeeTransactions& t, Admin& a) {
                            EXPECT_EQ(t.Rows(QStringLiteral("Employee")), 1);
                            // E0 keeps its row and its list item.
                            EXPECT_NE(a.Employees().Item(QStringLiteral("E0")), nullptr);
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace brevola::test
