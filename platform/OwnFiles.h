#pragma once
// The files and folders the program makes for itself, and the only ones it removes. Once made, a
// file is handled through what the program holds (its descriptor), never by a name checked a moment
// before: another program may swap a name in between. So:
// - a file is made new, never an existing one nor through a link (CreateNewFile);
// - it gets its final name from its descriptor, never replacing a name (NameHeldFile);
// - a name is removed only while it is still the very file held, and that file is the program's
//   own user's (RemoveHeldFile); a name not held is removed only when it is no folder and is the
//   program's own user's (RemoveOwnFile);
// - a folder of its own is emptied through its descriptor, opened without following a link, its
//   entries removed relative to it (RemoveOwnFolder): never a linked folder's contents.
// Every writer of files goes through here; the copies of the database too (their journal files
// beside them included).
#include "HeldFile.h"

#include <QString>
#include <sys/types.h>

namespace brevola {

// Makes path a new file (O_CREAT | O_EXCL | O_NOFOLLOW) with `mode` (less the umask) and holds it
// locked in `held`. False, with errno, when it cannot be made (EEXIST: a file, folder or link has
// the name; EBUSY: another took the name meanwhile).
bool CreateNewFile(const QString& path, HeldFile& held, mode_t mode = 0666);

// Whether the name path is the held file itself now (not a link to it, nor another file).
bool NamesHeldFile(const HeldFile& held, const QString& path);

// Gives the held file the name `name` too, from its descriptor and never replacing a name (where
// the file system has no links: the name it was made under is renamed, never over a name, and
// the result checked against the descriptor). 0 when `name` holds the file now; EEXIST when the
// name is taken; ESTALE when another program removed the file's names or put another file in
// its place meanwhile; otherwise the errno. The name it was made under stays (RemoveHeldFile removes it).
int NameHeldFile(const HeldFile& held, const QString& name);

// Puts the held file at `name` in place of what is there (a finished copy replacing the earlier
// one), from the name it was made under, checked before and after against the descriptor.
// 0 when `name` holds the file now; ESTALE when the name it was made under no longer was the file,
// or `name` holds another file afterwards; otherwise the errno.
int ReplaceWithHeldFile(const HeldFile& held, const QString& name);

// Removes the name the held file was made under (or `name`, one it was given since) while it is
// still that file and the program's own user's. 0 when removed or gone; ESTALE when the name is
// another file now; EPERM when the file is another user's; otherwise the errno.
int RemoveHeldFile(const HeldFile& held, const QString& name = {});

// Removes the name path when it is the program's own user's and no folder (a file, or a link,
// which is removed itself and never followed). 0 when removed or not there; EPERM for another
// user's; EISDIR for a folder; otherwise the errno.
int RemoveOwnFile(const QString& path);

// Removes the folder at path with everything in it, through descriptors opened without following
// links: a link at path or inside is removed itself, never its target's contents. Only what is
// the program's own user's goes; a folder holding something else stays with it. 0 when the folder
// is gone or was not there; ELOOP when path is a link; EPERM for another user's; otherwise the
// errno.
int RemoveOwnFolder(const QString& path);

// ---- Copies of a database: owner-only files, and the journal files SQLite keeps beside them.

// Makes path a new empty file only its owner may read and write, whatever the umask, in place of
// what was at that name (the program's own file or link, never a folder), and returns it open for
// writing: it is written through this descriptor, never opened again by its name. -1, with errno,
// when it cannot be made.
int OpenPrivateFile(const QString& path);
// Makes path a new owner-only file and holds it in `held` while a copy is written into it. What a
// copy that did not finish left there is replaced; a file that another copy holds is not (EBUSY).
// False, with errno, when it cannot be made.
bool CreateHeldPrivateFile(const QString& path, HeldFile& held);
// Copies the file source into the held file (new and empty); false, with errno, on failure.
bool CopyIntoHeldFile(const QString& source, const HeldFile& held);
// Copies a file into a new owner-only file made so; false on failure (no half copy is kept).
bool CopyPrivateFile(const QString& source, const QString& target);
// Removes a database file with the journal and WAL files SQLite keeps beside it, the file itself
// last (a removal cut short leaves the rest under its name); only the program's own user's; a file
// that is not there is fine. 0, or the errno of the first that could not be removed (all are tried).
int RemoveDatabaseFiles(const QString& path);
// The same for the held copy (at the name it was made under, or `name`): the name is removed only
// while it is still the file held.
int RemoveHeldDatabaseFiles(const HeldFile& held, const QString& name = {});
// Removes, with its journal files, the copy that a run which did not finish (a killed program)
// left at path: only a regular file of the program's own user, never through a link, and never one
// that a running copy holds. True when nothing of such a copy is there any more; false, with errno
// (EBUSY when it is held), when something stays.
bool RemoveLeftCopy(const QString& path);

} // namespace brevola
