#pragma once
// A file the program is writing, locked (flock) for as long as this object holds it: whoever
// clears what runs that did not finish left behind (a later export, a later start) can tell a
// file still being written, and leaves it alone. The lock goes when the object does. A file only
// looked at is open here unlocked (Open), so that the look never keeps a copy from taking it.
#include <QString>

namespace brevola {

class HeldFile {
public:
    HeldFile() = default;
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile();

    // Locks the regular file that is at path now, never through a link, and never makes one. False
    // when another holds it (Error() 0), or when there is none or it is no regular file (the errno).
    bool TakeExisting(const QString& path);
    // Opens the regular file that is at path now, never through a link, without locking it: to
    // read it and to handle it by what is open. False, with Error() the errno (EINVAL: no regular
    // file), when it cannot.
    bool Open(const QString& path);
    // Locks fd, a file just made at path, and keeps it (closed on failure). False when another
    // took the name meanwhile (Error() 0). New files are made through CreateNewFile (OwnFiles.h).
    bool Hold(int fd, const QString& path);

    // Whether a file is open here (held, or only looked at: Open).
    bool IsHeld() const { return fd_ >= 0; }
    const QString& Path() const { return path_; }
    // The open file itself, -1 when none is held.
    int Descriptor() const { return fd_; }
    int Error() const { return error_; }
    // Lets go of the lock now.
    void Release();

private:
    QString path_;
    int fd_ = -1;
    int error_ = 0;
};

} // namespace brevola
