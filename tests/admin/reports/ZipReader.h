/*
 * Finds one member of a zip archive by scanning backwards for the end-of-central-directory record,
 * walking the central directory entries until a name matches, then locating the data through that
 * entry's local header. Method 0 data is returned as stored; any other method is inflated as raw
 * deflate with zlib. ZipNumber decodes the little-endian header fields that ZipMember reads.
 */
#pragma once
// Reads one member of a zip file (stored or deflated), enough to look inside an .xlsx file.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <zlib.h>

namespace brevola::test {

// Builds the value from the highest byte down, so it reads little-endian: bytes 50 4B 05 06 give
// 0x06054b50. No range check is made here, so callers keep at + bytes inside data.
inline std::uint32_t ZipNumber(const QByteArray& data, qsizetype at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    }
    return value;
}

// The member's bytes; nothing when the file or the member is missing or damaged.
inline std::optional<QByteArray> ZipMember(const QString& zipPath, const QString& member) {
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    // The end record is at least 22 bytes long, so the search starts 22 bytes before the end and
    // steps back over any archive comment.
    qsizetype end = data.size() - 22;
    while (end >= 0 && ZipNumber(data, end, 4) != 0x06054b50) {
        --end;
    }
    if (end < 0) {
        return std::nullopt;
    }
    // Offset 10 holds the entry count and offset 16 the start of the central directory.
    const int entries = static_cast<int>(ZipNumber(data, end + 10, 2));
    qsizetype at = ZipNumber(data, end + 16, 4);
    // Stops after the recorded count, or when a 46-byte fixed entry header would run past the
    // data.
    for (int i = 0; i < entries && at + 46 <= data.size(); ++i) {
        if (ZipNumber(data, at, 4) != 0x02014b50) {
            return std::nullopt;
        }
        // Fixed entry offsets: method 10, packed size 20, unpacked size 24, name, extra and
        // comment lengths 28, 30 and 32, local header position 42.
        const int method = static_cast<int>(ZipNumber(data, at + 10, 2));
        const std::uint32_t packed = ZipNumber(data, at + 20, 4);
        const std::uint32_t size = ZipNumber(data, at + 24, 4);
        const int nameLength = static_cast<int>(ZipNumber(data, at + 28, 2));
        const int extraLength = static_cast<int>(ZipNumber(data, at + 30, 2));
        const int commentLength = static_cast<int>(ZipNumber(data, at + 32, 2));
        const qsizetype local = ZipNumber(data, at + 42, 4);
        const QByteArray name = data.mid(at + 46, nameLength);
        // The cursor moves past this entry before the name test, so continue lands on the next
        // entry.
        at += 46 + nameLength + extraLength + commentLength;
        if (name != member.toUtf8()) {
            continue;
        }
        // The local header has a fixed 30 bytes plus its own name and extra lengths, which may
        // differ from the central entry's.
        const qsizetype start = local + 30 + ZipNumber(data, local + 26, 2) + ZipNumber(data, local + 28, 2);
        const QByteArray raw = data.mid(start, packed);
        if (method == 0) {
            return raw;
        }
        // Inflating in one Z_FINISH call needs the whole output to fit the recorded size; anything
        // short of Z_STREAM_END is treated as damage.
        QByteArray out(static_cast<qsizetype>(size), '\0');
        z_stream stream{};
        // Negative window bits select raw deflate with no zlib header, which is how zip stores it.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            return std::nullopt;
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
        stream.avail_in = static_cast<uInt>(raw.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (result != Z_STREAM_END) {
            return std::nullopt;
        }
        return out;
    }
    return std::nullopt;
}

} // namespace brevola::test
