/*
 * Reads every Employee row in code order into a temporary collection keyed by EmployeeCode, then
 * move-assigns it over the member, so a read that throws leaves the previous list in place.
 */
#include "AdminAttendance.h"

#include "Database.h"

namespace brevola {

void Admin_Attendance::LoadEmployee_Attendance() {
    Recordset rs = MainConnection().Query(QStringLiteral("SELECT * FROM Employee ORDER BY EmployeeCode ASC"));
    brevola::Employee_Attendances fresh;
    while (rs.Next()) {
        auto employee = std::make_shared<Employee_Attendance>();
        employee->LoadFromRecordset(rs);
        AddLoaded(fresh, employee, employee->EmployeeCode());
    }
    employees_ = std::move(fresh);
}

} // namespace brevola
