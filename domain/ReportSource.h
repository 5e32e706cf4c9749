#pragma once
// The data source "Report": a user data source of unixODBC that names the database file.
// The administration program registers it at every start; the terminal finds its file through it.
#include <QString>
#include <QStringList>

namespace brevola {

inline const QString ReportSourceName = QStringLiteral("Report");
inline const QString ReportDriverName = QStringLiteral("SQLite3");

// The connection text; its password is kept for compatibility and never shown or logged.
QString ConnectionString();
// The data source named by a connection text ("Data Source=..."), or "" when it names none.
QString DataSourceOf(const QString& connectionString);

// Registers "Report" for the given database file; returns the installer's errors as
// "Error number: N\r<text>" messages (empty on success).
QStringList WriteReportSource(const QString& databasePath);
// Registers "Report" for ZelkoTA.mdb of the program's folder and shows each error in a message.
void RegisterReportSource();
// The database file that a data source names; "" when it is not registered.
QString LookUpDataSource(const QString& name);

// Opens the main connection on the file that the connection text's data source names; the file
// must be a main database of this system. The terminal asks for full durability.
void OpenMainConnection(bool fullDurability = false);

} // namespace brevola
