/*
 * Fills the administrators' list from the Admin table, in rowid order: each row becomes a
 * SecDetails holding its user name and stored password, appended with an empty key.
 */
#include "SecMain.h"

#include "Database.h"

#include <memory>

namespace brevola {

void SecDetails::LoadFromRecordset(const Recordset& rs) {
    userName_ = rs.Text(QStringLiteral("UserName"));
    loginPassword_ = rs.Text(QStringLiteral("UserPassword"));
}

void SecMain::LoadAll() {
    Recordset rs = MainConnection().Query(QStringLiteral("SELECT UserName, UserPassword FROM Admin ORDER BY rowid"));
    while (rs.Next()) {
        auto details = std::make_shared<SecDetails>();
        details->LoadFromRecordset(rs);
        Add(details, QString());
    }
}

} // namespace brevola
