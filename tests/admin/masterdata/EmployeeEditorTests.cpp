// The employee window's rules without the window: required fields, unique codes and IDs, the
// status of a resign date, and the photo chosen for a record.
#include "EmployeeEditor.h"
#include "MasterDataRecordsTest.h"

#include <QImage>
#include <functional>

namespace brevola {
namespace {

using Field = EmployeeRefusal::Field;
using Kind = EmployeeRefusal::Kind;
using Outcome = EmployeeSaveResult::Outcome;

// Seeds shifts S1 and S2 and department D1, so the shift and department codes used by Complete()
// name stored records, and S2 is there for the shift change in the save test.
class EmployeeEditorTest : public test::MasterDataRecordsTest {
protected:
    void SetUp() override {
        MasterDataRecordsTest::SetUp();
        AddShift(QStringLiteral("S1"));
        AddShift(QStringLiteral("S2"));
        AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
    }
    // Every required field filled.
    static EmployeeFields Complete(const QString& code = QStringLiteral("E9")) {
        // employeeId is not set here; the tests that need it assign it, and the validation test
        // passes the ID separately as text.
        return {.employeeCode = code,
                .shiftCode = QStringLiteral("S1"),
                .firstName = QStringLiteral("Ann"),
                .address = QStringLiteral("Street 1"),
                .departmentCode = QStringLiteral("D1"),
                .gender = QStringLiteral("Female"),
                .birthDate = QDate(1970, 5, 12),
                .hireDate = QDate(2000, 2, 1),
                .city = QStringLiteral("Town"),
                .state = QStringLiteral("State"),
                .country = QStringLiteral("United States"),
                .postalCode = QStringLiteral("12345")};
    }
    // The column name is spliced into the SQL while the code is bound as a parameter. The value
    // comes back through QVariant::toString, so a NULL column reads as an empty string.
    QString Stored(const QString& column, const QString& code) {
        return db()
            .Scalar(QStringLiteral("SELECT %1 FROM Employee WHERE EmployeeCode = ?").arg(column), {code})
            .toString();
    }
    // Writes a small 8x8 BMP into the fixture's folder and returns its path. Each call overwrites
    // the same face.bmp.
    QString Picture() {
        const QString path = FolderFile(QStringLiteral("face.bmp"));
        QImage(8, 8, QImage::Format_RGB32).save(path, "BMP");
        return path;
    }
};

// ValidateEmployee returns an empty optional when nothing is missing, otherwise a refusal naming
// one field, its kind and the message shown to the user.
TEST_F(EmployeeEditorTest, TheFirstEmptyRequiredFieldIsNamedInTheWindowsOrder) {
    struct Case {
        const char* what;
        // Blanks either a record field or the separate ID text, which ValidateEmployee takes as
        // its own argument.
        std::function<void(EmployeeFields&, QString&)> blank;
        Field field;
        QString message;
    };
    // Listed in the window's order. Whitespace-only values ("  ", " ", " \n ") must count as
    // empty, just as cleared strings and null dates do.
    const Case cases[] = {
        {"code", [](EmployeeFields& f, QString&) { f.employeeCode = QStringLiteral("  "); }, Field::Code,
         "Employee Code can not be empty"},
        {"ID", [](EmployeeFields&, QString& id) { id = QStringLiteral(" "); }, Field::Id,
         "Fingerprint ID can not be empty"},
        {"first name", [](EmployeeFields& f, QString&) { f.firstName.clear(); }, Field::FirstName,
         "Employee First Name can not be empty"},
        {"birth date", [](EmployeeFields& f, QString&) { f.birthDate = {}; }, Field::BirthDate,
         "Employee Birth Date can not be empty"},
        {"hire date", [](EmployeeFields& f, QString&) { f.hireDate = {}; }, Field::HireDate,
         "Employee Hire Date can not be empty"},
        {"address of blanks", [](EmployeeFields& f, QString&) { f.address = QStringLiteral(" \n "); },
         Field::Address, "Employee Address can not be empty"},
        {"city", [](EmployeeFields& f, QString&) { f.city.clear(); }, Field::City,
         "Employee City can not be empty"},
        {"state", [](EmployeeFields& f, QString&) { f.state.clear(); }, Field::State,
         "Employee State can not be empty"},
        {"post code", [](EmployeeFields& f, QString&) { f.postalCode.clear(); }, Field::PostCode,
         "Employee Postal Code can not be empty"},
        {"department", [](EmployeeFields& f, QString&) { f.departmentCode.clear(); }, Field::Department,
         "Employee Department can not be empty"},
        {"shift", [](EmployeeFields& f, QString&) { f.shiftCode.clear(); }, Field::Shift,
         "Employee Shift can not be empty"},
    };
    EmployeeFields fields = Complete();
    QString id = QStringLiteral("1");
    // The untouched record passes first, so every later refusal comes only from the fields the
    // cases blank.
    EXPECT_FALSE(EmployeeEditor::ValidateEmployee(fields, id));
    // Blanked from the last to the first: each time the earliest blank field is named.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
        SCOPED_TRACE(c->what);
        c->blank(fields, id);
        const auto refusal = EmployeeEditor::ValidateEmployee(fields, id);
        // ASSERT stops the test here, since each later case builds on the blanks already made.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->field, c->field);
        EXPECT_EQ(refusal->kind, Kind::Required);
        EXPECT_EQ(refusal->message, c->message);
    }
    // Optional fields may stay empty.
    fields = Complete();
    fields.middleName = fields.lastName = fields.title = fields.email = fields.notes = QString();
    // The ID text "0" is accepted: only a blank ID is refused as missing.
    EXPECT_FALSE(EmployeeEditor::ValidateEmployee(fields, QStringLiteral("0")));
}

// CheckUnique takes the record's position: 0 for a new record, otherwise the edited record's own
// position, whose code and ID are not held against it.
TEST_F(EmployeeEditorTest, CodesAndIdsInUseAreRefusedEmployeeByEmployee) {
    // E1 (ID 7) and E2 (ID 8) take positions 1 and 2.
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0, 7);
    AddEmployee(QStringLiteral("E2"), QStringLiteral("D1"), 0, 8);
    struct Case {
        const char* what;
        QString code;
        qint32 id;
        int position; // 0 = a new record
        std::optional<Field> refused;
    };
    // Codes are compared trimmed and without regard to letter case. When both code and ID clash
    // with different employees, the employee met first decides. "E2" with 7 meets E1's ID first
    // and is refused on Id, while "e1" with 8 meets E1's code first and is refused on Code.
    const Case cases[] = {
        {"new code and ID", "E3", 9, 0, std::nullopt},
        {"code of another, letter case and blanks aside", " e2 ", 9, 0, Field::Code},
        {"ID of another", "E3", 8, 0, Field::Id},
        {"the first employee's ID before the second one's code", "E2", 7, 0, Field::Id},
        {"the first employee's code before the second one's ID", "e1", 8, 0, Field::Code},
        {"an edited record keeps its own ID", "E1", 7, 1, std::nullopt},
        {"an edited record takes another's ID", "E1", 8, 1, Field::Id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmployeeFields fields = Complete(c.code);
        fields.employeeId = c.id;
        const auto refusal = EmployeeEditor::CheckUnique(fields, c.position);
        // Compares presence first, so an unexpected refusal or a missing one fails before its
        // fields are read.
        ASSERT_EQ(refusal.has_value(), c.refused.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->field, *c.refused);
            EXPECT_EQ(refusal->kind, Kind::NotUnique);
            EXPECT_EQ(refusal->message, *c.refused == Field::Code
                                            ? QStringLiteral("Employee Code must be unique")
                                            : QStringLiteral("Employee Fingerprint ID must be unique"));
        }
    }
}

// Save's first argument selects adding (true) or editing, then come the fields, the ID text, the
// position and an effective date.
TEST_F(EmployeeEditorTest, SaveAddsAndEditsWithTheStatusOfTheResignDate) {
    EmployeeEditor editor;
    EmployeeFields fields = Complete(QStringLiteral("E1"));
    // The ID text " 012" is trimmed and stored as the number 12, and the first added record gets
    // position 1.
    EmployeeSaveResult result = editor.Save(true, fields, QStringLiteral(" 012"), 0, {});
    EXPECT_EQ(result.outcome, Outcome::Added);
    EXPECT_EQ(result.position, 1);
    EXPECT_EQ(Stored(QStringLiteral("EmployeeID"), QStringLiteral("E1")), QStringLiteral("12"));
    EXPECT_EQ(Stored(QStringLiteral("EmployeeBirthDate"), QStringLiteral("E1")),
              QStringLiteral("1970-05-12"));
    // Without a resign date the status is stored as 0 and EmployeeOutDate stays NULL.
    EXPECT_EQ(Stored(QStringLiteral("EmployeeStatus"), QStringLiteral("E1")), QStringLiteral("0"));
    EXPECT_TRUE(db().Scalar(QStringLiteral("SELECT EmployeeOutDate FROM Employee")).isNull());

    // Setting a resign date stores status 1 and the date. The shift change to S2 is held back
    // because no effective date is passed.
    fields.outDate = QDate(2004, 3, 1);
    fields.shiftCode = QStringLiteral("S2");
    result = editor.Save(false, fields, QStringLiteral("12"), 1, {});
    EXPECT_EQ(result.outcome, Outcome::Edited);
    EXPECT_EQ(Stored(QStringLiteral("EmployeeStatus"), QStringLiteral("E1")), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("EmployeeOutDate"), QStringLiteral("E1")), QStringLiteral("2004-03-01"));
    EXPECT_EQ(Stored(QStringLiteral("ShiftCode"), QStringLiteral("E1")), QStringLiteral("S1"))
        << "the shift moves only with an effective date";
    // The in-memory collection is updated too and shows the date as dd-MM-yyyy, unlike the
    // database's ISO form.
    EXPECT_EQ(admin().Employees().Item(1)->EmployeeOutDate(), QStringLiteral("01-03-2004"));

    fields.outDate = {};
    // Clearing the resign date returns the status to 0, and passing an effective date lets the
    // pending shift change to S2 be stored.
    result = editor.Save(false, fields, QStringLiteral("12"), 1, QDate(2004, 1, 1));
    EXPECT_EQ(Stored(QStringLiteral("EmployeeStatus"), QStringLiteral("E1")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("ShiftCode"), QStringLiteral("E1")), QStringLiteral("S2"));

    // Only one record exists, so editing position 5 finds nothing and stores nothing.
    EXPECT_EQ(editor.Save(false, fields, QStringLiteral("99"), 5, {}).outcome, Outcome::NoRecord);
}

// ChoosePicture only records a path. The image is read and stored by the next save that succeeds.
TEST_F(EmployeeEditorTest, AChosenPhotoWaitsForTheSaveThatStoresTheRecord) {
    EmployeeEditor editor;
    editor.ChoosePicture(Picture());
    EmployeeFields fields = Complete(QStringLiteral("E1"));
    fields.city.clear();
    // City is blank, so the save is refused before anything is written, and the chosen path
    // survives for the retry.
    EmployeeSaveResult result = editor.Save(true, fields, QStringLiteral("1"), 0, {});
    ASSERT_EQ(result.outcome, Outcome::Refused);
    EXPECT_FALSE(editor.PictureFile().isEmpty()) << "kept after a refused save";
    EXPECT_EQ(Count(QStringLiteral("Employee")), 0);

    fields.city = QStringLiteral("Town");
    result = editor.Save(true, fields, QStringLiteral("1"), 0, {});
    ASSERT_EQ(result.outcome, Outcome::Added);
    // A positive stored length shows the image bytes went in with the record, after which the
    // pending path is cleared.
    EXPECT_GT(Stored(QStringLiteral("EmployeePictureLength"), QStringLiteral("E1")).toInt(), 0);
    EXPECT_TRUE(editor.PictureFile().isEmpty()) << "a saved photo is not stored again";

    editor.ChoosePicture(Picture());
    // ForgetPicture drops the pending choice, so E2 is stored without a photo and its length reads
    // 0.
    editor.ForgetPicture();
    fields = Complete(QStringLiteral("E2"));
    fields.employeeId = 2;
    ASSERT_EQ(editor.Save(true, fields, QStringLiteral("2"), 0, {}).outcome, Outcome::Added);
    EXPECT_EQ(Stored(QStringLiteral("EmployeePictureLength"), QStringLiteral("E2")).toInt(), 0);
}

} // namespace
} // namespace brevola
