/*
 * Stores each write in a map keyed by row and column, so a later write to the same place replaces
 * the earlier one. Tests query that map, the merge list and the column settings. Every write goes
 * through Put, which enforces the sheet's bounds and the row-order rule.
 */
#include "ExcelSheetRecording.h"

#include "Helpers.h"

namespace brevola {

void RecordingSheet::SetColumns(int first, int last, double width, const CellFormat& format) {
    columns_.push_back({first, last, width, format});
}

void RecordingSheet::Put(int row, int column, Cell cell, bool checkOrder) {
    // An out-of-range place throws SheetFull before the order check, so it never moves the
    // frontier.
    if (row < 1 || column < 1 || row > SheetLastRow || column > SheetLastColumn) {
        throw ReportError(ExcelSheetErrors::SheetFull,
                          QStringLiteral("The sheet has no cell at row %1, column %2").arg(row).arg(column));
    }
    if (checkOrder) {
        // Repeating a row is allowed: row 5 after row 5 passes, but row 4 after row 5 throws
        // RowsOutOfOrder.
        if (row < frontier_) {
            throw ReportError(ExcelSheetErrors::RowsOutOfOrder,
                              QStringLiteral("Row %1 was written after row %2").arg(row).arg(frontier_));
        }
        frontier_ = row;
    }
    cells_[{row, column}] = std::move(cell);
}

void RecordingSheet::WriteText(int row, int column, const QString& text, const CellFormat& format) {
    Put(row, column, {Cell::Kind::Text, text, 0, {}, format});
}

void RecordingSheet::WriteNumber(int row, int column, double value, const CellFormat& format) {
    Put(row, column, {Cell::Kind::Number, {}, value, {}, format});
}

void RecordingSheet::WriteDate(int row, int column, const QDate& date, const CellFormat& format) {
    // The serial day is kept as the number and the date itself is kept too, so Text can show it as
    // date text.
    Put(row, column, {Cell::Kind::Date, {}, static_cast<double>(DateToSerial(date)), date, format});
}

void RecordingSheet::WriteFormula(int row, int column, const QString& formula, double result,
                                  const CellFormat& format) {
    Put(row, column, {Cell::Kind::Formula, formula, result, {}, format});
}

void RecordingSheet::WriteBlank(int row, int column, const CellFormat& format) {
    Put(row, column, {Cell::Kind::Blank, {}, 0, {}, format});
}

void RecordingSheet::Merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
                           const CellFormat& format) {
    // Only the first cell is an ordered write, moving the frontier to firstRow. The other cells
    // skip the check and leave the frontier there, so the rows below stay writable, and a later
    // write to one of them replaces its blank.
    Put(firstRow, firstColumn, {Cell::Kind::Text, text, 0, {}, format});
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (row != firstRow || column != firstColumn) {
                Put(row, column, {Cell::Kind::Blank, {}, 0, {}, format}, false);
            }
        }
    }
    merges_.push_back({firstRow, firstColumn, lastRow, lastColumn});
}

const RecordingSheet::Cell* RecordingSheet::At(int row, int column) const {
    const auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

const RecordingSheet::Cell* RecordingSheet::At(const QString& name) const {
    const auto place = ParseCellName(name);
    return place ? At(place->first, place->second) : nullptr;
}

QString RecordingSheet::Text(const QString& name) const {
    const Cell* cell = At(name);
    if (!cell) {
        return {};
    }
    switch (cell->kind) {
    case Cell::Kind::Number:
        return QString::number(cell->number);
    case Cell::Kind::Date:
        return ToDateText(cell->date);
    default:
        return cell->text;
    }
}

std::optional<RecordingSheet::Range> RecordingSheet::MergeOf(const QString& name) const {
    const auto place = ParseCellName(name);
    if (!place) {
        return std::nullopt;
    }
    // The first range in merge order that covers the place is returned.
    for (const Range& range : merges_) {
        if (place->first >= range.firstRow && place->first <= range.lastRow &&
            place->second >= range.firstColumn && place->second <= range.lastColumn) {
            return range;
        }
    }
    return std::nullopt;
}

double RecordingSheet::Width(int column) const {
    double width = 0;
    // Each setting that covers the column overwrites width, so the last one wins. For example,
    // columns 1 to 4 at 8 and then column 2 at 12 give column 2 a width of 12.
    for (const Columns& setting : columns_) {
        if (column >= setting.first && column <= setting.last) {
            width = setting.width;
        }
    }
    return width;
}

} // namespace brevola
