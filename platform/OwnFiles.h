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
// - a copy of the database is made one way (NewCopy): written through the file held, it takes the
//   earlier copy's place by renaming only a fresh name no other program knows, and the earlier copy
//   keeps or gets back its name on any failure;
// - the program's own fixed names in its own folder are its leftovers whoever made them
//   (RemoveProgramLeftover); in the user's other folders only the user's own files go. An earlier
//   copy's second name, and the hidden names a copy passes through (in the one form the program
//   makes them), are leftovers only while the copy's name beside them holds a whole copy
//   (SettleAroundCopy); a file that any process holds locked is never removed nor renamed, and a
//   look at a file never locks it.
// What goes through here: the copies of the database (the copy on exit, the compaction's, the
// years' archives, the restore's private copy of an archive, with the journal files beside them),
// the export to Excel's workbook and its folder, and the pictures and photos written from the
// database (and their removal). The log export and a report's PDF are written by the name the
// user chose (QSaveFile), not through here.
#include "HeldFile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <sys/types.h>

namespace brevola {

// The files SQLite keeps beside a database: its rollback journal and its WAL (which hold what is
// not yet in the file itself), then the WAL's index.
inline constexpr std::array<const char*, 3> DatabaseFileSuffixes = {"-journal", "-wal", "-shm"};
// Those of them that may hold committed or unfinished data.
inline constexpr std::size_t DataFileSuffixCount = 2;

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
// Removes what a run that did not finish left at one of the program's own fixed names in its own
// folder (a copy's part, an earlier copy's second name), with its journal files: whoever made it
// (two accounts may share the folder), wherever the folder lets this account remove it; a link
// there is removed itself, never followed, and a file that any process holds locked (a running
// copy) stays (EBUSY).
// 0 when nothing of it is there any more; EISDIR for a folder; EPERM when it is another user's
// and cannot be removed by this one; otherwise the errno.
int RemoveProgramLeftover(const QString& path);

// Whether the regular file held is a whole copy of the kind made at a copy's name (for the
// database's copies: a whole database of this system, WholeDatabaseCheck in Database.h).
using WholeCopyCheck = std::function<bool(const HeldFile&)>;

// Settles what runs that did not finish left around a copy's name `target` in the program's folder:
// its second name (`target`.old) and its hidden names (FreshNameOwner). A second name is a
// leftover and goes (whoever made it) only while `target` holds a whole copy and it holds a whole
// copy of the same kind too, or the same file; otherwise the earlier copy under its second name
// gets its name back where that is free (a link there goes itself), else stays under its second
// name. A hidden name that holds no whole copy goes, and so does one beside a whole copy; a whole
// copy found only under a hidden name gets the name (or, where that is taken, the second name),
// and where both are taken it stays there: its hidden name is returned (else ""). Only regular
// files at hidden names are settled; a link is never followed, a folder never removed, and
// nothing that any process holds locked is touched (a copy at work holding the copy's name or
// its second name is left to it whole). Nothing looked at is locked. `hiddenNames` are the hidden
// names in the folder when the caller has listed it already (the start, for every copy at once).
QString SettleAroundCopy(const QString& target, const WholeCopyCheck& isWhole);
QString SettleAroundCopy(const QString& target, const WholeCopyCheck& isWhole,
                         const QStringList& hiddenNames);

// The name of the copy whose hidden name `fileName` is (".copy.mdb.brevola-" and 16 hexadecimal
// digits: "copy.mdb"), or "" when it is no such name: only names of the very form the program
// gives are its own.
QString FreshNameOwner(const QString& fileName);

// The names in `folder` (read once, unsorted) for which `wanted` holds: it sees each name as the
// system gives it, so that only those wanted are turned into text.
QStringList FolderNames(const QString& folder, const std::function<bool(const char*)>& wanted);

// The second name an earlier copy has while a new one takes its place.
QString EarlierCopyPath(const QString& target);

// Where a copy's earlier copy is when it is not under its own name, and whether the file there is
// a whole copy (one this account cannot read counts as another account's copy, as its name says).
struct EarlierCopyPlace {
    QString path; // "" when it is under its own name (or there was none)
    bool whole = true;
};

// One copy of a database made in the program's folder (the copy on exit, the compaction's, a
// year's archive). It is written into a new owner-only file held under its part's name (SQLite
// opens the held file itself, never the name: HeldFileUri), then takes the target's place: the
// earlier copy at the target is held from the start, gets its second name first, and the new one
// is put at the target by renaming a fresh name that no other program can know, given from the
// descriptor, checked afterwards. On any failure after the earlier copy got its second name it
// gets its own name back unless that name verifiably holds the new copy (Undo; also when this
// object goes unfinished). Whatever another program swaps in at a name is never written, nor
// renamed over the earlier copy. An earlier copy found only under its second name (the target
// holding no whole copy: a folder, say) stays there, held, until the new copy has the name, and
// failures say so (EarlierCopyAt). The sequence of these steps, with its messages, is MakeCopy
// (Database.h).
class NewCopy {
public:
    // `isWhole` tells whether a file at the target is a whole copy (SettleAroundCopy).
    NewCopy(QString partPath, QString targetPath, WholeCopyCheck isWhole);
    ~NewCopy();
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;

    // Clears what a killed run left at the part's name, and around the target (SettleAroundCopy),
    // makes the part and holds the earlier copy. 0, or the errno with FailedPath() the name in the
    // way (EBUSY: another copy holds it; EPERM: another user's; EISDIR: a folder). Beside a whole
    // copy at the target, a file at its second name that is not its leftover stays: the earlier
    // copy's second name is then a fresh hidden one (FreshName).
    int Begin();
    const HeldFile& Part() const { return part_; }
    const QString& TargetPath() const { return target_; }
    const QString& FailedPath() const { return failed_; }

    // Puts the part, written, at the target. 0 when the target holds it now; otherwise the errno
    // (ESTALE: another program put a file at a name meanwhile; EEXIST, ELOOP, EISDIR: a file, link
    // or folder took the earlier copy's second name) with the earlier copy back.
    int Replace();
    // The earlier copy's second name goes (the copy itself stays held, so Undo still can put it
    // back). 0, or the errno with FailedPath().
    int DropEarlier();
    // Undoes Replace: the earlier copy back under its name, or, when there was none, the new one
    // gone from the target. Whether the earlier copy (if any) is under its own name afterwards.
    bool Undo();
    // Done: the part's and the earlier copy's other names go (also an earlier copy's second name this
    // account could not hold: the name beside it holds a whole copy now); nothing is undone any more.
    void Finish();

    // Where the earlier copy is now when it is not under its own name (after a failure; also one
    // that was found only under its second name, or only under a hidden name), and what is there.
    EarlierCopyPlace EarlierCopyAt() const;

private:
    void RemovePart();
    QString partPath_;
    QString target_;
    WholeCopyCheck isWhole_;
    QString failed_;
    HeldFile part_;
    HeldFile earlier_;
    // The earlier copy was found under its second name only (held in earlier_ when this account
    // can; otherwise left as it is until the new copy has the name).
    bool earlierAside_ = false;
    // A whole copy that stays under a hidden name, the copy's name and second name holding none.
    QString hiddenCopy_;
    // The second name the earlier copy gets while the new one takes its place (EarlierCopyPath, or a
    // fresh hidden name where a file that is not its leftover stays there).
    QString second_;
    bool replaced_ = false;
    bool finished_ = false;
};

} // namespace brevola
