#include "OwnFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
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

// The files some process holds locked now, by any kind of lock (flock, POSIX or open file
// description locks: SQLite's too), as the kernel lists them, read once. A file is named there by
// its device and inode; only the inode is compared, since a layered file system may name the
// device otherwise: a stranger's lock on a file of the same number keeps a file, never loses one.
// Where the list cannot be read, every file counts as held.
class FileLocks {
public:
    FileLocks() {
        std::ifstream locks("/proc/locks");
        known_ = locks.is_open();
        std::string line;
        while (std::getline(locks, line)) {
            // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF" (a waiter: "1: -> FLOCK ...")
            std::istringstream fields(line);
            std::string field;
            while (fields >> field) {
                const std::size_t last = field.rfind(':');
                if (last != std::string::npos && last > 0 && field.find(':') < last &&
                    last + 1 < field.size()) {
                    inodes_.push_back(std::strtoull(field.c_str() + last + 1, nullptr, 10));
                    break;
                }
            }
        }
    }
    bool Hold(const struct stat& st) const {
        return !known_ || std::find(inodes_.begin(), inodes_.end(),
                                    static_cast<unsigned long long>(st.st_ino)) != inodes_.end();
    }

private:
    bool known_ = false;
    std::vector<unsigned long long> inodes_;
};

// The hidden names a copy passes through (FreshName): ".", the copy's own name, this tag, and
// FreshDigits lowercase hexadecimal digits of a random number. Only names of exactly this form
// are the program's: a user's ".copy.mdb.txt" is not.
constexpr char FreshTag[] = ".brevola-";
constexpr qsizetype FreshDigits = 16;

// A fresh name beside `name` that no other program can know (SettleAroundCopy knows it by its form).
QString FreshName(const QString& name) {
    const QFileInfo info(name);
    return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1String(FreshTag) +
           QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), int(FreshDigits), 16,
                                    QLatin1Char('0'));
}

// Puts the held file at `name` in place of what is there: it first gets a fresh name that no
// other program can know, from its descriptor, and only that name is renamed; the result is
// checked against the descriptor. 0 when `name` holds the file now; ESTALE when another file is
// there afterwards; otherwise the errno. A kill between the two steps leaves the file under its
// fresh name too: SettleAroundCopy settles it.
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
    // A copy being written is held (locked) by its program: it stays, with its journal files, and so
    // does a file that any process holds locked. Nothing is locked here (a copy trying its lock must
    // not find this one): the name goes only while it is still the file looked at.
    if (S_ISREG(named.st_mode) && FileLocks().Hold(named)) {
        return EBUSY;
    }
    const int journals = RemoveJournals(path, Owners::Any);
    const int file = RemoveEntry(parent.Fd(), parent.Name(), &named, Owners::Any);
    return file != 0 ? file : journals;
}

QString EarlierCopyPath(const QString& target) {
    return target + QStringLiteral(".old");
}

QStringList FolderNames(const QString& folder, const std::function<bool(const char*)>& wanted) {
    QStringList names;
    DIR* entries = ::opendir(QFile::encodeName(folder).constData());
    if (!entries) {
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (wanted(entry->d_name)) {
            names << QFile::decodeName(entry->d_name);
        }
    }
    ::closedir(entries);
    return names;
}

QString FreshNameOwner(const QString& fileName) {
    const qsizetype tag = fileName.size() - FreshDigits - qsizetype(sizeof FreshTag - 1);
    if (tag < 2 || !fileName.startsWith(QLatin1Char('.')) ||
        QStringView(fileName).mid(tag, sizeof FreshTag - 1) != QLatin1String(FreshTag)) {
        return {};
    }
    for (qsizetype at = fileName.size() - FreshDigits; at < fileName.size(); ++at) {
        const QChar c = fileName.at(at);
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return {};
        }
    }
    return fileName.mid(1, tag - 1);
}

namespace {

// What is at one of a copy's names: the regular file there, open (never locked: a look must not
// keep a copy from taking it), whether some process holds it locked, and whether it is a whole
// copy (checked once, when a decision needs it).
struct AtName {
    struct stat st {};
    bool present = false;
    bool busy = false; // a regular file that some process holds locked
    HeldFile file;
    // The same file at another name, already open here (a copy's names are links of one file
    // while it moves): looked at through that one.
    const AtName* alias = nullptr;

    bool Regular() const { return present && S_ISREG(st.st_mode); }
    bool Folder() const { return present && S_ISDIR(st.st_mode); }
    const HeldFile* Open() const { return file.IsHeld() ? &file : alias ? &alias->file : nullptr; }
    bool Whole(const WholeCopyCheck& isWhole) const {
        if (alias) {
            return alias->Whole(isWhole);
        }
        if (!whole.has_value()) {
            whole = file.IsHeld() && isWhole && isWhole(file);
        }
        return *whole;
    }

private:
    mutable std::optional<bool> whole;
};

AtName LookAt(const QString& path, const FileLocks& locks,
              std::initializer_list<const AtName*> openHere = {}) {
    AtName at;
    at.present = ::lstat(QFile::encodeName(path).constData(), &at.st) == 0;
    if (!at.Regular()) {
        return at;
    }
    for (const AtName* other : openHere) {
        if (other->file.IsHeld() && SameFile(other->st, at.st)) {
            at.alias = other;
            at.busy = other->busy;
            return at;
        }
    }
    at.busy = locks.Hold(at.st);
    if (!at.busy) {
        at.file.Open(path);
    }
    return at;
}

// Removes a leftover found at path, with its journal files: the very file looked at when it is
// open, else whatever RemoveProgramLeftover removes (a link itself, never a folder nor a held file).
int RemoveLeftover(const AtName& at, const QString& path) {
    const HeldFile* open = at.Open();
    if (!open) {
        return RemoveProgramLeftover(path);
    }
    const int journals = RemoveJournals(path, Owners::Any);
    const int file = RemoveHeldEntry(*open, path, Owners::Any);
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

// Whether what is under a copy's second name is a leftover: another name of the very file at the
// copy's name, or, beside a whole copy there, a whole copy of the same kind itself (anything else
// may be another's: it stays). One this account cannot read is another account's copy (the
// program's copies are owner-only): beside a whole copy it goes, as its name says.
bool SecondNameIsLeftover(const AtName& named, const AtName& second, const WholeCopyCheck& isWhole) {
    if (second.alias) {
        return true;
    }
    return named.Whole(isWhole) && (!second.file.IsHeld() || second.Whole(isWhole));
}

// The names in target's folder that are target's hidden names (FreshNameOwner).
QStringList HiddenNamesOf(const QString& target) {
    const QFileInfo info(target);
    const QByteArray prefix = QFile::encodeName(QLatin1Char('.') + info.fileName());
    QStringList names = FolderNames(info.path(), [&](const char* name) {
        return std::strncmp(name, prefix.constData(), static_cast<std::size_t>(prefix.size())) == 0;
    });
    names.removeIf([&](const QString& name) { return FreshNameOwner(name) != info.fileName(); });
    return names;
}

} // namespace

QString SettleAroundCopy(const QString& target, const WholeCopyCheck& isWhole) {
    return SettleAroundCopy(target, isWhole, HiddenNamesOf(target));
}

QString SettleAroundCopy(const QString& target, const WholeCopyCheck& isWhole,
                         const QStringList& hiddenNames) {
    const QString old = EarlierCopyPath(target);
    const FileLocks locks;
    const AtName named = LookAt(target, locks);
    const AtName second = LookAt(old, locks, {&named});
    // A copy at work holds the name or the second name: what is around them is its own.
    if (named.busy || second.busy) {
        return {};
    }
    // Whether a whole copy is under the name, or else under the second name (asked only when a
    // hidden name needs it).
    std::optional<bool> keptHere;
    if (second.present && !second.Regular()) {
        // A link there is no copy: it goes itself. A folder stays (the next copy names it).
        if (!second.Folder()) {
            RemoveProgramLeftover(old);
        }
    } else if (second.present && !second.alias && second.file.IsHeld() &&
               GiveFreeName(second.file, target) == 0) {
        // Its name back from the file open, never over another file, and only then it loses its
        // second name.
        RemoveHeldEntry(second.file, old, Owners::Any);
        keptHere = second.Whole(isWhole);
    } else if (second.present && SecondNameIsLeftover(named, second, isWhole)) {
        RemoveLeftover(second, old);
    }
    const auto kept = [&] {
        if (!keptHere.has_value()) {
            keptHere = named.Whole(isWhole) || (second.Regular() && second.Whole(isWhole));
        }
        return *keptHere;
    };
    // The hidden names a copy passed through when it was killed (PutHeldFile, TakeCopyOfHeld):
    // only regular files that no process holds locked.
    QString stays;
    for (const QString& name : hiddenNames) {
        const QString hidden = QFileInfo(target).dir().filePath(name);
        const AtName at = LookAt(hidden, locks, {&named, &second});
        if (!at.Regular() || at.busy) {
            continue;
        }
        if (!at.alias && !kept()) {
            // Where no whole copy has a name, this may be the only one: one this account cannot
            // read stays, a whole one gets the name (or the second name), and only then loses
            // the hidden one; where both are taken it stays, and is told.
            if (!at.file.IsHeld()) {
                continue;
            }
            if (at.Whole(isWhole)) {
                if (GiveFreeName(at.file, target) != 0 && GiveFreeName(at.file, old) != 0) {
                    if (stays.isEmpty()) {
                        stays = hidden;
                    }
                    continue;
                }
                keptHere = true;
            }
        }
        RemoveLeftover(at, hidden);
    }
    return stays;
}

// ---- NewCopy

NewCopy::NewCopy(QString partPath, QString targetPath, WholeCopyCheck isWhole)
    : partPath_(std::move(partPath)), target_(std::move(targetPath)), isWhole_(std::move(isWhole)),
      second_(EarlierCopyPath(target_)) {}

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
    hiddenCopy_ = SettleAroundCopy(target_, isWhole_);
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
    // What is still under the second name once settled: beside a whole copy, no leftover of it (or
    // one held); else the earlier copy itself (the name holding none), or something in the way.
    struct stat second {};
    if (::lstat(QFile::encodeName(old).constData(), &second) == 0) {
        if (!S_ISREG(second.st_mode)) {
            const int error = S_ISDIR(second.st_mode) ? EISDIR : RemoveProgramLeftover(old);
            if (error != 0) {
                return fail(old, error);
            }
        } else if (earlier_.IsHeld() && isWhole_ && isWhole_(earlier_)) {
            // Settled already: what stays there beside a whole copy is no leftover of it (another's
            // file, say), or one held. The earlier copy takes a fresh hidden name for its second
            // one instead, which the start settles like its own; one held is a copy at work.
            if (FileLocks().Hold(second)) {
                return fail(old, EBUSY);
            }
            second_ = FreshName(target_);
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
    const QString& old = second_;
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
    const int error = RemoveHeldEntry(earlier_, second_, Owners::Any);
    if (error != 0) {
        failed_ = second_;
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
    const QString& old = second_;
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

EarlierCopyPlace NewCopy::EarlierCopyAt() const {
    if (replaced_ || finished_) {
        return {};
    }
    // The only whole copy is under a hidden name: the name and the second name hold none.
    if (!hiddenCopy_.isEmpty()) {
        return {hiddenCopy_, true};
    }
    const QString old = EarlierCopyPath(target_);
    if (!earlier_.IsHeld()) {
        // A file under the second name is the earlier copy where it was found there, or where the
        // name holds no file of its own (a folder is in its place, say): one this account cannot
        // read is another account's copy, as its name says (the program's copies are owner-only).
        struct stat st {};
        const bool aside = ::lstat(QFile::encodeName(old).constData(), &st) == 0 && S_ISREG(st.st_mode);
        const bool named = ::lstat(QFile::encodeName(target_).constData(), &st) == 0 && S_ISREG(st.st_mode);
        return aside && (earlierAside_ || !named) ? EarlierCopyPlace{old, true} : EarlierCopyPlace{};
    }
    if (NamesHeldFile(earlier_, target_)) {
        return {};
    }
    // Under its second name, or else the fresh one it was written anew under.
    return {NamesHeldFile(earlier_, second_) || !NamesHeldFile(earlier_, earlier_.Path()) ? second_
                                                                                          : earlier_.Path(),
            isWhole_ && isWhole_(earlier_)};
}

} // namespace brevola
