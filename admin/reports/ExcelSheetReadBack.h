#pragma once
// Reads a finished .xlsx workbook back to find out whether the file holds the whole workbook.
// libxlsxwriter does not look at every write it makes while it puts the file together: on a full
// disk it can finish "without error" a file whose sheet lacks rows or is cut off.
//
//     const QString damage = WorkbookDamage(path, {rows, cells, merges});
//     if (!damage.isEmpty()) ...                   // e.g. "the sheet's rows are not all in it"
#include <QString>

namespace brevola {

// What the sheet must hold, as the writer counted what it handed over.
struct SheetContent {
    qint64 rows = 0;   // rows with at least one cell
    qint64 cells = 0;  // cells, each place counted once
    qint64 merges = 0; // merged ranges
};

// Nothing when every member of the file reads whole with its checksum right, every member is
// well-formed XML and the sheet holds exactly the rows, cells and merged ranges of `content`; otherwise
// what is wrong, in a few words.
QString WorkbookDamage(const QString& path, const SheetContent& content);

} // namespace brevola
