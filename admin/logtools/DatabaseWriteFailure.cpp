/*
 * Runs a piece of database work and, when it fails with a full disk or a failed write, rethrows
 * the same error number with a message naming the file and the system's cause; read failures and
 * every other error pass unchanged.
 */
#include "DatabaseWriteFailure.h"

#include "WriteFailure.h"

#include <cerrno>
#include <sqlite3.h>

namespace brevola {

void NamingWriteFailures(Connection& connection, const QString& path, const std::function<void()>& work) {
    try {
        work();
    } catch (const DatabaseError& error) {
        // SQLite's own codes are positive; the low byte is the primary code.
        const int code = error.Number() > 0 ? error.Number() & 0xff : 0;
        const bool readFailed =
            error.Number() == SQLITE_IOERR_READ || error.Number() == SQLITE_IOERR_SHORT_READ;
        if ((code != SQLITE_FULL && code != SQLITE_IOERR) || readFailed) {
            throw;
        }
        int systemError = ENOSPC;
        if (code == SQLITE_IOERR) {
            // For an I/O error the cause is the errno SQLite recorded on the still-open
            // connection; a closed connection gives 0.
            systemError = connection.IsOpen() ? sqlite3_system_errno(connection.Handle()) : 0;
        }
        throw DatabaseError(error.Number(), CannotWriteText(path, systemError, error.Text()));
    }
}

} // namespace brevola
