/*
 * Reads an administrator from a row of Admin and writes a new password and absence flag back to
 * that row, changing the object's fields only after the update has run.
 */
#include "Administrator.h"

#include "Database.h"
#include "Password.h"

namespace brevola {

void Administrator::LoadFromRecordset(const Recordset& rs) {
    userName_ = rs.Text(QStringLiteral("UserName"));
    absenceApplied_ = static_cast<int>(rs.Int(QStringLiteral("AbsenceApplied")));
    password_ = rs.Text(QStringLiteral("UserPassword"));
}

void Administrator::EditAdministrator(const QString& vPassword, int vAbsenceApplied) {
    // The row gets the encrypted form, and the object keeps that same form, so Password() always
    // matches what is stored.
    const QString stored = Password::EncryptPassword(vPassword);
    MainConnection().Execute(QStringLiteral("UPDATE Admin SET UserPassword = ?, AbsenceApplied = ? WHERE UserName = ?"),
                             {stored, vAbsenceApplied, userName_});
    // Reached only when Execute did not throw, so a failed update leaves the object as it was.
    password_ = stored;
    absenceApplied_ = vAbsenceApplied;
}

} // namespace brevola
