#include "ExcelSheetXlsx.h"

#include "Helpers.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace brevola {

namespace {

// Function names as the file format stores them (upper case); quoted texts stay as they are.
QByteArray StoredFormula(const QString& formula) {
    QString stored;
    stored.reserve(formula.size());
    bool quoted = false;
    for (const QChar c : formula) {
        if (c == u'"') {
            quoted = !quoted;
        }
        stored += quoted ? c : c.toUpper();
    }
    return stored.toUtf8();
}

// A text as the file stores it, whole: a character XML cannot hold (a NUL, a control character
// other than tab and line feed, U+FFFE, U+FFFF, a lone surrogate) is written as _xHHHH_, the
// escape spreadsheet programs read back, and the "_" of a "_xHHHH" already in the text as
// _x005F_, so that it is not read as an escape. A carriage return goes the same way, as the
// library writes it: XML would read it as a line feed.
QByteArray StoredText(const QString& text) {
    const auto isHex = [](QChar c) {
        const char16_t lower = c.unicode() | 0x20;
        return (c >= u'0' && c <= u'9') || (lower >= u'a' && lower <= u'f');
    };
    const auto escapedAt = [&](qsizetype i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20) {
            return c != u'\t' && c != u'\n';
        }
        if (c == u'_') {
            return i + 5 < text.size() && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
                   isHex(text[i + 2]) && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]);
        }
        if (c == 0xFFFE || c == 0xFFFF) {
            return true;
        }
        if (QChar::isHighSurrogate(c)) {
            return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
        }
        return QChar::isLowSurrogate(c) && (i == 0 || !text[i - 1].isHighSurrogate());
    };
    qsizetype first = 0;
    while (first < text.size() && !escapedAt(first)) {
        ++first;
    }
    if (first == text.size()) {
        return text.toUtf8();
    }
    QString stored = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        if (escapedAt(i)) {
            stored += QStringLiteral("_x%1_").arg(
                QString::number(text[i].unicode(), 16).toUpper().rightJustified(4, u'0'));
        } else {
            stored += text[i];
        }
    }
    return stored.toUtf8();
}

// Failures of the library that come from a file operation, whose cause errno tells.
bool IsFileError(lxw_error error) {
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return true;
    default:
        return false;
    }
}

// The descriptors of the process open on files in `folder` (also files deleted from it).
std::vector<int> DescriptorsIn(const QByteArray& folder) {
    std::vector<int> found;
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors) {
        return found;
    }
    const QByteArray prefix = folder + '/';
    const int own = ::dirfd(descriptors);
    while (const dirent* entry = ::readdir(descriptors)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own) {
            continue;
        }
        char target[PATH_MAX + 16];
        const QByteArray link = QByteArrayLiteral("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length > 0 && QByteArray::fromRawData(target, length).startsWith(prefix)) {
            found.push_back(static_cast<int>(fd));
        }
    }
    ::closedir(descriptors);
    return found;
}

// The bytes held by the files open in `folder`.
qint64 BytesIn(const QByteArray& folder) {
    qint64 bytes = 0;
    for (const int fd : DescriptorsIn(folder)) {
        struct stat status {};
        if (::fstat(fd, &status) == 0) {
            bytes += status.st_size;
        }
    }
    return bytes;
}

// Why writes were lost that the library did not report, as far as the system tells without a
// write: the room the library needed while it put the file together (its row file and the sheet
// made from it, and some more) is past the process's limit on file sizes, or past the room left
// on the disk of `file`. 0 when there is room for it now.
int CauseOfLostWrites(int file, qint64 rowBytes) {
    const auto needed = static_cast<unsigned long long>(2 * rowBytes + (1 << 20));
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < needed) {
        return EFBIG;
    }
    struct statvfs disk {};
    if (::fstatvfs(file, &disk) == 0 &&
        static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < needed) {
        return ENOSPC;
    }
    return 0;
}

} // namespace

XlsxSheet::XlsxSheet(int file, const QString& temporaryFolder, const QString& shownPath)
    : shownPath_(shownPath), file_(file) {
    try {
        Start(temporaryFolder);
    } catch (...) {
        ReleaseTemporaryFolder();
        throw;
    }
}

void XlsxSheet::Start(const QString& temporaryFolder) {
    // As the system names the files in it.
    const QByteArray folder = QFile::encodeName(temporaryFolder);
    char* canonical = ::realpath(folder.constData(), nullptr);
    tmpdir_ = canonical ? QByteArray(canonical) : folder;
    std::free(canonical);
    fileName_ = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(file_);

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir_.data();
    workbook_ = workbook_new_opt(fileName_.constData(), &options);
    if (!workbook_) {
        throw ReportError(LXW_ERROR_MEMORY_MALLOC_FAILED,
                          QStringLiteral("The workbook could not be started"));
    }
    errno = 0;
    worksheet_ = workbook_add_worksheet(workbook_, nullptr);
    if (!worksheet_) {
        // In this mode the sheet starts with its temporary file.
        const int systemError = errno;
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
        throw WorkbookFileFailed(shownPath_, systemError,
                                 QStringLiteral("its temporary file could not be made"));
    }
}

XlsxSheet::~XlsxSheet() {
    if (!closed_ && workbook_) {
        // Freeing the workbook leaves its row file open, in the temporary folder.
        lxw_workbook_free(workbook_);
    }
    ReleaseTemporaryFolder();
}

void XlsxSheet::ReleaseTemporaryFolder() {
    if (tmpdir_.isEmpty()) {
        return;
    }
    // The library never uses them again; they keep their disk space until they are closed.
    for (const int fd : DescriptorsIn(tmpdir_)) {
        ::close(fd);
    }
    tmpdir_.clear();
}

void XlsxSheet::Check(int error) const {
    if (error != LXW_NO_ERROR) {
        throw ReportError(error, QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error))));
    }
}

lxw_format* XlsxSheet::Format(const CellFormat& format) {
    const auto found = formats_.find(format);
    if (found != formats_.end()) {
        return found->second;
    }
    lxw_format* made = workbook_add_format(workbook_);
    if (!made) {
        throw ReportError(LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("No memory for a cell format"));
    }
    format_set_font_size(made, format.fontSize);
    if (format.bold) {
        format_set_bold(made);
    }
    switch (format.horizontal) {
    case CellFormat::Align::Left:
        format_set_align(made, LXW_ALIGN_LEFT);
        break;
    case CellFormat::Align::Center:
        format_set_align(made, LXW_ALIGN_CENTER);
        break;
    case CellFormat::Align::General:
        break;
    }
    if (format.top) {
        format_set_align(made, LXW_ALIGN_VERTICAL_TOP);
    }
    if (format.border) {
        format_set_border(made, LXW_BORDER_THIN);
    }
    if (!format.numberFormat.isEmpty()) {
        format_set_num_format(made, format.numberFormat.toUtf8().constData());
    }
    formats_.emplace(format, made);
    return made;
}

void XlsxSheet::SetColumns(int first, int last, double width, const CellFormat& format) {
    if (first < 1 || last > SheetLastColumn || first > last) {
        throw ReportError(ExcelSheetErrors::SheetFull,
                          QStringLiteral("The sheet has no columns %1 to %2").arg(first).arg(last));
    }
    Check(worksheet_set_column(worksheet_, static_cast<lxw_col_t>(first - 1),
                               static_cast<lxw_col_t>(last - 1), width, Format(format)));
}

void XlsxSheet::Put(int row, int column, Cell cell, bool addressed) {
    if (closed_) {
        throw ReportError(ExcelSheetErrors::FileFailed, QStringLiteral("The workbook is already closed"));
    }
    if (row < 1 || column < 1 || row > SheetLastRow || column > SheetLastColumn) {
        throw ReportError(ExcelSheetErrors::SheetFull,
                          QStringLiteral("The sheet has no cell at row %1, column %2 (it holds %3 rows)")
                              .arg(row)
                              .arg(column)
                              .arg(SheetLastRow));
    }
    if (addressed) {
        if (row < frontier_) {
            throw ReportError(ExcelSheetErrors::RowsOutOfOrder,
                              QStringLiteral("Row %1 was written after row %2").arg(row).arg(frontier_));
        }
        if (row > frontier_) {
            FlushBefore(row);
            frontier_ = row;
        }
    }
    rows_[row][column] = std::move(cell);
}

void XlsxSheet::FlushBefore(int row) {
    while (!rows_.empty() && rows_.begin()->first < row) {
        const int current = rows_.begin()->first;
        const auto r = static_cast<lxw_row_t>(current - 1);
        for (const auto& [column, cell] : rows_.begin()->second) {
            const auto c = static_cast<lxw_col_t>(column - 1);
            switch (cell.kind) {
            case Cell::Kind::Blank:
                Check(worksheet_write_blank(worksheet_, r, c, cell.format));
                break;
            case Cell::Kind::Text:
                Check(worksheet_write_string(worksheet_, r, c, cell.text.constData(), cell.format));
                break;
            case Cell::Kind::Number:
                Check(worksheet_write_number(worksheet_, r, c, cell.number, cell.format));
                break;
            case Cell::Kind::Formula:
                Check(worksheet_write_formula_num(worksheet_, r, c, cell.text.constData(), cell.format,
                                                  cell.number));
                break;
            }
        }
        ++written_.rows;
        written_.cells += static_cast<qint64>(rows_.begin()->second.size());
        rows_.erase(rows_.begin());
        // The library takes a range only while its last row is the row being written; it then
        // writes the range's cells again with the same content, which changes nothing.
        for (auto it = merges_.begin(); it != merges_.end();) {
            if (it->lastRow == current) {
                Check(worksheet_merge_range(worksheet_, static_cast<lxw_row_t>(it->firstRow - 1),
                                            static_cast<lxw_col_t>(it->firstColumn - 1), r,
                                            static_cast<lxw_col_t>(it->lastColumn - 1), it->text.constData(),
                                            it->format));
                ++written_.merges;
                it = merges_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void XlsxSheet::WriteText(int row, int column, const QString& text, const CellFormat& format) {
    Put(row, column, {Cell::Kind::Text, StoredText(text), 0, Format(format)});
}

void XlsxSheet::WriteNumber(int row, int column, double value, const CellFormat& format) {
    Put(row, column, {Cell::Kind::Number, {}, value, Format(format)});
}

void XlsxSheet::WriteDate(int row, int column, const QDate& date, const CellFormat& format) {
    Put(row, column, {Cell::Kind::Number, {}, static_cast<double>(DateToSerial(date)), Format(format)});
}

void XlsxSheet::WriteFormula(int row, int column, const QString& formula, double result,
                             const CellFormat& format) {
    Put(row, column, {Cell::Kind::Formula, StoredFormula(formula), result, Format(format)});
}

void XlsxSheet::WriteBlank(int row, int column, const CellFormat& format) {
    Put(row, column, {Cell::Kind::Blank, {}, 0, Format(format)});
}

void XlsxSheet::Merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
                      const CellFormat& format) {
    if (lastRow < firstRow || lastColumn < firstColumn ||
        (firstRow == lastRow && firstColumn == lastColumn)) {
        throw ReportError(LXW_ERROR_PARAMETER_VALIDATION,
                          QStringLiteral("A merged range needs two cells or more"));
    }
    if (lastRow > SheetLastRow || lastColumn > SheetLastColumn) {
        throw ReportError(ExcelSheetErrors::SheetFull,
                          QStringLiteral("The sheet has no room for row %1 (it holds %2 rows)")
                              .arg(lastRow)
                              .arg(SheetLastRow));
    }
    lxw_format* made = Format(format);
    const QByteArray utf8 = StoredText(text);
    Put(firstRow, firstColumn, {Cell::Kind::Text, utf8, 0, made});
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (row != firstRow || column != firstColumn) {
                Put(row, column, {Cell::Kind::Blank, {}, 0, made}, false);
            }
        }
    }
    merges_.push_back({firstRow, firstColumn, lastRow, lastColumn, utf8, made});
}

void XlsxSheet::Close() {
    if (closed_) {
        return;
    }
    FlushBefore(INT_MAX);
    // What the library holds in its temporary folder now is the row file (less its last row).
    const qint64 rowBytes = BytesIn(tmpdir_);
    closed_ = true;
    errno = 0;
    const lxw_error error = workbook_close(workbook_);
    const int systemError = IsFileError(error) ? errno : 0;
    workbook_ = nullptr;
    worksheet_ = nullptr;
    if (error != LXW_NO_ERROR) {
        ReleaseTemporaryFolder();
        throw WorkbookFileFailed(shownPath_, systemError, QString::fromUtf8(lxw_strerror(error)));
    }
    ReleaseTemporaryFolder();
    // Writes the library lost while it put the file together (its own temporary files) show only
    // in the file.
    const QString damage = WorkbookDamage(QFile::decodeName(fileName_), written_);
    if (!damage.isEmpty()) {
        throw WorkbookFileFailed(shownPath_, CauseOfLostWrites(file_, rowBytes), damage);
    }
}

} // namespace brevola
