#pragma once
// The root object of the administration program: the domain lists and the operations that
// load, add and delete their rows, the usage checks, the company settings and the year calendars.
#include "Administrator.h"
#include "CalendarHoliday.h"
#include "Department.h"
#include "Employee.h"
#include "KeyedCollection.h"
#include "Shift.h"
#include "StatusWork.h"
#include "YearHoliday.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace brevola {

using StatusWorks = PositionedCollection<StatusWork>;
using Shifts = KeyedCollection<Shift>;
using Departments = KeyedCollection<Department>;
using Employees = KeyedCollection<Employee>;
using CalendarHolidays = KeyedCollection<CalendarHoliday>;
using YearHolidays = YearCollection<YearHoliday>;
using Administrators = KeyedCollection<Administrator>;

// Every operation that writes several rows does so in one transaction, and the lists change only
// after it is committed. Values reach the database bound, never spliced into statements.
// Failures are DatabaseError exceptions.
class Admin {
public:
    Admin();
    ~Admin();
    Admin(const Admin&) = delete;
    Admin& operator=(const Admin&) = delete;

    // The lists; each is empty until loaded. A load refills the same list object.
    brevola::Administrators& Administrators();
    brevola::YearHolidays& YearHolidays();
    brevola::CalendarHolidays& CalendarHolidays();
    brevola::Employees& Employees();
    brevola::StatusWorks& StatusWorks();
    brevola::Shifts& Shifts();
    brevola::Departments& Departments();

    // Statuses. AddStatusWork reads both picture files (a missing or empty one leaves that
    // picture empty after its message) and takes the new StatusId from the insert.
    void LoadStatusWork();
    void AddStatusWork(const QString& vStatusName, const QString& fileNameActive, const QString& fileNameNonActive);
    // The status's picture files stay (the shut-down removes them).
    void DeleteStatus(const QString& vStatusName);
    // True when some personal calendar day holds this StatusId.
    bool StatusExist(int valueData);

    void LoadShift();
    void AddShift(const QString& vShiftCode, const QString& vShiftName, int vShiftBeginHour, int vShiftBeginMinute,
                  int vShiftEndHour, int vShiftEndMinute);
    void DeleteShift(const QString& vShiftCode);
    // True when some personal calendar day is worked in this shift.
    bool ShiftExist(const QString& valueData);

    void LoadDepartment();
    void AddDepartment(const QString& vDepartmentCode, const QString& vShiftCode, const QString& vDepartmentName,
                       const QString& vDepartmentDescription);
    void DeleteDepartment(const QString& vDepartmentCode);

    void LoadEmployee();
    // The employee gets a personal day for every day of the company calendar, all in one
    // transaction with the row.
    void AddEmployee(const EmployeeFields& fields);
    // Deletes the row and the employee's personal days together, then the photo file. The
    // employee's punches, breaks and closings stay.
    void DeleteEmployee(const QString& vEmployeeCode);

    void LoadCalendarHoliday();
    void AddCalendarHoliday(const QString& vCalendarHolidayDate, int vCalendarHolidayStatus,
                            const QString& vCalendarHolidayStatusDescription);
    void DeleteCalendarHoliday(const QString& vCalendarHolidayDate);

    // Years (ascending).
    void LoadYearHoliday();
    // Creates the year's company and personal calendars and lists the year; refused when the
    // year is already listed.
    void AddYearHoliday(int vYear);
    // Removes the year's company days and every employee's personal days of that year (copy
    // them first if they are to be kept), then reads the company calendar again.
    void DeleteYearHoliday(int vYear);
    // Copies the year's company and personal days into ZelkoTAHistory.mdb (replacing an earlier
    // copy), then removes them from the main file. Refused, with nothing changed, when the
    // history file is missing or the year is not in the calendar.
    void MoveYearHoliday(int vYear);
    // For days that are no longer holidays: their names are cleared and every employee's day
    // goes back to an ordinary day (times stay). Dates are "DD-MM-YYYY".
    void ClearHolidayStatusDecription(const QStringList& tempDate);
    // For days that became holidays: every employee's day becomes an ordinary day without times.
    void UnClearHolidayStatusDecription(const QStringList& tempDate);

    // Company days of a year (0 = the current year), then every employee's personal days of it.
    // Days already present are kept, so a partly present year is completed, never doubled.
    void CreateYearCalendar(int year);
    // The year's personal days for every employee who has none in it (0 = the current year).
    void CompletePersonalCalendars(int year);
    // The personal days, for every company-calendar day, of the employee at a position of Employees.
    void CreateEmployeeCalendar(int position);

    void LoadAdministrator();
    // The password is stored only in its hashed form.
    void AddAdministrator(const QString& vUserName, const QString& vPassword, int vAbsenceApplied);
    void DeleteAdministrator(const QString& vUserName);
    // True when an account of that name has that password.
    bool VerifyAdminPassword(const QString& vUserName, const QString& vPassword);

    // The company settings; "" when GeneralInfo has no row.
    QString GetCompanyName();
    QString GetNonWorkingDay();

private:
    void MarkCalendarsUnloaded();
    void ForgetYear(int year);

    std::unique_ptr<brevola::StatusWorks> statusWorks_;
    std::unique_ptr<brevola::Shifts> shifts_;
    std::unique_ptr<brevola::Departments> departments_;
    std::unique_ptr<brevola::Employees> employees_;
    std::unique_ptr<brevola::CalendarHolidays> calendarHolidays_;
    std::unique_ptr<brevola::YearHolidays> yearHolidays_;
    std::unique_ptr<brevola::Administrators> administrators_;
};

// The module's year procedures, on AdminObject().
void CreateYearCalendar(int year);
void CompletePersonalCalendars(int year);

// The 1-based position of the first status with this StatusId, 0 when none has it. Positions
// and ids are whole numbers: a list longer than 255 statuses and ids above 255 are found.
int StatusPosition(int statusId, const StatusWorks& statuses);
// The same over StatusIds listed in StatusWorks order (a computation's copy of the list).
int StatusPosition(int statusId, const std::vector<int>& statusIds);

} // namespace brevola
