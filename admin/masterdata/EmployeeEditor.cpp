/*
 * Holds the employee window's save rules apart from its widgets. Save derives the status from the
 * resign date and the numeric ID from the typed text. It runs ValidateEmployee first and
 * CheckUnique only once every required field is filled, and writes through the shared Admin object
 * only when neither refuses. After an add or edit, the photo path kept in pictureFile_ by
 * ChoosePicture is stored on the employee and then dropped.
 */
#include "EmployeeEditor.h"

#include "Admin.h"
#include "Helpers.h"
#include "ProgramState.h"

namespace brevola {

namespace {

using Field = EmployeeRefusal::Field;

// Builds the refusal for an empty field; the message text is read as Latin-1.
EmployeeRefusal Required(Field field, const char* message) {
    return {field, EmployeeRefusal::Kind::Required, QString::fromLatin1(message)};
}

EmployeeRefusal NotUnique(Field field, const char* message) {
    return {field, EmployeeRefusal::Kind::NotUnique, QString::fromLatin1(message)};
}

} // namespace

EmployeeFields EmployeeEditor::WithStatus(EmployeeFields fields) {
    // A valid resign date gives status 1; an empty box, an invalid date, gives 0.
    fields.status = fields.outDate.isValid() ? 1 : 0;
    return fields;
}

std::optional<EmployeeRefusal> EmployeeEditor::ValidateEmployee(const EmployeeFields& fields,
                                                                const QString& idText) {
    // Every condition is evaluated up front, and array order alone decides which refusal wins: a
    // record missing both its first name and its city is refused for the first name.
    const std::pair<bool, EmployeeRefusal> required[] = {
        {IsBlank(fields.employeeCode), Required(Field::Code, "Employee Code can not be empty")},
        {IsBlank(idText), Required(Field::Id, "Fingerprint ID can not be empty")},
        {IsBlank(fields.firstName), Required(Field::FirstName, "Employee First Name can not be empty")},
        {!fields.birthDate.isValid(), Required(Field::BirthDate, "Employee Birth Date can not be empty")},
        {!fields.hireDate.isValid(), Required(Field::HireDate, "Employee Hire Date can not be empty")},
        {IsBlank(fields.address), Required(Field::Address, "Employee Address can not be empty")},
        {IsBlank(fields.city), Required(Field::City, "Employee City can not be empty")},
        {IsBlank(fields.state), Required(Field::State, "Employee State can not be empty")},
        {IsBlank(fields.postalCode), Required(Field::PostCode, "Employee Postal Code can not be empty")},
        {IsBlank(fields.departmentCode), Required(Field::Department, "Employee Department can not be empty")},
        {IsBlank(fields.shiftCode), Required(Field::Shift, "Employee Shift can not be empty")},
    };
    for (const auto& [empty, refusal] : required) {
        if (empty) {
            return refusal;
        }
    }
    return std::nullopt;
}

std::optional<EmployeeRefusal> EmployeeEditor::CheckUnique(const EmployeeFields& fields, int position) {
    const Employees& employees = AdminObject().Employees();
    // Positions run from 1 to Count(). Empty slots and the record's own position are skipped, so
    // an edited employee never collides with itself.
    for (int other = 1; other <= employees.Count(); ++other) {
        const auto employee = employees.Item(other);
        if (!employee || other == position) {
            continue;
        }
        // Only a new record (position 0) has its code compared; an edit is checked for its
        // fingerprint ID alone.
        if (position == 0 && SameKey(fields.employeeCode, employee->EmployeeCode())) {
            return NotUnique(Field::Code, "Employee Code must be unique");
        }
        // The first conflict ends the scan: if employee 3 shares the new ID and employee 5 the new
        // code, the ID refusal comes back.
        if (employee->EmployeeID() == fields.employeeId) {
            return NotUnique(Field::Id, "Employee Fingerprint ID must be unique");
        }
    }
    return std::nullopt;
}

EmployeeSaveResult EmployeeEditor::Save(bool addMode, const EmployeeFields& shown, const QString& idText,
                                        int position, const QDate& shiftChangesDate) {
    EmployeeSaveResult result;
    EmployeeFields fields = WithStatus(shown);
    // The trimmed box text becomes the stored number, so " 12" is saved as 12.
    fields.employeeId = idText.trimmed().toInt();
    result.refusal = ValidateEmployee(fields, idText);
    if (!result.refusal) {
        result.refusal = CheckUnique(fields, addMode ? 0 : position);
    }
    if (result.refusal) {
        result.outcome = EmployeeSaveResult::Outcome::Refused;
        return result;
    }

    Admin& admin = AdminObject();
    std::shared_ptr<Employee> employee;
    if (addMode) {
        admin.AddEmployee(fields);
        result.outcome = EmployeeSaveResult::Outcome::Added;
        // The new employee is taken to be the last in the collection, so its position is the new
        // count.
        result.position = admin.Employees().Count();
        employee = admin.Employees().Item(result.position);
    } else {
        employee = admin.Employees().Item(position);
        if (!employee) {
            // An employee gone from its position returns the default NoRecord outcome, and the
            // chosen photo stays for a later save.
            return result;
        }
        employee->EditEmployee(fields, shiftChangesDate);
        result.outcome = EmployeeSaveResult::Outcome::Edited;
        result.position = position;
    }
    if (!pictureFile_.isEmpty() && employee) {
        employee->EditPicture(pictureFile_);
    }
    pictureFile_.clear();
    return result;
}

} // namespace brevola
