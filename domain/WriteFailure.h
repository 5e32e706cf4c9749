#pragma once
// How every writer of files tells the user that a file could not be written: the file's name and
// why, in one form. A full disk is said as such; any other failure in the system's own words.
//
//     CannotWriteText("/home/ana/Log.txt", ENOSPC)
//         -> "The file /home/ana/Log.txt cannot be written: the disk is full."
#include <QDir>
#include <QString>
#include <cerrno>
#include <cstring>

namespace brevola {

// Why a write failed, from the errno of the failing call; 0 when the system gave none, and then
// `description` (a library's own text) says why, when there is one.
inline QString WriteFailureReason(int systemError, const QString& description = {}) {
    if (systemError == ENOSPC) {
        return QStringLiteral("the disk is full");
    }
    if (systemError != 0) {
        return QString::fromLocal8Bit(std::strerror(systemError));
    }
    return description;
}

inline QString CannotWriteText(const QString& path, int systemError, const QString& description = {}) {
    QString reason = WriteFailureReason(systemError, description).trimmed();
    if (reason.endsWith(u'.')) {
        reason.chop(1);
    }
    const QString text = QStringLiteral("The file %1 cannot be written").arg(QDir::toNativeSeparators(path));
    return reason.isEmpty() ? text + u'.' : text + QStringLiteral(": ") + reason + u'.';
}

// Why a write failed whose temporary files had no room: "the temporary folder /tmp is full".
inline QString TemporaryFolderFullText(const QString& folder) {
    return QStringLiteral("the temporary folder %1 is full").arg(QDir::toNativeSeparators(folder));
}

// The same for a file the program makes itself (a copy, an export) and holds while it writes it
// (OwnFiles.h), in the program's own words where the system's would mislead: the name is held by
// another copy being written (EBUSY), another program put another file at its name meanwhile
// (ESTALE), another file (EEXIST), a link (ELOOP) or a folder (EISDIR) stands at its name, or
// another user's file does, which this one cannot remove (EPERM).
inline QString CannotWriteOwnFileText(const QString& path, int systemError) {
    if (systemError == EBUSY) {
        return CannotWriteText(path, 0, QStringLiteral("another copy is being written"));
    }
    if (systemError == ESTALE) {
        return CannotWriteText(path, 0, QStringLiteral("another program put a file in its place"));
    }
    if (systemError == EEXIST) {
        return CannotWriteText(path, 0, QStringLiteral("another file is in its place"));
    }
    if (systemError == ELOOP) {
        return CannotWriteText(path, 0, QStringLiteral("a link is in its place"));
    }
    if (systemError == EISDIR) {
        return CannotWriteText(path, 0, QStringLiteral("a folder is in its place"));
    }
    if (systemError == EPERM) {
        return CannotWriteText(path, 0, QStringLiteral("it belongs to another user"));
    }
    return CannotWriteText(path, systemError);
}

} // namespace brevola
