#include "ExcelSheetReadBack.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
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
// Only the rows' length is kept: a write that failed loses bytes, and the end of the rows
// ("</sheetData>", which no cell text can hold) then stands elsewhere than where the rows the
// writer handed over end. The parts around the rows are read as XML as they come, so that
// nothing grows with the sheet.
class SheetParts {
public:
    explicit SheetParts(qint64 rowBytes) : rowBytes_(rowBytes) {}

    void Add(const char* data, qsizetype size) {
        while (size > 0) {
            switch (at_) {
            case At::Head: {
                // From where a start cut off by the last block would begin.
                const qsizetype from = std::max<qsizetype>(0, head_.size() - RowsOpen.size() - 1);
                head_.append(data, size);
                size = 0;
                const qsizetype start = head_.indexOf(RowsOpen, from);
                const qsizetype next = start + RowsOpen.size();
                if (start < 0 || head_.size() < next + 2) {
                    break;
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
                at_ = rows && rowBytes_ > 0 ? At::Rows : At::Tail;
                Add(rest.constData(), rest.size());
                break;
            }
            case At::Rows: {
                const qsizetype taken = static_cast<qsizetype>(std::min<qint64>(size, rowBytes_ - inRows_));
                inRows_ += taken;
                data += taken;
                size -= taken;
                if (inRows_ == rowBytes_) {
                    at_ = At::Tail;
                }
                break;
            }
            case At::Tail: {
                const qsizetype opening = std::min<qsizetype>(size, RowsClose.size() - tailStart_.size());
                tailStart_.append(data, std::max<qsizetype>(opening, 0));
                Parse(QByteArray::fromRawData(data, size));
                size = 0;
                break;
            }
            }
        }
    }

    // What is wrong with the sheet, or nothing.
    QString Damage(qint64 merges) const {
        const bool rowsWhole = noRows_ ? rowBytes_ == 0 : at_ == At::Tail && tailStart_ == RowsClose;
        if (!rowsWhole) {
            return QStringLiteral("the sheet does not hold all its rows");
        }
        if (xml_.hasError() || xml_.tokenType() != QXmlStreamReader::EndDocument) {
            return QStringLiteral("the sheet is incomplete");
        }
        if (merges_ != merges) {
            return QStringLiteral("the sheet does not hold all its merged cells");
        }
        return {};
    }

private:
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
    qint64 rowBytes_;
    qint64 inRows_ = 0;
    At at_ = At::Head;
    bool noRows_ = false;
    QByteArray head_;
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
            SheetParts sheet(content.rowBytes);
            if (!ReadMember(zip.Handle(), info, [&](const char* data, int size) { sheet.Add(data, size); })) {
                return QStringLiteral("the sheet cannot be read back whole");
            }
            if (QString damage = sheet.Damage(content.merges); !damage.isEmpty()) {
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
