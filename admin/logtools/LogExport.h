#pragma once
// The export of clock records to a text file of fixed-width fields.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace brevola {

// Widths of the six fields of a line, joined by ";": 57 characters in all.
inline constexpr int LogExportWidths[6] = {15, 8, 5, 1, 8, 15};
inline constexpr int LogExportLineLength = 57;

// One line without its line end: employee code, date (MM/dd/yy), time, key, edit date
// (MM/dd/yy, blanks when never edited) and administrator, each cut or filled with blanks to
// its width. Characters outside Latin-1 (and control characters) become "?", so the widths hold
// byte for byte.
QByteArray LogExportLine(const QString& employeeCode, const QDate& date, const QString& timeLog,
                         qint64 functionKey, const QDateTime& edited, const QString& userName);

enum class LogExportResult { Done, NotFound, EmptyPath, FolderMissing, WriteFailed };

struct LogExportOutcome {
    LogExportResult result;
    QString information; // the text for the window's information line
};

// Writes the punches of the period ("DD-MM-YYYY", both days included) of one employee or of
// all, ordered by employee, date, key and time, one line each ended by CR LF. The file is
// written under a temporary name and replaces the target only when complete, so a failure
// leaves an earlier file as it was; a file that cannot be written is named in the information
// with the cause (CannotWriteText). Database failures throw DatabaseError.
LogExportOutcome ExportPersonalLog(const QString& path, const QString& firstDay, const QString& lastDay,
                                   bool allEmployees, const QString& employeeCode);

} // namespace brevola
