#include "DatabaseWriteFailure.h"

#include "WriteFailure.h"

namespace brevola {

void NamingWriteFailures(Connection& connection, const QString& path, const std::function<void()>& work) {
    try {
        work();
    } catch (const DatabaseError& error) {
        const std::optional<int> systemError =
            WriteFailureErrno(connection.IsOpen() ? connection.Handle() : nullptr, error.Number());
        if (!systemError) {
            throw;
        }
        throw DatabaseError(error.Number(), CannotWriteText(path, *systemError, error.Text()));
    }
}

} // namespace brevola
