#pragma once
// An employee (a row of Employee) and, on demand, the employee's personal calendar.
#include "CalendarPersonal.h"
#include "KeyedCollection.h"

#include <QDate>
#include <QString>
#include <memory>

namespace brevola {

class Recordset;

// The days of one employee, keyed by their "DD-MM-YYYY".
using CalendarPersonals = KeyedCollection<CalendarPersonal>;

// One employee's personal days from first to last (both included), in date order, keyed by
// their "DD-MM-YYYY". Reads only that period; no Employee object or its CalendarPersonals is
// touched. For the windows and reports that show or count one employee's period.
CalendarPersonals LoadPersonalCalendarPeriod(const QString& employeeCode, const QDate& first,
                                             const QDate& last);

// The values an employee is added or edited with. An invalid out date: still employed.
// Every field has a default, so a record can name only the fields it sets.
struct EmployeeFields {
    QString employeeCode{}; // AddEmployee only: an edited employee keeps its code
    qint32 employeeId = 0;
    QString shiftCode{};
    QString firstName{};
    QString middleName{};
    QString lastName{};
    QString address{};
    QString departmentCode{};
    QString title{};
    QString gender{};
    QDate birthDate{};
    QDate hireDate{};
    QDate outDate{};
    QString city{};
    QString state{};
    QString country{};
    QString postalCode{};
    QString homePhone{};
    QString extention{};
    QString handPhone{};
    QString email{};
    int status = 0; // 0 = active
    QString notes{};
};

// The properties and loader shared by the administration program and the terminal.
class EmployeeRecord {
public:
    virtual ~EmployeeRecord() = default;

    // 0 = active.
    int EmployeeStatus() const { return employeeStatus_; }
    void SetEmployeeStatus(int value) { employeeStatus_ = value; }
    // The password in its stored form; "" = none.
    QString EmployeePassword() const { return employeePassword_; }
    void SetEmployeePassword(const QString& value) { employeePassword_ = value; }
    QString EmployeeEmail() const { return employeeEmail_; }
    void SetEmployeeEmail(const QString& value) { employeeEmail_ = value; }
    QString EmployeeHandPhone() const { return employeeHandPhone_; }
    void SetEmployeeHandPhone(const QString& value) { employeeHandPhone_ = value; }
    QString EmployeeExtention() const { return employeeExtention_; }
    void SetEmployeeExtention(const QString& value) { employeeExtention_ = value; }
    QString EmployeeHomePhone() const { return employeeHomePhone_; }
    void SetEmployeeHomePhone(const QString& value) { employeeHomePhone_ = value; }
    QString EmployeePostalCode() const { return employeePostalCode_; }
    void SetEmployeePostalCode(const QString& value) { employeePostalCode_ = value; }
    QString EmployeeCity() const { return employeeCity_; }
    void SetEmployeeCity(const QString& value) { employeeCity_ = value; }
    // Dates as "DD-MM-YYYY"; the out date is "" while employed.
    QString EmployeeOutDate() const { return employeeOutDate_; }
    void SetEmployeeOutDate(const QString& value) { employeeOutDate_ = value; }
    QString EmployeeHireDate() const { return employeeHireDate_; }
    void SetEmployeeHireDate(const QString& value) { employeeHireDate_ = value; }
    QString EmployeeBirthDate() const { return employeeBirthDate_; }
    void SetEmployeeBirthDate(const QString& value) { employeeBirthDate_ = value; }
    QString EmployeeTitle() const { return employeeTitle_; }
    void SetEmployeeTitle(const QString& value) { employeeTitle_ = value; }
    QString EmployeeGender() const { return employeeGender_; }
    void SetEmployeeGender(const QString& value) { employeeGender_ = value; }
    QString DepartmentCode() const { return departmentCode_; }
    void SetDepartmentCode(const QString& value) { departmentCode_ = value; }
    QString ShiftCode() const { return shiftCode_; }
    void SetShiftCode(const QString& value) { shiftCode_ = value; }
    QString EmployeeCode() const { return employeeCode_; }
    void SetEmployeeCode(const QString& value) { employeeCode_ = value; }
    qint32 EmployeeID() const { return employeeId_; }
    void SetEmployeeID(qint32 value) { employeeId_ = value; }
    // "Last, Middle First", leaving out blank parts; the first name always ends it.
    QString EmployeeName() const;
    QString EmployeeAddress() const { return employeeAddress_; }
    void SetEmployeeAddress(const QString& value) { employeeAddress_ = value; }
    QString EmployeeFirstName() const { return employeeFirstName_; }
    void SetEmployeeFirstName(const QString& value) { employeeFirstName_ = value; }
    QString EmployeeMiddleName() const { return employeeMiddleName_; }
    void SetEmployeeMiddleName(const QString& value) { employeeMiddleName_ = value; }
    QString EmployeeLastName() const { return employeeLastName_; }
    void SetEmployeeLastName(const QString& value) { employeeLastName_ = value; }
    QString EmployeeCountry() const { return employeeCountry_; }
    void SetEmployeeCountry(const QString& value) { employeeCountry_ = value; }
    QString EmployeeState() const { return employeeState_; }
    void SetEmployeeState(const QString& value) { employeeState_ = value; }
    QString EmployeeNotes() const { return employeeNotes_; }
    void SetEmployeeNotes(const QString& value) { employeeNotes_ = value; }
    // Path of the photo file; "" when the employee has no photo.
    QString EmployeePicture() const { return employeePicture_; }
    void SetEmployeePicture(const QString& value) { employeePicture_ = value; }
    qint32 EmployeePictureLength() const { return employeePictureLength_; }
    void SetEmployeePictureLength(qint32 value) { employeePictureLength_ = value; }
    int EmployeeSecondFinger() const { return employeeSecondFinger_; }
    void SetEmployeeSecondFinger(int value) { employeeSecondFinger_ = value; }

    // Writes only the status.
    void IdleEmployee(int vEmployeeStatus);
    // Takes the values of `fields` except the code and the shift.
    void SetFields(const EmployeeFields& fields);

    // Reads an Employee row; an employee with a photo gets the photo file written.
    void LoadFromRecordset(const Recordset& rs);

    // The photo file of this employee's code (whether it exists or not).
    QString PhotoFilePath() const;
    // Deletes the photo file, when present.
    void DeletePhotoFile() const;

private:
    int employeeStatus_ = 0;
    QString employeePassword_;
    QString employeeEmail_;
    QString employeeHandPhone_;
    QString employeeExtention_;
    QString employeeHomePhone_;
    QString employeePostalCode_;
    QString employeeCity_;
    QString employeeOutDate_;
    QString employeeHireDate_;
    QString employeeBirthDate_;
    QString employeeTitle_;
    QString employeeGender_;
    QString departmentCode_;
    QString shiftCode_;
    QString employeeCode_;
    qint32 employeeId_ = 0;
    QString employeeAddress_;
    QString employeeFirstName_;
    QString employeeMiddleName_;
    QString employeeLastName_;
    QString employeeCountry_;
    QString employeeState_;
    QString employeeNotes_;
    QString employeePicture_;
    qint32 employeePictureLength_ = 0;
    int employeeSecondFinger_ = 0;
};

class Employee : public EmployeeRecord {
public:
    // True once LoadPersonalCalendar has filled CalendarPersonals; set to false to have them read again.
    bool CalendarLoaded() const { return calendarLoaded_; }
    void SetCalendarLoaded(bool value) { calendarLoaded_ = value; }
    // The employee's days; an empty list until they are loaded.
    brevola::CalendarPersonals& CalendarPersonals();

    // Writes the row (the code stays). With a valid shiftChangesDate the employee works the
    // fields' shift from that day on: the row's shift and every personal day from that date move,
    // in one transaction; otherwise the shift stays.
    void EditEmployee(const EmployeeFields& fields, const QDate& shiftChangesDate = {});

    // Reads every day of the employee, in date order, into a new CalendarPersonals.
    void LoadPersonalCalendar();
    // Adds one day (the new row's id comes from the insert) at the end of CalendarPersonals.
    void AddPersonalCalendar(const QString& vPersonalCalendarDate, int vPersonalCalendarStatus,
                             const QString& vShiftCode);
    // Deletes one day by its id and drops it from CalendarPersonals when it is there.
    void DeletePersonalCalendar(const QString& vPersonalCalendarId, const QString& vPersonalCalendarDate);
    // Stores a picture file as the employee's photo and writes the photo file again.
    void EditPicture(const QString& fileNameActive);

private:
    bool calendarLoaded_ = false;
    std::unique_ptr<brevola::CalendarPersonals> calendarPersonals_;
};

} // namespace brevola
