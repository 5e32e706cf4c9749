#pragma once
// A database file that cannot be written is told as every other file (CannotWriteText): its name
// and the cause (WriteFailureErrno). The one naming of failed writes of the connections, their
// compacted copies included.
#include "Database.h"

#include <functional>

namespace brevola {

// Runs work; a failed write on connection is thrown again with the same number and a text naming
// the file at path (the name the user knows it by) and the cause. Other failures pass unchanged.
//
//     NamingWriteFailures(db, "/opt/brevola/ZelkoTA.mdb", [&] { db.Execute("VACUUM"); });
//         full disk -> DatabaseError(13, "The file /opt/brevola/ZelkoTA.mdb cannot be written:
//                      the disk is full.")
void NamingWriteFailures(Connection& connection, const QString& path, const std::function<void()>& work);

} // namespace brevola
