#include "OwnFiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brevola {
namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;
const char* const JournalSuffixes[] = {"-journal", "-wal", "-shm"};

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

// Removes the entry `name` of the folder open on dir when it is ours and no folder; when `held`
// is given, only while it is that very file. The entry is looked at and removed relative to the
// folder's descriptor: the small window between the two is the least POSIX leaves.
int RemoveEntry(int dir, const char* name, const struct stat* held = nullptr) {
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
    if (!Own(named)) {
        return EPERM;
    }
    if (::unlinkat(dir, name, 0) != 0 && errno != ENOENT) {
        return errno;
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

int RemoveJournals(const QString& path) {
    int failure = 0;
    for (const char* suffix : JournalSuffixes) {
        const int error = RemoveOwnFile(path + QLatin1String(suffix));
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

int ReplaceWithHeldFile(const HeldFile& held, const QString& name) {
    if (!NamesHeldFile(held, held.Path())) {
        return ESTALE;
    }
    if (std::rename(QFile::encodeName(held.Path()).constData(), QFile::encodeName(name).constData()) != 0) {
        return errno;
    }
    return NamesHeldFile(held, name) ? 0 : ESTALE;
}

int RemoveHeldFile(const HeldFile& held, const QString& name) {
    struct stat own {};
    if (!held.IsHeld() || ::fstat(held.Descriptor(), &own) != 0) {
        return EBADF;
    }
    const Parent parent(name.isNull() ? held.Path() : name);
    if (parent.Fd() < 0) {
        return errno == ENOENT ? 0 : errno;
    }
    return RemoveEntry(parent.Fd(), parent.Name(), &own);
}

int RemoveOwnFile(const QString& path) {
    const Parent parent(path);
    if (parent.Fd() < 0) {
        return errno == ENOENT ? 0 : errno;
    }
    return RemoveEntry(parent.Fd(), parent.Name());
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

bool CreateHeldPrivateFile(const QString& path, HeldFile& held) {
    const QByteArray name = QFile::encodeName(path);
    // Another program may make or remove the name between the steps: a few turns.
    for (int turn = 0; turn < 3; ++turn) {
        const int fd = CreateNewPrivateFile(path);
        if (fd >= 0) {
            if (held.Hold(fd, path)) {
                return true;
            }
            continue;
        }
        if (errno != EEXIST) {
            return false;
        }
        // What stands in the way: a copy left by a killed run goes, one being written stays; a
        // link or the like is removed itself, never followed.
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0) {
            if (errno == ENOENT) {
                continue;
            }
            return false;
        }
        if (S_ISREG(st.st_mode)) {
            if (!RemoveLeftCopy(path)) {
                return false;
            }
        } else if (const int error = RemoveOwnFile(path); error != 0) {
            errno = error;
            return false;
        }
    }
    errno = EBUSY;
    return false;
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

bool RemoveLeftCopy(const QString& path) {
    HeldFile left;
    if (!left.TakeExisting(path)) {
        errno = left.Error() == 0 ? EBUSY : left.Error();
        return errno == ENOENT;
    }
    errno = RemoveHeldDatabaseFiles(left);
    return errno == 0;
}

} // namespace brevola
