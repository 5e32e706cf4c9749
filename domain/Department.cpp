/*
 * Fills a department from a result row and writes edits of its shift, name and description to the
 * Department row with its code, taking the new values into memory only after the write succeeds.
 */
#include "Department.h"

#include "Database.h"

namespace brevola {

void Department::LoadFromRecordset(const Recordset& rs) {
    departmentCode_ = rs.Text(QStringLiteral("DepartmentCode"));
    departmentName_ = rs.Text(QStringLiteral("DepartmentName"));
    departmentDescription_ = rs.Text(QStringLiteral("DepartmentDescription"));
    shiftCode_ = rs.Text(QStringLiteral("ShiftCode"));
}

void Department::EditDepartment(const QString& vShiftCode, const QString& vDepartmentName,
                                const QString& vDepartmentDescription) {
    // Only the shift code is trimmed, since codes are stored without surrounding blanks; the name
    // and description are stored as given.
    const QString shiftCode = vShiftCode.trimmed();
    MainConnection().Execute(QStringLiteral("UPDATE Department SET ShiftCode = ?, DepartmentName = ?, "
                                            "DepartmentDescription = ? WHERE DepartmentCode = ?"),
                             {shiftCode, vDepartmentName, vDepartmentDescription, departmentCode_});
    // Reached only when Execute did not throw, so a failed write leaves the object unchanged.
    shiftCode_ = shiftCode;
    departmentName_ = vDepartmentName;
    departmentDescription_ = vDepartmentDescription;
}

} // namespace brevola
