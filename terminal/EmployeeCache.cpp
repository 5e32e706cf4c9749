/*
 * Loads the code and photo of each employee once, writes each photo whose stored length is
 * positive to a file, and looks employees up by code regardless of case and surrounding blanks.
 * The rows are collected in a local map and swapped in whole, so a query that throws leaves the
 * earlier items in place.
 */
#include "EmployeeCache.h"

#include "Database.h"
#include "Helpers.h"

namespace brevola {

void EmployeeCache::LoadEmployee_Attendance() {
    QHash<QString, CachedEmployee> loaded;
    Recordset rs = MainConnection().Query(QStringLiteral(
        "SELECT EmployeeCode, EmployeePicture, EmployeePictureLength FROM Employee ORDER BY EmployeeCode ASC"));
    while (rs.Next()) {
        CachedEmployee employee;
        employee.EmployeeCode = rs.Text(QStringLiteral("EmployeeCode"));
        employee.EmployeePictureLength = rs.Int(QStringLiteral("EmployeePictureLength"));
        if (employee.EmployeePictureLength > 0) {
            employee.EmployeePicture = SaveBlobToFile(rs.Bytes(QStringLiteral("EmployeePicture")), PictureKind::Employee,
                                                      employee.EmployeeCode, employee.EmployeePictureLength);
        }
        // Codes that differ only in case share one key, so the later row in the query's order
        // replaces the earlier one.
        loaded.insert(employee.EmployeeCode.toUpper(), employee);
    }
    items_ = std::move(loaded);
}

const CachedEmployee* EmployeeCache::Item(const QString& employeeCode) const {
    // The lookup trims and upper-cases the code so that it matches the keys stored at load.
    const auto it = items_.constFind(employeeCode.trimmed().toUpper());
    return it == items_.constEnd() ? nullptr : &it.value();
}

} // namespace brevola
