/*
 * Finds which files in a folder had their attributes changed, through a non-blocking inotify
 * descriptor that watches only IN_ATTRIB events; it also reads permission bits and sets the umask
 * for a scope. Changed() drains every queued event, so a second call reports only later changes.
 */
#include "AttributeWatch.h"

#include <QFile>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevola::test {

AttributeWatch::AttributeWatch(const QString& folder) {
    // IN_NONBLOCK makes read() return -1 when nothing is queued, which ends the loop in Changed().
    // If init fails, fd_ stays negative and Changed() returns an empty list.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) {
        watch_ = ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_ATTRIB);
    }
}

AttributeWatch::~AttributeWatch() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

QStringList AttributeWatch::Changed() {
    QStringList names;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = fd_ >= 0 ? ::read(fd_, buffer, sizeof buffer) : -1;
        if (length <= 0) {
            return names;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && !names.contains(QFile::decodeName(event->name))) {
                names << QFile::decodeName(event->name);
            }
            // Each record is the fixed header plus len bytes of padded name, so the next event
            // starts right after them.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

unsigned ModeOf(const QString& path) {
    struct stat st {};
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// umask() returns the previous mask, which the destructor puts back.
ScopedUmask::ScopedUmask(unsigned mask) : old_(::umask(static_cast<mode_t>(mask))) {}

ScopedUmask::~ScopedUmask() { ::umask(static_cast<mode_t>(old_)); }

} // namespace brevola::test
