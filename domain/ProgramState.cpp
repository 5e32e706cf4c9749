/*
 * Holds the program's one Admin data object and one LinkClass hub, both made by
 * CreateAdminObjects. The accessors throw a NotOpen DatabaseError before creation, while the
 * Exists functions let callers test first. ReleaseAdminObject drops only the data and keeps the
 * hub; ResetProgramObjects drops both.
 */
#include "ProgramState.h"

#include "Database.h"

#include <memory>

namespace brevola {
namespace {

std::unique_ptr<Admin> adminObject;
std::unique_ptr<LinkClass> linkObject;

} // namespace

Admin& AdminObject() {
    if (!adminObject) {
        throw DatabaseError(DbErrors::NotOpen, QStringLiteral("The program's data is not loaded yet."));
    }
    return *adminObject;
}

bool AdminObjectExists() { return adminObject != nullptr; }

LinkClass& LinkObject() {
    if (!linkObject) {
        throw DatabaseError(DbErrors::NotOpen, QStringLiteral("The notification hub does not exist yet."));
    }
    return *linkObject;
}

bool LinkObjectExists() { return linkObject != nullptr; }

void CreateAdminObjects() {
    adminObject = std::make_unique<Admin>();
    linkObject = std::make_unique<LinkClass>();
}

void ReleaseAdminObject() { adminObject.reset(); }

void ResetProgramObjects() {
    adminObject.reset();
    linkObject.reset();
}

int StatusPosition(int statusId) {
    return adminObject ? StatusPosition(statusId, adminObject->StatusWorks()) : 0;
}

int ActiveEmployeeExists() {
    if (!adminObject) {
        return 0;
    }
    for (const auto& employee : adminObject->Employees()) {
        // Returns 1 at the first employee whose EmployeeStatus is 0, and 0 when there is none or
        // no data is loaded.
        if (employee->EmployeeStatus() == 0) {
            return 1;
        }
    }
    return 0;
}

} // namespace brevola
