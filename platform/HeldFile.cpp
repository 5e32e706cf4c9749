/*
 * Wraps one POSIX descriptor for a regular file. Open only opens the file, while TakeExisting and
 * Hold also take an exclusive non-blocking flock on it. Each entry point releases any file already
 * held before it starts, and the destructor closes the descriptor, which releases the lock.
 */
#include "HeldFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace brevola {

HeldFile::HeldFile(HeldFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        Release();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
    }
    return *this;
}

HeldFile::~HeldFile() {
    Release();
}

void HeldFile::Release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool HeldFile::Open(const QString& path) {
    Release();
    // Not blocking on what is no regular file (a pipe) before it is told apart.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // An opened file that is not regular reports EINVAL instead of an errno.
        error_ = fd < 0 ? errno : EINVAL;
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    path_ = path;
    fd_ = fd;
    error_ = 0;
    return true;
}

bool HeldFile::TakeExisting(const QString& path) {
    if (!Open(path)) {
        return false;
    }
    // Taking the descriptor out first keeps Hold's own Release from closing it.
    const int fd = std::exchange(fd_, -1);
    return Hold(fd, path);
}

bool HeldFile::Hold(int fd, const QString& path) {
    Release();
    // A file removed and made anew between the open and the lock is not the one locked.
    struct stat held {};
    struct stat named {};
    // LOCK_NB makes a lock someone else holds fail at once, and the device and inode check
    // confirms that the name still refers to the file that was locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::lstat(QFile::encodeName(path).constData(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino) {
        ::close(fd);
        // Every failure here reports 0, whether the lock is held elsewhere or a stat failed or did
        // not match.
        error_ = 0;
        return false;
    }
    path_ = path;
    fd_ = fd;
    error_ = 0;
    return true;
}

} // namespace brevola
