#include "ExcelSheetReadBack.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <unzip.h>

namespace brevola {

namespace {

const QByteArray SheetMember = QByteArrayLiteral("xl/worksheets/sheet1.xml");
// Members without which no program opens the workbook.
const QByteArray RequiredMembers[] = {
    QByteArrayLiteral("[Content_Types].xml"), QByteArrayLiteral("_rels/.rels"),
    QByteArrayLiteral("xl/workbook.xml"),     QByteArrayLiteral("xl/_rels/workbook.xml.rels"),
    QByteArrayLiteral("xl/styles.xml"),       SheetMember};
const QByteArray RowsOpen = QByteArrayLiteral("<sheetData");
const QByteArray RowsClose = QByteArrayLiteral("</sheetData>");
constexpr int ReadBlock = 1 << 16;

// The number of elements named `counted` in a well-formed document; -1 for one that is not.
qint64 CountInWellFormed(const QByteArray& document, QStringView counted = {}) {
    QXmlStreamReader xml(document);
    qint64 count = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == counted) {
            ++count;
        }
    }
    return xml.hasError() ? -1 : count;
}

// The sheet's XML in three parts: what comes before its rows, the rows, and what follows them.
// The rows are counted, with their cells, by their start tags ("<row ", "<c "), and end at
// "</sheetData>": no cell text or formula holds a "<" unescaped. A write that failed loses rows
// or cells, or the end of the rows. The parts around the rows are read as XML as they come, so
// that nothing grows with the sheet.
class SheetParts {
public:
    void Add(const char* data, qsizetype size) {
        switch (at_) {
        case At::Head: {
            // From where a start cut off by the last block would begin.
            const qsizetype from = std::max<qsizetype>(0, head_.size() - RowsOpen.size() - 1);
            head_.append(data, size);
            const qsizetype start = head_.indexOf(RowsOpen, from);
            const qsizetype next = start + RowsOpen.size();
            if (start < 0 || head_.size() < next + 2) {
                return;
            }
            // "<sheetData/>" is a sheet without rows: all is head and tail.
            const bool rows = head_.at(next) == '>';
            const QByteArray rest = rows ? head_.mid(next + 1) : QByteArray();
            if (rows) {
                head_.truncate(next + 1);
            }
            noRows_ = !rows;
            Parse(head_);
            head_.clear();
            at_ = rows ? At::Rows : At::Tail;
            if (rows) {
                Add(rest.constData(), rest.size());
            }
            return;
        }
        case At::Rows:
            if (carry_.isEmpty()) {
                CountRows(QByteArray::fromRawData(data, size));
            } else {
                CountRows(carry_ + QByteArray::fromRawData(data, size));
            }
            return;
        case At::Tail: {
            const qsizetype opening = std::min<qsizetype>(size, RowsClose.size() - tailStart_.size());
            tailStart_.append(data, std::max<qsizetype>(opening, 0));
            Parse(QByteArray::fromRawData(data, size));
            return;
        }
        }
    }

    // What is wrong with the sheet, or nothing.
    QString Damage(const SheetContent& content) const {
        const bool rowsWhole = at_ == At::Tail && (noRows_ || tailStart_ == RowsClose);
        if (!rowsWhole || rows_ != content.rows || cells_ != content.cells) {
            return QStringLiteral("the sheet does not hold all its rows");
        }
        if (xml_.hasError() || xml_.tokenType() != QXmlStreamReader::EndDocument) {
            return QStringLiteral("the sheet is incomplete");
        }
        if (merges_ != content.merges) {
            return QStringLiteral("the sheet does not hold all its merged cells");
        }
        return {};
    }

private:
    // Counts the start tags of `bytes` up to the end of the rows, which goes on as the tail; a tag
    // cut off by the block's end waits for the next block. The "<" are looked for sixteen bytes
    // at a time: they stand every few bytes of the rows.
    void CountRows(const QByteArray& bytes) {
        carry_.clear();
        const char* const data = bytes.constData();
        const qsizetype size = bytes.size();
        // A tag starting after `last` may be cut off.
        const qsizetype last = size - RowsClose.size();
        // Tells the tag at i; false once the rows have ended or the rest waits for the next block.
        const auto tag = [&](qsizetype i) {
            if (i > last) {
                carry_ = QByteArray(data + i, size - i);
                return false;
            }
            if (data[i + 1] == 'c' && data[i + 2] == ' ') {
                ++cells_;
            } else if (std::memcmp(data + i + 1, "row ", 4) == 0) {
                ++rows_;
            } else if (std::memcmp(data + i, RowsClose.constData(), RowsClose.size()) == 0) {
                at_ = At::Tail;
                Add(data + i, size - i);
                return false;
            }
            return true;
        };
        qsizetype from = 0;
#ifdef __SSE2__
        const __m128i open = _mm_set1_epi8('<');
        for (; from + 16 <= size; from += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
            for (unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, open)));
                 found != 0; found &= found - 1) {
                if (!tag(from + __builtin_ctz(found))) {
                    return;
                }
            }
        }
#endif
        for (qsizetype i = from; i < size; ++i) {
            if (data[i] == '<' && !tag(i)) {
                return;
            }
        }
    }

    void Parse(const QByteArray& bytes) {
        // The reader keeps what it has not read yet, so a block may end anywhere.
        xml_.addData(QByteArray(bytes.constData(), bytes.size()));
        while (!xml_.atEnd()) {
            if (xml_.readNext() == QXmlStreamReader::StartElement && xml_.name() == u"mergeCell") {
                ++merges_;
            }
            if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                break;
            }
        }
    }

    enum class At { Head, Rows, Tail };
    At at_ = At::Head;
    bool noRows_ = false;
    QByteArray head_;
    QByteArray carry_;
    qint64 rows_ = 0;
    qint64 cells_ = 0;
    QByteArray tailStart_;
    QXmlStreamReader xml_;
    qint64 merges_ = 0;
};

class Zip {
public:
    explicit Zip(const QString& path) : file_(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Zip() {
        if (file_) {
            unzClose(file_);
        }
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    unzFile Handle() const { return file_; }

private:
    unzFile file_;
};

// Reads the current member whole through `take`; false when it cannot be read whole or its
// checksum is wrong.
template <typename Take> bool ReadMember(unzFile zip, const unz_file_info64& info, Take take) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        return false;
    }
    QByteArray block(ReadBlock, Qt::Uninitialized);
    quint64 total = 0;
    int read = 0;
    while ((read = unzReadCurrentFile(zip, block.data(), ReadBlock)) > 0) {
        take(block.constData(), read);
        total += static_cast<quint64>(read);
    }
    // The checksum is compared only once the member's whole length was read.
    const int closed = unzCloseCurrentFile(zip);
    return read == 0 && closed == UNZ_OK && total == info.uncompressed_size;
}

} // namespace

QString WorkbookDamage(const QString& path, const SheetContent& content) {
    const Zip zip(path);
    if (!zip.Handle()) {
        return QStringLiteral("it is not a complete workbook file");
    }
    QSet<QByteArray> found;
    int at = unzGoToFirstFile(zip.Handle());
    for (; at == UNZ_OK; at = unzGoToNextFile(zip.Handle())) {
        unz_file_info64 info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip.Handle(), &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            return QStringLiteral("its list of parts cannot be read");
        }
        const QByteArray member(name);
        found.insert(member);
        if (member == SheetMember) {
            SheetParts sheet;
            if (!ReadMember(zip.Handle(), info, [&](const char* data, int size) { sheet.Add(data, size); })) {
                return QStringLiteral("the sheet cannot be read back whole");
            }
            if (QString damage = sheet.Damage(content); !damage.isEmpty()) {
                return damage;
            }
            continue;
        }
        QByteArray bytes;
        if (!ReadMember(zip.Handle(), info, [&](const char* data, int size) { bytes.append(data, size); }) ||
            CountInWellFormed(bytes) < 0) {
            return QStringLiteral("its part %1 is damaged").arg(QString::fromUtf8(member));
        }
    }
    if (at != UNZ_END_OF_LIST_OF_FILE) {
        return QStringLiteral("its list of parts cannot be read");
    }
    for (const QByteArray& member : RequiredMembers) {
        if (!found.contains(member)) {
            return QStringLiteral("its part %1 is missing").arg(QString::fromUtf8(member));
        }
    }
    return {};
}

} // namespace brevola
