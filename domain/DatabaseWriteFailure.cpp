#include "DatabaseWriteFailure.h"

#include "WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace brevola {
namespace {

// The free bytes of the file system of a folder, and which one it is; nothing when unknown.
struct Room {
    dev_t device = 0;
    unsigned long long free = 0;
};
std::optional<Room> RoomOf(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    struct statvfs disk {};
    if (::stat(name.constData(), &st) != 0 || ::statvfs(name.constData(), &disk) != 0) {
        return std::nullopt;
    }
    return Room{st.st_dev, static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize};
}

// A full disk where SQLite keeps the temporary files of the work (a VACUUM builds the whole
// database there first) rather than that of the file written at path: the temporary folder, when
// it is on another file system and has less room left than the database takes.
std::optional<QString> FullTemporaryFolder(const QString& path, const QString& database) {
    const QString temporary = SqliteTemporaryFolder();
    const std::optional<Room> written = RoomOf(QFileInfo(path).absolutePath());
    const std::optional<Room> spill = RoomOf(temporary);
    if (!written || !spill || written->device == spill->device ||
        spill->free >= static_cast<unsigned long long>(QFileInfo(database).size())) {
        return std::nullopt;
    }
    return temporary;
}

} // namespace

QString SqliteTemporaryFolder() {
    // As SQLite's unix file layer looks for it.
    QStringList candidates;
    if (sqlite3_temp_directory) {
        candidates << QFile::decodeName(sqlite3_temp_directory);
    }
    for (const char* variable : {"SQLITE_TMPDIR", "TMPDIR"}) {
        if (const QByteArray value = qgetenv(variable); !value.isEmpty()) {
            candidates << QFile::decodeName(value);
        }
    }
    candidates << QStringLiteral("/var/tmp") << QStringLiteral("/usr/tmp") << QStringLiteral("/tmp");
    for (const QString& folder : candidates) {
        const QByteArray name = QFile::encodeName(folder);
        struct stat st {};
        if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            ::access(name.constData(), W_OK | X_OK) == 0) {
            return folder;
        }
    }
    return QStringLiteral(".");
}

void NamingWriteFailures(Connection& connection, const QString& path, const std::function<void()>& work) {
    try {
        work();
    } catch (const DatabaseError& error) {
        const std::optional<int> systemError =
            WriteFailureErrno(connection.IsOpen() ? connection.Handle() : nullptr, error.Number());
        if (!systemError) {
            throw;
        }
        if (*systemError == ENOSPC) {
            const QString database = connection.IsOpen() ? connection.Path() : path;
            if (const std::optional<QString> folder = FullTemporaryFolder(path, database)) {
                throw DatabaseError(error.Number(),
                                    CannotWriteText(path, 0, TemporaryFolderFullText(*folder)));
            }
        }
        throw DatabaseError(error.Number(), CannotWriteText(path, *systemError, error.Text()));
    }
}

} // namespace brevola
