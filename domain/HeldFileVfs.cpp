#include "HeldFileVfs.h"

#include "HeldFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevola {
namespace {

// SQLite reaches a held file by an address of its own, "/proc/self/fd/N" (HeldFileUri), through a
// VFS of its own ("brevola-held"), registered beside the default one, which it leaves as it is:
// its open takes the held descriptor itself (a duplicate of it), never a name, so no name that
// another program may have swapped is ever opened. Every other file such a connection opens (a
// database attached to it, its temporary files) goes to the default VFS. The held file is
// locked by its holder for as long as it is written, and only the holder's one connection opens
// it: its locks here are the holder's.
constexpr char HeldVfsName[] = "brevola-held";
constexpr char HeldPrefix[] = "/proc/self/fd/";
sqlite3_vfs heldVfs;
sqlite3_vfs* usualVfs = nullptr;

// The descriptor a held file's address names; -1 for any other name (its journal's too).
int HeldDescriptor(const char* path) {
    if (!path || std::strncmp(path, HeldPrefix, sizeof HeldPrefix - 1) != 0) {
        return -1;
    }
    const char* digits = path + sizeof HeldPrefix - 1;
    int fd = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9' || fd > (1 << 24)) {
            return -1;
        }
        fd = fd * 10 + (*c - '0');
    }
    return *digits ? fd : -1;
}

struct HeldSqliteFile {
    sqlite3_file base;
    int fd;
};

int HeldDescriptorOf(sqlite3_file* file) {
    return reinterpret_cast<HeldSqliteFile*>(file)->fd;
}

int HeldClose(sqlite3_file* file) {
    auto* held = reinterpret_cast<HeldSqliteFile*>(file);
    if (held->fd >= 0) {
        ::close(held->fd);
        held->fd = -1;
    }
    return SQLITE_OK;
}

int HeldRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    char* to = static_cast<char*>(out);
    int got = 0;
    while (got < amount) {
        const ssize_t read = ::pread(HeldDescriptorOf(file), to + got, static_cast<size_t>(amount - got),
                                     static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            return SQLITE_IOERR_READ;
        }
        if (read == 0) {
            break;
        }
        got += static_cast<int>(read);
    }
    if (got < amount) {
        // SQLite's rule for a read past the end: the rest zeroed.
        std::memset(to + got, 0, static_cast<size_t>(amount - got));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int HeldWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    const char* from = static_cast<const char*>(data);
    int put = 0;
    while (put < amount) {
        const ssize_t wrote = ::pwrite(HeldDescriptorOf(file), from + put, static_cast<size_t>(amount - put),
                                       static_cast<off_t>(offset + put));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            // As SQLite's own: a full disk is SQLITE_FULL, any other failure keeps its errno.
            if (wrote == 0 || errno == ENOSPC) {
                errno = ENOSPC;
                return SQLITE_FULL;
            }
            return SQLITE_IOERR_WRITE;
        }
        put += static_cast<int>(wrote);
    }
    return SQLITE_OK;
}

int HeldTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return ::ftruncate(HeldDescriptorOf(file), static_cast<off_t>(size)) == 0 ? SQLITE_OK
                                                                              : SQLITE_IOERR_TRUNCATE;
}

int HeldSync(sqlite3_file* file, int flags) {
    const int fd = HeldDescriptorOf(file);
    return ((flags & SQLITE_SYNC_DATAONLY) ? ::fdatasync(fd) : ::fsync(fd)) == 0 ? SQLITE_OK
                                                                                 : SQLITE_IOERR_FSYNC;
}

int HeldFileSize(sqlite3_file* file, sqlite3_int64* size) {
    struct stat st {};
    if (::fstat(HeldDescriptorOf(file), &st) != 0) {
        return SQLITE_IOERR_FSTAT;
    }
    *size = st.st_size;
    return SQLITE_OK;
}

int HeldLock(sqlite3_file*, int) {
    return SQLITE_OK;
}
int HeldCheckReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}
int HeldFileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}
int HeldSectorSize(sqlite3_file*) {
    return 4096;
}
int HeldDeviceCharacteristics(sqlite3_file*) {
    return SQLITE_IOCAP_POWERSAFE_OVERWRITE;
}

// Version 1: no shared memory, so no WAL; the copies keep their journal in memory.
const sqlite3_io_methods HeldMethods = {
    .iVersion = 1,
    .xClose = HeldClose,
    .xRead = HeldRead,
    .xWrite = HeldWrite,
    .xTruncate = HeldTruncate,
    .xSync = HeldSync,
    .xFileSize = HeldFileSize,
    // The holder's lock is the file's: SQLite's own are no more than a formality here.
    .xLock = HeldLock,
    .xUnlock = HeldLock,
    .xCheckReservedLock = HeldCheckReservedLock,
    .xFileControl = HeldFileControl,
    .xSectorSize = HeldSectorSize,
    .xDeviceCharacteristics = HeldDeviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int HeldOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const int held = HeldDescriptor(name);
    if (held < 0) {
        return usualVfs->xOpen(usualVfs, name, file, flags, outFlags);
    }
    file->pMethods = nullptr;
    const int fd = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return SQLITE_CANTOPEN;
    }
    // A file held for reading is opened read-only, as SQLite's own open does for a file it may
    // not write.
    if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY && (flags & SQLITE_OPEN_READWRITE)) {
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    auto* opened = reinterpret_cast<HeldSqliteFile*>(file);
    opened->fd = fd;
    opened->base.pMethods = &HeldMethods;
    if (outFlags) {
        *outFlags = flags;
    }
    return SQLITE_OK;
}

int HeldFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    if (HeldDescriptor(name) < 0) {
        return usualVfs->xFullPathname(usualVfs, name, size, out);
    }
    if (static_cast<int>(std::strlen(name)) >= size) {
        return SQLITE_CANTOPEN;
    }
    std::strcpy(out, name);
    return SQLITE_OK;
}

void RegisterHeldVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        usualVfs = sqlite3_vfs_find(nullptr);
        heldVfs = *usualVfs;
        heldVfs.zName = HeldVfsName;
        heldVfs.pNext = nullptr;
        heldVfs.szOsFile = std::max(usualVfs->szOsFile, static_cast<int>(sizeof(HeldSqliteFile)));
        heldVfs.xOpen = HeldOpen;
        heldVfs.xFullPathname = HeldFullPathname;
        sqlite3_vfs_register(&heldVfs, 0);
    });
}

QString HeldUri(const HeldFile& held, const char* parameters) {
    RegisterHeldVfs();
    return QStringLiteral("file:%1%2?vfs=%3&%4")
        .arg(QLatin1String(HeldPrefix))
        .arg(held.Descriptor())
        .arg(QLatin1String(HeldVfsName), QLatin1String(parameters));
}

} // namespace

QString HeldFileUri(const HeldFile& held) {
    return HeldUri(held, "mode=rw");
}

QString ReadOnlyHeldFileUri(const HeldFile& held) {
    return HeldUri(held, "mode=ro&immutable=1");
}

} // namespace brevola
