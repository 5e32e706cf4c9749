/*
 * Converts between 1-based column numbers and letter names, and builds the failure raised when a
 * workbook file cannot be made, written or moved.
 */
#include "ExcelSheet.h"

#include "WriteFailure.h"

namespace brevola {

ReportError WorkbookFileFailed(const QString& shownPath, int systemError, const QString& description) {
    return ReportError(ExcelSheetErrors::FileFailed, CannotWriteText(shownPath, systemError, description));
}

QString ColumnLetters(int column) {
    QString letters;
    // The letters form a base-26 number with no zero digit, so n - 1 is used at each step; for
    // example 28 gives "B", then n = 1 gives "A", which makes "AB". A column of 0 or less gives
    // "".
    for (int n = column; n > 0; n = (n - 1) / 26) {
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return letters;
}

QString CellName(int row, int column) {
    return ColumnLetters(column) + QString::number(row);
}

std::optional<std::pair<int, int>> ParseCellName(const QString& name) {
    int i = 0;
    int column = 0;
    while (i < name.size() && name[i] >= u'A' && name[i] <= u'Z') {
        column = column * 26 + (name[i].unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    const int row = name.mid(i).toInt(&ok);
    // Lower-case letters or a name with no letters leave column at 0, so the name is rejected.
    if (column == 0 || !ok || row < 1) {
        return std::nullopt;
    }
    return std::make_pair(row, column);
}

} // namespace brevola
