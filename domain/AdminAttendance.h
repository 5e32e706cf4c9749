#pragma once
// The terminal's view of the domain: only the employees, loaded once at its start.
#include "Employee.h"
#include "KeyedCollection.h"

namespace brevola {

// The terminal's employee: the shared properties, loader, EmployeeName and IdleEmployee;
// no calendar and no editing.
using Employee_Attendance = EmployeeRecord;
using Employee_Attendances = KeyedCollection<Employee_Attendance>;

class Admin_Attendance {
public:
    // Empty until loaded.
    brevola::Employee_Attendances& Employee_Attendances() { return employees_; }
    // Every employee in code order, keyed by EmployeeCode; employees with a photo get their
    // photo file (PictureKind::Employee).
    void LoadEmployee_Attendance();

private:
    brevola::Employee_Attendances employees_;
};

} // namespace brevola
