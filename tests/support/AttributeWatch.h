#pragma once
// Watches a folder for files whose mode or owner was changed after they were made (chmod,
// chown): a file created owner-only from its first byte shows no such change.
#include <QString>
#include <QStringList>

namespace brevola::test {

class AttributeWatch {
public:
    explicit AttributeWatch(const QString& folder);
    ~AttributeWatch();
    AttributeWatch(const AttributeWatch&) = delete;
    AttributeWatch& operator=(const AttributeWatch&) = delete;

    bool Watching() const { return watch_ >= 0; }
    // The names in the folder whose attributes changed since the watch began (or the last call).
    QStringList Changed();

private:
    int fd_ = -1;
    int watch_ = -1;
};

// The permission bits of a file (0 when it is missing).
unsigned ModeOf(const QString& path);

// Sets the process's umask for a scope: 0 lets every bit a program asks for through.
class ScopedUmask {
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    unsigned old_;
};

} // namespace brevola::test
