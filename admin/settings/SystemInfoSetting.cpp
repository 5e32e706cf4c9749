/*
 * Reads and writes one SystemInfo value by its Parameter name, through the main connection.
 */
#include "SystemInfoSetting.h"

#include "Database.h"

namespace brevola {

std::optional<qint64> ReadSystemInfo(const QString& parameter) {
    Recordset row = MainConnection().Query(
        QStringLiteral("SELECT LevelValue FROM SystemInfo WHERE Parameter = ?"), {parameter});
    if (!row.Next()) {
        return std::nullopt;
    }
    return row.Int(0);
}

void WriteSystemInfo(const QString& parameter, qint64 value) {
    Connection& db = MainConnection();
    Transaction transaction(db);
    // The update runs first and the insert runs only when no row matched, both in one transaction.
    // An existing parameter therefore keeps a single row, and a missing one is created.
    if (db.Execute(QStringLiteral("UPDATE SystemInfo SET LevelValue = ? WHERE Parameter = ?"),
                   {value, parameter}) == 0) {
        db.Execute(QStringLiteral("INSERT INTO SystemInfo (Parameter, LevelValue) VALUES (?, ?)"),
                   {parameter, value});
    }
    transaction.Commit();
}

} // namespace brevola
