#pragma once
// The employee window's rules without its widgets: the required fields in the order a save
// checks them, unique codes and fingerprint IDs, the status a resign date gives, the save itself
// and the photo chosen for the record until it is saved.
#include "Employee.h"

#include <QDate>
#include <QString>
#include <optional>

namespace brevola {

// Why a save was refused, and the field that gets the focus.
struct EmployeeRefusal {
    enum class Field {
        Code,
        Id,
        FirstName,
        BirthDate,
        HireDate,
        Address,
        City,
        State,
        PostCode,
        Department,
        Shift
    };
    enum class Kind { Required, NotUnique };
    Field field = Field::Code;
    Kind kind = Kind::Required;
    QString message;
};

struct EmployeeSaveResult {
    enum class Outcome { Added, Edited, Refused, NoRecord };
    Outcome outcome = Outcome::NoRecord;
    std::optional<EmployeeRefusal> refusal;
    // The saved employee's 1-based position in Employees.
    int position = 0;
};

class EmployeeEditor {
public:
    // The record as the window shows it: `fields` with its dates (an empty date box is an invalid
    // date) and `idText`, the fingerprint ID box as typed. The status follows the resign date.
    static EmployeeFields WithStatus(EmployeeFields fields);

    // The first required field that is empty, in the order of the window's boxes.
    static std::optional<EmployeeRefusal> ValidateEmployee(const EmployeeFields& fields,
                                                           const QString& idText);
    // A new record's code or fingerprint ID already used, employee by employee in collection
    // order; `position` 0. An edited record (`position` its own) may keep its own ID only.
    // IDs compare as numbers, codes without regard to case and surrounding blanks.
    static std::optional<EmployeeRefusal> CheckUnique(const EmployeeFields& fields, int position);

    // Adds the record, or writes the employee at `position` and moves its days to the shown
    // shift from a valid `shiftChangesDate` on; then stores the chosen photo. Throws DatabaseError.
    EmployeeSaveResult Save(bool addMode, const EmployeeFields& fields, const QString& idText, int position,
                            const QDate& shiftChangesDate);

    // The photo chosen for the shown record; "" = none. It is kept until the record is saved
    // or another record (or none) is shown.
    QString PictureFile() const { return pictureFile_; }
    void ChoosePicture(const QString& path) { pictureFile_ = path; }
    void ForgetPicture() { pictureFile_.clear(); }

private:
    QString pictureFile_;
};

} // namespace brevola
