#pragma once
// An administrator account (a row of the table Admin).
#include <QString>

namespace brevola {

class Recordset;

class Administrator {
public:
    QString UserName() const { return userName_; }
    void SetUserName(const QString& value) { userName_ = value; }
    // The password in its stored form (Password::EncryptPassword); "" = no password.
    QString Password() const { return password_; }
    void SetPassword(const QString& value) { password_ = value; }
    int AbsenceApplied() const { return absenceApplied_; }
    void SetAbsenceApplied(int value) { absenceApplied_ = value; }

    // Stores the new password (in its stored form) and the flag; the user name never changes.
    void EditAdministrator(const QString& vPassword, int vAbsenceApplied);

    void LoadFromRecordset(const Recordset& rs);

private:
    QString userName_;
    QString password_;
    int absenceApplied_ = 0;
};

} // namespace brevola
