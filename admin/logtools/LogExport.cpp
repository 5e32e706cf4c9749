/*
 * Builds the fixed-width export lines and writes the period's punches to a file. The dates are
 * checked and the query is built, with an employee condition when one employee is chosen. An empty
 * result is reported before the path is looked at. Lines gather in a 64 KiB buffer and go
 * unbuffered through QSaveFile, which replaces the target only on commit. A failed open, write or
 * commit cancels the file and reports it with the errno of that call.
 */
#include "LogExport.h"

#include "Database.h"
#include "Helpers.h"
#include "WriteFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace brevola {
namespace {

const QString NotFoundText = QStringLiteral("Data was not found that macth with your criteria");
const QString EmptyPathText = QStringLiteral("Please input path and file name");
const QString DoneText = QStringLiteral("Copy File to Text(.txt) has been succes");
const QString FolderMissingText = QStringLiteral("Path Name is not completed");

// Appends text cut or filled to exactly `width` bytes of Latin-1.
void AppendField(QByteArray& line, const QString& text, int width) {
    // Counts characters, and each adds exactly one byte, so `width - written` blanks fill the
    // rest: "AB" at width 5 gives "AB   ".
    int written = 0;
    for (const char32_t c : text.toUcs4()) {
        if (written == width) {
            break;
        }
        // Codes below 32, 127 to 159 and above 255 become '?'; any other character is its own
        // Latin-1 byte.
        line.append(c < 32 || (c >= 127 && c < 160) || c > 255
                        ? '?'
                        : static_cast<char>(static_cast<unsigned char>(c)));
        ++written;
    }
    line.append(width - written, ' ');
}

QString ShortDate(const QDate& date) {
    // An invalid date gives an empty field, which AppendField fills with blanks.
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yy")) : QString();
}

} // namespace

QByteArray LogExportLine(const QString& employeeCode, const QDate& date, const QString& timeLog,
                         qint64 functionKey, const QDateTime& edited, const QString& userName) {
    QByteArray line;
    line.reserve(LogExportLineLength + 2);
    AppendField(line, employeeCode, LogExportWidths[0]);
    line.append(';');
    AppendField(line, ShortDate(date), LogExportWidths[1]);
    line.append(';');
    AppendField(line, timeLog, LogExportWidths[2]);
    line.append(';');
    // The key field is one byte wide, so key 12 ("12") is written as "1".
    AppendField(line, QString::number(functionKey), LogExportWidths[3]);
    line.append(';');
    AppendField(line, edited.isValid() ? ShortDate(edited.date()) : QString(), LogExportWidths[4]);
    line.append(';');
    AppendField(line, userName, LogExportWidths[5]);
    return line;
}

LogExportOutcome ExportPersonalLog(const QString& path, const QString& firstDay, const QString& lastDay,
                                   bool allEmployees, const QString& employeeCode) {
    const QDate first = FromDateText(firstDay.trimmed());
    const QDate last = FromDateText(lastDay.trimmed());
    // An unreadable day text is reported the same way as a period without punches.
    if (!first.isValid() || !last.isValid()) {
        return {LogExportResult::NotFound, NotFoundText};
    }
    QString sql = QStringLiteral(
        "SELECT EmployeeCode, DateLog, TimeLog, FunctionKey, Edited, UserName FROM PersonalLog "
        "WHERE DateLog >= ? AND DateLog <= ?");
    Params params{DateValue(first), DateValue(last)};
    if (!allEmployees) {
        sql += QStringLiteral(" AND EmployeeCode = ?");
        params.push_back(employeeCode.trimmed());
    }
    sql += QStringLiteral(" ORDER BY EmployeeCode, DateLog, FunctionKey, TimeLog");

    Recordset rs = MainConnection().Query(sql, params);
    // Without rows the path is never checked and no file is created.
    if (!rs.Next()) {
        return {LogExportResult::NotFound, NotFoundText};
    }
    const QString target = path.trimmed();
    if (target.isEmpty()) {
        return {LogExportResult::EmptyPath, EmptyPathText};
    }
    const QFileInfo info(target);
    if (!info.absoluteDir().exists()) {
        return {LogExportResult::FolderMissing, FolderMissingText};
    }
    QSaveFile file(target);
    // The file and the cause of a failure; errno is that of the call that failed, taken before
    // anything else can change it (the writes go straight to the system, unbuffered).
    const auto failed = [&](int systemError) {
        const QString text = CannotWriteText(target, systemError, file.errorString());
        file.cancelWriting();
        return LogExportOutcome{LogExportResult::WriteFailed, text};
    };
    // Cleared first, so a failure that sets no errno reports 0 rather than an earlier value.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return failed(errno);
    }
    QByteArray buffer;
    buffer.reserve(1 << 16);
    do {
        // Read as text first: an empty value leaves editedAt invalid, so the field is blanks; a
        // value that does not read as a date-time is taken as a stored date at midnight.
        const QString edited = rs.Text(4);
        QDateTime editedAt;
        if (!edited.isEmpty()) {
            editedAt = rs.DateTime(QStringLiteral("Edited"));
            if (!editedAt.isValid()) {
                editedAt = QDateTime(StoredDate(edited), QTime(0, 0));
            }
        }
        buffer += LogExportLine(rs.Text(0), rs.Date(QStringLiteral("DateLog")), rs.Text(2), rs.Int(3),
                                editedAt, rs.Text(5));
        buffer += "\r\n";
        // Each line is 59 bytes (57 plus CR LF), so flushing from 65472 bytes keeps the buffer at
        // most 65530, inside its reserved 65536.
        if (buffer.size() >= (1 << 16) - 64) {
            errno = 0;
            if (file.write(buffer) != buffer.size()) {
                return failed(errno);
            }
            buffer.clear();
        }
    } while (rs.Next());
    errno = 0;
    // The rest is written, then commit puts the file under the target's name; any failure goes
    // through `failed`, which cancels the temporary file.
    if ((!buffer.isEmpty() && file.write(buffer) != buffer.size()) || !file.commit()) {
        return failed(errno);
    }
    return {LogExportResult::Done, DoneText};
}

} // namespace brevola
