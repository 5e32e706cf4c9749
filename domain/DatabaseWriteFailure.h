#pragma once
// A database file that cannot be written is told as every other file (CannotWriteText): its name
// and the cause (WriteFailureErrno). The one naming of failed writes of the connections, their
// compacted copies included.
#include "Database.h"

#include <functional>

namespace brevola {

// Runs work; a failed write on connection is thrown again with the same number and a text naming
// the file at path (the name the user knows it by) and the cause. A full disk that is the
// temporary folder's (SqliteTemporaryFolder, on another file system than path, with less room
// left than the connection's database takes) names that folder. Other failures pass unchanged.
//
//     NamingWriteFailures(db, "/opt/brevola/ZelkoTA.mdb", [&] { db.Execute("VACUUM"); });
//         full disk -> DatabaseError(13, "The file /opt/brevola/ZelkoTA.mdb cannot be written:
//                      the disk is full.")
//         full /tmp -> DatabaseError(13, "The file /opt/brevola/ZelkoTA.mdb cannot be written:
//                      the temporary folder /tmp is full.")
void NamingWriteFailures(Connection& connection, const QString& path, const std::function<void()>& work);

// The folder SQLite keeps its temporary files in, as it chooses it: SQLITE_TMPDIR, else TMPDIR,
// else /var/tmp, /usr/tmp, /tmp (the first that is a folder it may write in).
QString SqliteTemporaryFolder();

} // namespace brevola
