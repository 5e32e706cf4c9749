#pragma once
// One worksheet as the attendance sheet writes it: cells with their final format, merged
// ranges and column widths. Rows and columns count from 1 (column 1 = A).
//
// Cells are written in row order: a write never addresses a row above the last row written,
// so a writer can stream finished rows to its file. A merge is written at its first row; it
// fills its other cells (in that row and below) with blanks of its format.
//
//     RecordingSheet sheet;                       // tests: keeps every cell
//     XlsxSheet file(path);                       // real use: an .xlsx file
//     file.SetColumns(1, 1, 4, format);           // before the first cell
//     file.WriteText(2, 1, "Title", format);
//     file.Close();                               // the file is complete only now
#include "ReportError.h"

#include <QDate>
#include <QString>
#include <optional>
#include <tuple>
#include <utility>

namespace brevola {

struct CellFormat {
    enum class Align { General, Left, Center };

    int fontSize = 8;
    bool bold = false;
    Align horizontal = Align::General;
    bool top = false;     // vertical alignment at the top (else the bottom)
    bool border = false;  // thin lines on all four sides
    QString numberFormat; // empty: general

    auto Key() const { return std::tie(fontSize, bold, horizontal, top, border, numberFormat); }
    bool operator==(const CellFormat& other) const { return Key() == other.Key(); }
    bool operator<(const CellFormat& other) const { return Key() < other.Key(); }
};

// Failures while a sheet is written are ReportError with these numbers or the writer's own.
namespace ExcelSheetErrors {
constexpr int RowsOutOfOrder = -3001; // a write went back above a finished row
constexpr int SheetFull = -3002;      // a row or column beyond the last one a sheet holds
constexpr int NoRows = -3003;         // an export without any day row
constexpr int FileFailed = -3004;     // the file could not be made, written or moved
} // namespace ExcelSheetErrors

// The failure of a workbook's file that cannot be made, written or moved: FileFailed, with the
// file's name as the user knows it and the cause (a full disk said as such, else the system's
// words, else `description`).
ReportError WorkbookFileFailed(const QString& shownPath, int systemError, const QString& description = {});

// The last row and column an .xlsx sheet holds.
constexpr int SheetLastRow = 1048576;
constexpr int SheetLastColumn = 16384;

class ExcelSheet {
public:
    virtual ~ExcelSheet() = default;

    // Width (in characters of the standard font) and the format of empty cells of the
    // columns first to last; called before the first cell is written.
    virtual void SetColumns(int first, int last, double width, const CellFormat& format) = 0;

    virtual void WriteText(int row, int column, const QString& text, const CellFormat& format) = 0;
    virtual void WriteNumber(int row, int column, double value, const CellFormat& format) = 0;
    // A date value (not a text), shown through the format's number format.
    virtual void WriteDate(int row, int column, const QDate& date, const CellFormat& format) = 0;
    // A formula ("=SUM(A1:A3)") with the result it computes, for viewers that do not recalculate.
    virtual void WriteFormula(int row, int column, const QString& formula, double result,
                              const CellFormat& format) = 0;
    // An empty cell that still shows its format (borders).
    virtual void WriteBlank(int row, int column, const CellFormat& format) = 0;
    // The rectangle shows as one cell holding the text.
    virtual void Merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
                       const CellFormat& format) = 0;

    // Finishes the sheet; a file is complete only when this returns.
    virtual void Close() = 0;
};

// "A", "B", ... "T", ... "AA" for a 1-based column number.
QString ColumnLetters(int column);
// "L41" for row 41, column 12.
QString CellName(int row, int column);
// The row and column of a cell name ("L41" gives 41 and 12); nothing for a malformed name.
std::optional<std::pair<int, int>> ParseCellName(const QString& name);

} // namespace brevola
