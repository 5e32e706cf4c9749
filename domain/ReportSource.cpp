/*
 * Finds and registers the main database through ODBC. The connection text comes from
 * BREVOLA_CONNECTION or a built-in default. DataSourceOf picks its "Data Source" name, and
 * LookUpDataSource reads that source's "Database" entry from odbc.ini to get the file that
 * OpenMainConnection opens. WriteReportSource writes the "Report" source into the user's odbc.ini
 * and turns installer failures into texts that RegisterReportSource shows.
 */
#include "ReportSource.h"

#include "Database.h"
#include "Program.h"
#include "Prompt.h"

#include <odbcinst.h>

namespace brevola {
namespace {

// Used whenever BREVOLA_CONNECTION is unset or empty; only its "Data Source" part is read in this
// file.
const QString DefaultConnectionString =
    QStringLiteral("Provider=MSDASQL.1;Password=qarVelmoZip;Persist Security Info=True;Data Source=Report");

QStringList InstallerErrors() {
    QStringList errors;
    // The installer keeps up to eight error records, numbered from 1; the first index with no
    // record (SQL_NO_DATA) or a failed read ends the list.
    for (WORD i = 1; i <= 8; ++i) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {};
        WORD length = 0;
        const RETCODE rc = SQLInstallerError(i, &code, message, sizeof message, &length);
        if (rc == SQL_NO_DATA || rc == SQL_ERROR) {
            break;
        }
        errors << QStringLiteral("Error number: %1\r%2").arg(code).arg(QString::fromLocal8Bit(message));
    }
    return errors;
}

bool WriteValue(const QString& section, const QString& key, const QString& value) {
    // A nonzero result counts as success; the key is written under its section of odbc.ini for the
    // config mode set at the time of the call.
    return SQLWritePrivateProfileString(section.toUtf8().constData(), key.toUtf8().constData(),
                                        value.toUtf8().constData(), "odbc.ini") != 0;
}

} // namespace

QString ConnectionString() {
    // The connection text (with its password) is a setting: BREVOLA_CONNECTION replaces the default.
    const QString configured = qEnvironmentVariable("BREVOLA_CONNECTION");
    return configured.isEmpty() ? DefaultConnectionString : configured;
}

QString DataSourceOf(const QString& connectionString) {
    // Example: "Provider=X;Data Source=Report" splits into two parts. The second has "=" at 11,
    // and its key matches case-insensitively, so "Report" is returned. A part without "=", or
    // starting with it, is skipped, and the first match wins.
    for (const QString& part : connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 &&
            part.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) {
            return part.mid(eq + 1).trimmed();
        }
    }
    return {};
}

QStringList WriteReportSource(const QString& databasePath) {
    // User mode puts the source into the user's own odbc.ini. The && chain stops at the first
    // failed write. The mode is set back to both kinds on success and on failure alike.
    SQLSetConfigMode(ODBC_USER_DSN);
    const bool ok = WriteValue(QStringLiteral("ODBC Data Sources"), ReportSourceName, ReportDriverName) &&
                    WriteValue(ReportSourceName, QStringLiteral("Driver"), ReportDriverName) &&
                    WriteValue(ReportSourceName, QStringLiteral("Description"), ReportSourceName) &&
                    WriteValue(ReportSourceName, QStringLiteral("Database"), databasePath);
    QStringList errors;
    if (!ok) {
        errors = InstallerErrors();
    }
    SQLSetConfigMode(ODBC_BOTH_DSN);
    return errors;
}

void RegisterReportSource() {
    for (const QString& error : WriteReportSource(ProgramFile(QStringLiteral("ZelkoTA.mdb")))) {
        ShowMessage(error);
    }
}

QString LookUpDataSource(const QString& name) {
    char value[4096] = {};
    // Both user and system sources are searched; an unknown source yields the "" default, length
    // 0, and so an empty path.
    SQLSetConfigMode(ODBC_BOTH_DSN);
    const int length = SQLGetPrivateProfileString(name.toUtf8().constData(), "Database", "", value,
                                                  sizeof value, "odbc.ini");
    return length > 0 ? QString::fromUtf8(value, length).trimmed() : QString();
}

void OpenMainConnection(bool fullDurability) {
    const QString source = DataSourceOf(ConnectionString());
    const QString path = source.isEmpty() ? QString() : LookUpDataSource(source);
    // An empty source name skips the look-up, so the error then shows "" as the name.
    if (path.isEmpty()) {
        throw DatabaseError(DbErrors::DataSourceMissing,
                            QStringLiteral("Data source name \"%1\" not found.").arg(source));
    }
    MainConnection().Open(path, fullDurability ? Connection::Durability::Full : Connection::Durability::Normal,
                          MainDatabaseSchema());
}

} // namespace brevola
