#pragma once
// A sheet kept in memory: every cell with its value and format, the merged ranges and the
// column settings. The tests read the attendance sheet from it; it keeps the row-order rule
// of ExcelSheet as a file would.
#include "ExcelSheet.h"

#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace brevola {

class RecordingSheet : public ExcelSheet {
public:
    struct Cell {
        enum class Kind { Blank, Text, Number, Date, Formula } kind = Kind::Blank;
        QString text;      // the text, or the formula
        double number = 0; // the number, the formula's result, or the date's serial day
        QDate date;
        CellFormat format;
    };
    struct Range {
        int firstRow, firstColumn, lastRow, lastColumn;
        bool operator==(const Range&) const = default;
    };
    struct Columns {
        int first, last;
        double width;
        CellFormat format;
    };

    void SetColumns(int first, int last, double width, const CellFormat& format) override;
    void WriteText(int row, int column, const QString& text, const CellFormat& format) override;
    void WriteNumber(int row, int column, double value, const CellFormat& format) override;
    void WriteDate(int row, int column, const QDate& date, const CellFormat& format) override;
    void WriteFormula(int row, int column, const QString& formula, double result,
                      const CellFormat& format) override;
    void WriteBlank(int row, int column, const CellFormat& format) override;
    void Merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
               const CellFormat& format) override;
    void Close() override { closed_ = true; }

    // The cell written at a place; nothing for a cell never written.
    const Cell* At(int row, int column) const;
    // By name: At("L41").
    const Cell* At(const QString& name) const;
    // The cell's text or formula; its number in decimal for a number; "" when not written.
    QString Text(const QString& name) const;
    // The merged range that holds the cell, if any.
    std::optional<Range> MergeOf(const QString& name) const;
    // The width set for a column (0 when none was set).
    double Width(int column) const;

    const std::map<std::pair<int, int>, Cell>& Cells() const { return cells_; }
    const std::vector<Range>& Merges() const { return merges_; }
    const std::vector<Columns>& ColumnSettings() const { return columns_; }
    bool Closed() const { return closed_; }
    int LastRow() const { return cells_.empty() ? 0 : cells_.rbegin()->first.first; }

private:
    void Put(int row, int column, Cell cell, bool checkOrder = true);
    std::map<std::pair<int, int>, Cell> cells_;
    std::vector<Range> merges_;
    std::vector<Columns> columns_;
    int frontier_ = 0; // the last row a write addressed
    bool closed_ = false;
};

} // namespace brevola
