#pragma once
// A full disk stood in for without mounting anything: while a FileSizeLimit lives, no file of the
// process (nor of a program it starts) grows past `bytes`; a write past it fails with EFBIG
// ("File too large") instead of ending the process.
//
//     { FileSizeLimit limit(64 * 1024); ... }       // writes past 64 KB fail in here
//
// And what a failed writer may leave open: the process's descriptors of deleted files in a folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace brevola::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        applied_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Applied() const { return applied_; }

private:
    rlimit saved_{};
    void (*handler_)(int) = nullptr;
    bool applied_ = false;
};

// The files deleted from `folder` that the process still holds open (as /proc/self/fd names them).
inline QStringList DeletedFilesHeldOpen(const QString& folder) {
    const QString prefix = QDir(folder).canonicalPath() + QLatin1Char('/');
    QStringList held;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : descriptors.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length =
            readlink(QFile::encodeName(descriptors.filePath(fd)).constData(), target, sizeof target);
        const QString file = QFile::decodeName(QByteArray(target, length > 0 ? length : 0));
        if (file.startsWith(prefix) && file.endsWith(QStringLiteral(" (deleted)"))) {
            held << file;
        }
    }
    return held;
}

} // namespace brevola::test
