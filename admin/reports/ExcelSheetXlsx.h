#pragma once
// A sheet written to an .xlsx workbook file through libxlsxwriter, streamed row by row so that
// memory stays small however many rows the sheet holds. Finished rows go to the library as soon
// as a later row is written; a merged range is handed over once its last row is finished.
// The file is complete only after Close(), which reads the finished file back and compares what
// it holds with what was written: the library does not look at every write it makes while it
// puts the file together. A sheet destroyed before that, or a Close that fails, leaves no
// temporary file open; the file itself is its maker's, who removes it then (OwnFiles.h).
// The library opens its file by name: it is given the name under which the system reaches the
// sheet's own descriptor, so that what it writes lands in the file made for the sheet, whatever
// has taken that file's name meanwhile. Its temporary files go to a folder beside the file, so
// that a disk too full for them fails the workbook there, and what the library leaves open after
// a failure is known by that folder.
#include "ExcelSheet.h"
#include "ExcelSheetReadBack.h"

#include <QByteArray>
#include <map>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace brevola {

class XlsxSheet : public ExcelSheet {
public:
    // Starts a workbook with one sheet written into the file open on `file`, which the caller
    // made new and keeps: the sheet neither closes nor removes it (after a failure the caller
    // does). The library's temporary files go to `temporaryFolder`, an empty folder the caller
    // made and removes. Messages name the file shownPath. Throws ReportError.
    XlsxSheet(int file, const QString& temporaryFolder, const QString& shownPath);
    ~XlsxSheet() override;
    XlsxSheet(const XlsxSheet&) = delete;
    XlsxSheet& operator=(const XlsxSheet&) = delete;

    void SetColumns(int first, int last, double width, const CellFormat& format) override;
    void WriteText(int row, int column, const QString& text, const CellFormat& format) override;
    void WriteNumber(int row, int column, double value, const CellFormat& format) override;
    void WriteDate(int row, int column, const QDate& date, const CellFormat& format) override;
    void WriteFormula(int row, int column, const QString& formula, double result,
                      const CellFormat& format) override;
    void WriteBlank(int row, int column, const CellFormat& format) override;
    void Merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
               const CellFormat& format) override;
    void Close() override;

    // What has been handed to the library so far.
    const SheetContent& Written() const { return written_; }

private:
    struct Cell {
        enum class Kind { Blank, Text, Number, Formula } kind = Kind::Blank;
        QByteArray text; // UTF-8 text or formula
        double number = 0;
        lxw_format* format = nullptr;
    };
    struct Range {
        int firstRow, firstColumn, lastRow, lastColumn;
        QByteArray text;
        lxw_format* format;
    };

    lxw_format* Format(const CellFormat& format);
    // Checks the place and the row order, then keeps the cell until its row is finished.
    void Put(int row, int column, Cell cell, bool addressed = true);
    // Hands every kept row above `row` to the library.
    void FlushBefore(int row);
    void Check(int error) const;
    // Closes what the library left open in the temporary folder.
    void ReleaseTemporaryFolder();
    void Start(const QString& temporaryFolder);

    QString shownPath_;
    int file_ = -1;
    QByteArray fileName_; // the descriptor's name, as the library and the read-back open it
    QByteArray tmpdir_;   // the library keeps a pointer to it
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* worksheet_ = nullptr;
    std::map<CellFormat, lxw_format*> formats_;
    std::map<int, std::map<int, Cell>> rows_; // rows not handed over yet
    std::vector<Range> merges_;               // ranges whose last row is not handed over yet
    SheetContent written_;
    int frontier_ = 0;
    bool closed_ = false;
};

} // namespace brevola
