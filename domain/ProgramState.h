#pragma once
// The administration program's root objects, set by the start-up after the login.
#include "Admin.h"
#include "LinkClass.h"

namespace brevola {

// The root object; throws DatabaseError when the start-up has not created it yet.
Admin& AdminObject();
// Whether the root object exists (it does not before the login).
bool AdminObjectExists();
// The notification hub; throws DatabaseError before the start-up has created it.
LinkClass& LinkObject();
bool LinkObjectExists();

// Creates a new Admin and LinkClass (replacing earlier ones).
void CreateAdminObjects();
// Releases the root object (the hub stays).
void ReleaseAdminObject();
// Releases both (tests).
void ResetProgramObjects();

// 1 when some loaded employee has EmployeeStatus 0, else 0 (also before the login).
int ActiveEmployeeExists();

// StatusPosition in the root object's StatusWorks; 0 before the login.
int StatusPosition(int statusId);

} // namespace brevola
