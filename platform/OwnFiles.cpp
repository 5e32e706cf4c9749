#include "OwnFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace brevola {
namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// Whose files a removal takes: only the program's own user's, or, for the program's own fixed
// names in its own folder, anyone's the folder lets this account remove.
enum class Owners { Own, Any };

// The folder a path is in, open, and the path's own name in it; the folder itself is reached as
// the user named it. -1, with errno, when the folder cannot be opened.
class Parent {
public:
    explicit Parent(const QString& path) {
        const QFileInfo info(path);
        name_ = QFile::encodeName(info.fileName());
        fd_ = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~Parent() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;

    int Fd() const { return fd_; }
    const char* Name() const { return name_.constData(); }

private:
    QByteArray name_;
    int fd_ = -1;
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Own(const struct stat& st) {
    return st.st_uid == ::geteuid();
}

// Removes the entry `name` of the folder open on dir when it is ours (or anyone's, for `Any`) and
// no folder; when `held` is given, only while it is that very file. The entry is looked at and
// removed relative to the folder's descriptor: the small window between the two is the least POSIX
// leaves. EPERM when another user's file is refused, by us or by the folder.
int RemoveEntry(int dir, const char* name, const struct stat* held = nullptr, Owners owners = Owners::Own) {
    struct stat named {};
    if (::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (held && !SameFile(*held, named)) {
        return ESTALE;
    }
    if (S_ISDIR(named.st_mode)) {
        return EISDIR;
    }
    if (owners == Owners::Own && !Own(named)) {
        return EPERM;
    }
    if (::unlinkat(dir, name, 0) != 0 && errno != ENOENT) {
        return (errno == EACCES || errno == EPERM) && !Own(named) ? EPERM : errno;
    }
    return 0;
}

// Empties the folder open on fd (which it closes), through descriptors only. 0 when it is empty.
int EmptyFolder(int fd) {
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    // Read whole first: a folder changed while it is read may skip entries.
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))) {
            names.emplace_back(name);
        }
    }
    int failure = 0;
    for (const QByteArray& entry : names) {
        const char* name = entry.constData();
        struct stat st {};
        int error = 0;
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            error = errno == ENOENT ? 0 : errno;
        } else if (!Own(st)) {
            error = EPERM;
        } else if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat opened {};
            if (sub < 0) {
                error = errno;
            } else if (::fstat(sub, &opened) != 0 || !SameFile(st, opened)) {
                ::close(sub);
                error = ESTALE;
            } else if ((error = EmptyFolder(sub)) == 0 && ::unlinkat(fd, name, AT_REMOVEDIR) != 0) {
                error = errno;
            }
        } else {
            error = RemoveEntry(fd, name, &st);
        }
        if (failure == 0) {
            failure = error;
        }
    }
    ::closedir(entries);
    return failure;
}

int CreateNewFileDescriptor(const QString& path, mode_t mode) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  mode);
}

// A new owner-only file at path, open; -1 with errno when it cannot be made.
int CreateNewPrivateFile(const QString& path) {
    const int fd = CreateNewFileDescriptor(path, OwnerOnly);
    struct stat st {};
    // A umask that takes the owner's own rights away is undone while the file is still empty.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 0777) != OwnerOnly) {
        ::fchmod(fd, OwnerOnly);
    }
    return fd;
}

int RemoveEntryAt(const QString& path, Owners owners) {
    const Parent parent(path);
    if (parent.Fd() < 0) {
        return errno == ENOENT ? 0 : errno;
    }
    return RemoveEntry(parent.Fd(), parent.Name(), nullptr, owners);
}

int RemoveJournals(const QString& path, Owners owners = Owners::Own) {
    int failure = 0;
    for (const char* suffix : DatabaseFileSuffixes) {
        const int error = RemoveEntryAt(path + QLatin1String(suffix), owners);
        if (failure == 0) {
            failure = error;
        }
    }
    return failure;
}

// Writes what is left to read of `from` into the held file; false, with errno, on failure.
bool CopyInto(QFile& from, const HeldFile& held) {
    QFile to;
    bool ok = to.open(held.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    while (ok && !from.atEnd()) {
        const QByteArray block = from.read(1 << 16);
        ok = !block.isEmpty() && to.write(block) == block.size();
    }
    ok = ok && to.flush();
    const int error = errno;
    to.close();
    errno = error;
    return ok;
}

int RemoveHeldEntry(const HeldFile& held, const QString& name, Owners owners) {
    struct stat own {};
    if (!held.IsHeld() || ::fstat(held.Descriptor(), &own) != 0) {
        return EBADF;
    }
    const Parent parent(name);
    if (parent.Fd() < 0) {
        return errno == ENOENT ? 0 : errno;
    }
    return RemoveEntry(parent.Fd(), parent.Name(), &own, owners);
}

// Whether some process holds a lock on the file, for a file this account cannot open to try
// (another user's): the kernel's list of locks names it by device and inode.
bool LockedByAnyone(const struct stat& st) {
    std::ifstream locks("/proc/locks");
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        const std::size_t at = line.find(wanted);
        if (at != std::string::npos && at > 0 && line[at - 1] == ' ' &&
            (at + std::strlen(wanted) == line.size() || line[at + std::strlen(wanted)] == ' ')) {
            return true;
        }
    }
    return false;
}

// A fresh name beside `name` that no other program can know: hidden, the name's own with random
// letters and digits after it (RecoverEarlierCopy knows them by that form).
QString FreshName(const QString& name) {
    const QFileInfo info(name);
    return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QString::number(QRandomGenerator::system()->generate64(), 36);
}

// Whether `fileName` is one of the fresh names (FreshName) of the file named `name`.
bool IsFreshNameOf(const QString& fileName, const QString& name) {
    const QString prefix = QLatin1Char('.') + name + QLatin1Char('.');
    if (!fileName.startsWith(prefix) || fileName.size() == prefix.size()) {
        return false;
    }
    for (qsizetype at = prefix.size(); at < fileName.size(); ++at) {
        const QChar c = fileName.at(at);
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'))) {
            return false;
        }
    }
    return true;
}

// Puts the held file at `name` in place of what is there: it first gets a fresh name that no
// other program can know, from its descriptor, and only that name is renamed; the result is
// checked against the descriptor. 0 when `name` holds the file now; ESTALE when another file is
// there afterwards; otherwise the errno. A kill between the two steps leaves the file under its
// fresh name too: RecoverEarlierCopy settles it.
int PutHeldFile(const HeldFile& held, const QString& name) {
    const Parent parent(name);
    if (parent.Fd() < 0) {
        return errno;
    }
    QByteArray fresh;
    for (int turn = 0;; ++turn) {
        const QString freshPath = FreshName(name);
        fresh = QFile::encodeName(QFileInfo(freshPath).fileName());
        const int error = NameHeldFile(held, freshPath);
        if (error == 0) {
            break;
        }
        if (error != EEXIST || turn == 8) {
            return error;
        }
    }
    if (::renameat(parent.Fd(), fresh.constData(), parent.Fd(), parent.Name()) != 0) {
        const int error = errno;
        struct stat own {};
        if (::fstat(held.Descriptor(), &own) == 0) {
            RemoveEntry(parent.Fd(), fresh.constData(), &own, Owners::Any);
        }
        return error;
    }
    return NamesHeldFile(held, name) ? 0 : ESTALE;
}

bool HasNoName(const HeldFile& held) {
    struct stat st {};
    return ::fstat(held.Descriptor(), &st) == 0 && st.st_nlink == 0;
}

// Replaces `held`, a file that has no name left, by a new owner-only file beside `near` holding
// what it holds (under a fresh name, removed once the copy has a name of its own).
void TakeCopyOfHeld(HeldFile& held, const QString& near) {
    const QString fresh = FreshName(near);
    const int fd = CreateNewPrivateFile(fresh);
    HeldFile again;
    if (fd < 0 || !again.Hold(fd, fresh)) {
        return;
    }
    QFile from;
    if (!from.open(held.Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !from.seek(0) ||
        !CopyInto(from, again)) {
        RemoveHeldEntry(again, fresh, Owners::Own);
        return;
    }
    held = std::move(again);
}
} // namespace

bool CreateNewFile(const QString& path, HeldFile& held, mode_t mode) {
    const int fd = CreateNewFileDescriptor(path, mode);
    if (fd < 0) {
        return false;
    }
    if (!held.Hold(fd, path)) {
        errno = EBUSY;
        return false;
    }
    return true;
}

bool NamesHeldFile(const HeldFile& held, const QString& path) {
    struct stat own {};
    struct stat named {};
    return held.IsHeld() && ::fstat(held.Descriptor(), &own) == 0 &&
           ::lstat(QFile::encodeName(path).constData(), &named) == 0 && SameFile(own, named);
}

int NameHeldFile(const HeldFile& held, const QString& name) {
    const QByteArray to = QFile::encodeName(name);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(held.Descriptor());
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0) {
        return NamesHeldFile(held, name) ? 0 : ESTALE;
    }
    if (errno == ENOENT) {
        // Either the file has no name left (another program removed it or put another in its
        // place), or there is no /proc to reach it by.
        struct stat own {};
        if (::fstat(held.Descriptor(), &own) == 0 && own.st_nlink == 0) {
            return ESTALE;
        }
    } else if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
        return errno;
    }
    // No links on this file system: the name it was made under moves, never over another name.
    const QByteArray from = QFile::encodeName(held.Path());
    if (!NamesHeldFile(held, held.Path())) {
        return ESTALE;
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
            return errno;
        }
        // Nor such a rename: the name is taken by an empty file for the moment of the rename.
        const int fd = CreateNewFileDescriptor(name, 0600);
        if (fd < 0) {
            return errno;
        }
        ::close(fd);
        if (std::rename(from.constData(), to.constData()) != 0) {
            const int error = errno;
            ::unlink(to.constData());
            return error;
        }
    }
    return NamesHeldFile(held, name) ? 0 : ESTALE;
}

int RemoveHeldFile(const HeldFile& held, const QString& name) {
    return RemoveHeldEntry(held, name.isNull() ? held.Path() : name, Owners::Own);
}

int RemoveOwnFile(const QString& path) {
    return RemoveEntryAt(path, Owners::Own);
}

int RemoveOwnFolder(const QString& path) {
    const Parent parent(path);
    if (parent.Fd() < 0) {
        return errno == ENOENT ? 0 : errno;
    }
    const int fd = ::openat(parent.Fd(), parent.Name(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR: a link (O_NOFOLLOW with O_DIRECTORY) or a file has the name.
        if (errno == ENOENT) {
            return 0;
        }
        struct stat named {};
        return ::fstatat(parent.Fd(), parent.Name(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISLNK(named.st_mode)
                   ? ELOOP
                   : errno;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !Own(opened)) {
        ::close(fd);
        return EPERM;
    }
    if (const int error = EmptyFolder(fd); error != 0) {
        return error;
    }
    // Only while the name is still the folder emptied.
    struct stat named {};
    if (::fstatat(parent.Fd(), parent.Name(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (!SameFile(opened, named)) {
        return ESTALE;
    }
    return ::unlinkat(parent.Fd(), parent.Name(), AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : errno;
}

int OpenPrivateFile(const QString& path) {
    const int error = RemoveOwnFile(path);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return CreateNewPrivateFile(path);
}

bool CopyIntoHeldFile(const QString& source, const HeldFile& held) {
    QFile from(source);
    return from.open(QIODevice::ReadOnly) && CopyInto(from, held);
}

bool CopyPrivateFile(const QString& source, const QString& target) {
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) {
        return false;
    }
    const int fd = OpenPrivateFile(target);
    if (fd < 0) {
        return false;
    }
    HeldFile made;
    if (!made.Hold(fd, target)) {
        errno = EBUSY;
        return false;
    }
    const bool ok = CopyInto(from, made);
    if (!ok) {
        const int error = errno;
        RemoveHeldFile(made);
        errno = error;
    }
    return ok;
}

int RemoveDatabaseFiles(const QString& path) {
    const int journals = RemoveJournals(path);
    const int file = RemoveOwnFile(path);
    return journals != 0 ? journals : file;
}

int RemoveHeldDatabaseFiles(const HeldFile& held, const QString& name) {
    const int journals = RemoveJournals(name.isNull() ? held.Path() : name);
    const int file = RemoveHeldFile(held, name);
    return journals != 0 ? journals : file;
}

int RemoveProgramLeftover(const QString& path) {
    const Parent parent(path);
    if (parent.Fd() < 0) {
        return errno == ENOENT ? 0 : errno;
    }
    struct stat named {};
    if (::fstatat(parent.Fd(), parent.Name(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? RemoveJournals(path, Owners::Any) : errno;
    }
    if (S_ISDIR(named.st_mode)) {
        return EISDIR;
    }
    // A copy being written is held (locked) by its program: it stays, with its journal files. The
    // lock taken here is kept until the name is gone, so no copy takes the file meanwhile.
    int fd = -1;
    if (S_ISREG(named.st_mode)) {
        fd = ::openat(parent.Fd(), parent.Name(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened {};
        if (fd < 0) {
            if (errno != EACCES || LockedByAnyone(named)) {
                return errno == EACCES ? EBUSY : errno;
            }
        } else if (::fstat(fd, &opened) != 0 || !SameFile(named, opened)) {
            ::close(fd);
            return ESTALE;
        } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return EBUSY;
        }
    }
    const int journals = RemoveJournals(path, Owners::Any);
    const int file = RemoveEntry(parent.Fd(), parent.Name(), &named, Owners::Any);
    if (fd >= 0) {
        ::close(fd);
    }
    return file != 0 ? file : journals;
}

QString EarlierCopyPath(const QString& target) {
    return target + QStringLiteral(".old");
}

namespace {

// What is at one of a copy's names: the regular file there, held, and whether it is a whole copy.
struct AtName {
    struct stat st {};
    bool present = false;
    bool busy = false; // a regular file that a running copy holds
    bool whole = false;
    HeldFile file;
    // The same file at another name, already held here (a copy's names are links of one file
    // while it moves): held through that one.
    const AtName* alias = nullptr;

    bool Regular() const { return present && S_ISREG(st.st_mode); }
    bool Folder() const { return present && S_ISDIR(st.st_mode); }
    const HeldFile* Held() const { return file.IsHeld() ? &file : alias ? &alias->file : nullptr; }
};

AtName LookAt(const QString& path, const WholeCopyCheck& isWhole,
              std::initializer_list<const AtName*> heldHere = {}) {
    AtName at;
    at.present = ::lstat(QFile::encodeName(path).constData(), &at.st) == 0;
    if (!at.Regular()) {
        return at;
    }
    for (const AtName* other : heldHere) {
        if (other->file.IsHeld() && SameFile(other->st, at.st)) {
            at.alias = other;
            at.whole = other->whole;
            return at;
        }
    }
    if (at.file.TakeExisting(path)) {
        at.whole = isWhole && isWhole(at.file);
    } else {
        at.busy = at.file.Error() == 0;
    }
    return at;
}

// Removes a leftover found at path, with its journal files: the very file held when it is held,
// else whatever RemoveProgramLeftover removes (a link itself, never a folder nor a held file).
int RemoveLeftover(const AtName& at, const QString& path) {
    const HeldFile* held = at.Held();
    if (!held) {
        return RemoveProgramLeftover(path);
    }
    const int journals = RemoveJournals(path, Owners::Any);
    const int file = RemoveHeldEntry(*held, path, Owners::Any);
    return file != 0 ? file : journals;
}

// Gives the held file the name `name` where that is free: nothing is there, or a link (no copy: it
// goes itself, only while it is that very link). 0 when `name` holds the file now; EEXIST when a
// file or folder has it.
int GiveFreeName(const HeldFile& held, const QString& name) {
    struct stat st {};
    if (::lstat(QFile::encodeName(name).constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            return EEXIST;
        }
        const Parent parent(name);
        if (parent.Fd() < 0) {
            return errno;
        }
        if (const int error = RemoveEntry(parent.Fd(), parent.Name(), &st, Owners::Any); error != 0) {
            return error;
        }
    }
    return NameHeldFile(held, name);
}

// What took a name that a held file could not be given (EEXIST): ELOOP for a link, EISDIR for a
// folder, else EEXIST (another file), so that the message says it in the program's own words.
int WhatIsAt(const QString& name) {
    struct stat st {};
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0) {
        return EEXIST;
    }
    return S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
}

} // namespace

void RecoverEarlierCopy(const QString& target, const WholeCopyCheck& isWhole) {
    const QString old = EarlierCopyPath(target);
    const AtName named = LookAt(target, isWhole);
    const AtName second = LookAt(old, isWhole, {&named});
    // A copy at work holds the name or the second name: what is around them is its own.
    if (named.busy || second.busy) {
        return;
    }
    // Whether a whole copy is under the name, or else under the second name.
    bool kept = named.whole;
    if (second.present && !second.Regular()) {
        // A link there is no copy: it goes itself. A folder stays (the next copy names it).
        if (!second.Folder()) {
            RemoveProgramLeftover(old);
        }
    } else if (second.present && (named.whole || second.alias)) {
        // Beside a whole copy, or a second name of the very file at the name: a leftover.
        RemoveLeftover(second, old);
    } else if (second.file.IsHeld() && GiveFreeName(second.file, target) == 0) {
        // Its name back from the file held, never over another file, and only then it loses its
        // second name.
        RemoveHeldEntry(second.file, old, Owners::Any);
        kept = second.whole;
    } else {
        // The name is taken by something that is no whole copy (a folder, say), or this account
        // cannot hold the file: it stays under its second name.
        kept = kept || second.whole;
    }
    // The hidden names a copy passed through when it was killed (PutHeldFile, TakeCopyOfHeld).
    const QFileInfo info(target);
    const QDir folder(info.path());
    for (const QString& name : folder.entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!IsFreshNameOf(name, info.fileName())) {
            continue;
        }
        const QString hidden = folder.filePath(name);
        const AtName at = LookAt(hidden, isWhole, {&named, &second});
        if (!at.present || at.busy || at.Folder()) {
            continue;
        }
        if (at.Regular() && !at.alias && !kept) {
            // Where no whole copy has a name, this may be the only one: one this account cannot
            // read stays, a whole one gets the name (or the second name), and only then loses
            // the hidden one.
            if (!at.file.IsHeld()) {
                continue;
            }
            if (at.whole) {
                if (GiveFreeName(at.file, target) != 0 && GiveFreeName(at.file, old) != 0) {
                    continue;
                }
                kept = true;
            }
        }
        RemoveLeftover(at, hidden);
    }
}

// ---- NewCopy

NewCopy::NewCopy(QString partPath, QString targetPath, WholeCopyCheck isWhole)
    : partPath_(std::move(partPath)), target_(std::move(targetPath)), isWhole_(std::move(isWhole)) {}

NewCopy::~NewCopy() {
    if (replaced_ && !finished_) {
        Undo();
    }
    RemovePart();
}

void NewCopy::RemovePart() {
    if (part_.IsHeld()) {
        RemoveJournals(partPath_, Owners::Any);
        RemoveHeldEntry(part_, partPath_, Owners::Any);
    }
}

int NewCopy::Begin() {
    failed_ = partPath_;
    // Another program may make or remove the name between the steps: a few turns.
    for (int turn = 0; turn < 3 && !part_.IsHeld(); ++turn) {
        if (const int error = RemoveProgramLeftover(partPath_); error != 0) {
            return error;
        }
        const int fd = CreateNewPrivateFile(partPath_);
        if (fd < 0 && errno != EEXIST) {
            return errno;
        }
        if (fd >= 0) {
            part_.Hold(fd, partPath_);
        }
    }
    if (!part_.IsHeld()) {
        return EBUSY;
    }
    const auto fail = [this](const QString& path, int error) {
        failed_ = path;
        RemovePart();
        part_.Release();
        return error;
    };
    RecoverEarlierCopy(target_, isWhole_);
    const QString old = EarlierCopyPath(target_);
    struct stat st {};
    int inTheWay = 0;
    if (::lstat(QFile::encodeName(target_).constData(), &st) != 0) {
        if (errno != ENOENT) {
            return fail(target_, errno);
        }
    } else if (S_ISDIR(st.st_mode)) {
        inTheWay = EISDIR;
    } else if (S_ISREG(st.st_mode) && !earlier_.TakeExisting(target_)) {
        // Kept only while it is held: another user's copy this account cannot read is in the way.
        const int error = earlier_.Error();
        return fail(target_, error == 0                                    ? EBUSY
                             : error == EACCES && st.st_uid != ::geteuid() ? EPERM
                                                                           : error);
    }
    // What is still under the second name after RecoverEarlierCopy: a leftover beside a whole copy,
    // else the earlier copy itself (the name holding none), or something in the way.
    struct stat second {};
    if (::lstat(QFile::encodeName(old).constData(), &second) == 0) {
        if (earlier_.IsHeld() && isWhole_ && isWhole_(earlier_)) {
            if (const int error = RemoveProgramLeftover(old); error != 0) {
                return fail(old, error);
            }
        } else if (!S_ISREG(second.st_mode)) {
            const int error = S_ISDIR(second.st_mode) ? EISDIR : RemoveProgramLeftover(old);
            if (error != 0) {
                return fail(old, error);
            }
        } else {
            // It stays there until the new copy has the name: held, so that a failure puts it
            // back; another user's that this account cannot read is left as it is.
            HeldFile aside;
            if (aside.TakeExisting(old)) {
                earlier_ = std::move(aside);
            } else if (aside.Error() == 0) {
                return fail(old, EBUSY);
            } else {
                earlier_.Release();
            }
            earlierAside_ = true;
        }
    }
    if (inTheWay != 0) {
        return fail(target_, inTheWay);
    }
    failed_.clear();
    return 0;
}

int NewCopy::Replace() {
    failed_ = target_;
    // A part that another program moved or removed meanwhile (a name it chose holding the copy
    // written, or none) is told as such; nothing is renamed.
    if (!NamesHeldFile(part_, partPath_)) {
        return ESTALE;
    }
    const QString old = EarlierCopyPath(target_);
    if (earlier_.IsHeld() && !(earlierAside_ && NamesHeldFile(earlier_, old))) {
        if (const int error = NameHeldFile(earlier_, old); error != 0) {
            if (!HasNoName(earlier_)) {
                failed_ = old;
                return error == EEXIST ? WhatIsAt(old) : error;
            }
            // Another program removed it meanwhile: there is no earlier copy to keep.
            earlier_.Release();
        }
    }
    replaced_ = true;
    if (const int error = PutHeldFile(part_, target_); error != 0) {
        Undo();
        return error;
    }
    RemovePart();
    failed_.clear();
    return 0;
}

int NewCopy::DropEarlier() {
    if (!earlier_.IsHeld()) {
        return 0;
    }
    const int error = RemoveHeldEntry(earlier_, EarlierCopyPath(target_), Owners::Any);
    if (error != 0) {
        failed_ = EarlierCopyPath(target_);
    }
    return error;
}

bool NewCopy::Undo() {
    if (!replaced_) {
        return true;
    }
    replaced_ = false;
    if (!earlier_.IsHeld()) {
        // There was none (or one this account cannot hold stays under its second name): the new
        // copy leaves the target, only while it is there.
        RemoveHeldEntry(part_, target_, Owners::Any);
        return true;
    }
    const QString old = EarlierCopyPath(target_);
    if (HasNoName(earlier_)) {
        // Its second name went already (the end of a copy whose last step failed): a file with no
        // name gets none, so what is held is written anew and that takes its place.
        TakeCopyOfHeld(earlier_, target_);
    }
    if (!NamesHeldFile(earlier_, target_)) {
        PutHeldFile(earlier_, target_);
    }
    const bool back = NamesHeldFile(earlier_, target_);
    if (back) {
        RemoveHeldEntry(earlier_, old, Owners::Any);
    } else if (!NamesHeldFile(earlier_, old)) {
        // Wherever else it is, it keeps its second name.
        NameHeldFile(earlier_, old);
    }
    // The fresh name of a copy written anew goes once the copy has another.
    if (earlier_.Path() != target_ && earlier_.Path() != old && (back || NamesHeldFile(earlier_, old))) {
        RemoveHeldEntry(earlier_, earlier_.Path(), Owners::Own);
    }
    return back;
}

void NewCopy::Finish() {
    DropEarlier();
    if (earlierAside_ && !earlier_.IsHeld()) {
        // Found under its second name and not this account's to hold: with the new copy at the
        // name beside it, that name is a leftover now.
        RemoveProgramLeftover(EarlierCopyPath(target_));
    }
    finished_ = true;
    RemovePart();
    earlier_.Release();
    part_.Release();
}

QString NewCopy::EarlierCopyAt() const {
    if (replaced_ || finished_) {
        return {};
    }
    const QString old = EarlierCopyPath(target_);
    if (!earlier_.IsHeld()) {
        // A file under the second name is the earlier copy where it was found there, or where the
        // name holds no file of its own (a folder is in its place, say).
        struct stat st {};
        const bool aside = ::lstat(QFile::encodeName(old).constData(), &st) == 0 && S_ISREG(st.st_mode);
        const bool named = ::lstat(QFile::encodeName(target_).constData(), &st) == 0 && S_ISREG(st.st_mode);
        return aside && (earlierAside_ || !named) ? old : QString();
    }
    if (NamesHeldFile(earlier_, target_)) {
        return {};
    }
    // Under its second name, or else the fresh one it was written anew under.
    return NamesHeldFile(earlier_, old) || !NamesHeldFile(earlier_, earlier_.Path()) ? old : earlier_.Path();
}

} // namespace brevola
