#pragma once
// A department with its default shift.
#include <QString>

namespace brevola {

class Recordset;

// The longest department code the windows take.
constexpr int DepartmentCodeLimit = 15;

class Department {
public:
    QString ShiftCode() const { return shiftCode_; }
    void SetShiftCode(const QString& value) { shiftCode_ = value; }
    QString DepartmentCode() const { return departmentCode_; }
    void SetDepartmentCode(const QString& value) { departmentCode_ = value; }
    QString DepartmentName() const { return departmentName_; }
    void SetDepartmentName(const QString& value) { departmentName_ = value; }
    QString DepartmentDescription() const { return departmentDescription_; }
    void SetDepartmentDescription(const QString& value) { departmentDescription_ = value; }

    // Writes the row (the code never changes), then takes the new values.
    void EditDepartment(const QString& vShiftCode, const QString& vDepartmentName,
                        const QString& vDepartmentDescription);

    void LoadFromRecordset(const Recordset& rs);

private:
    QString shiftCode_;
    QString departmentCode_;
    QString departmentName_;
    QString departmentDescription_;
};

} // namespace brevola
