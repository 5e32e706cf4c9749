#include "GridNote.h"

#include "AdminState.h"
#include "WindowHelpers.h"

#include <QHeaderView>
#include <algorithm>

namespace brevola {

ListGrid* MakeGridNote(QWidget* parent, GridNoteEntries entries) {
    auto* grid = new ListGrid(parent, 0);
    grid->setObjectName(QStringLiteral("GridNote"));
    grid->SetAutoHighlight(false);
    grid->setShowGrid(false);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    FillGridNote(grid, entries);
    return grid;
}

void FillGridNote(ListGrid* grid, GridNoteEntries entries) {
    const bool withAddMode = entries == GridNoteEntries::EditAndAdd;
    grid->clear();
    grid->SetRows(withAddMode ? 5 : 2);
    grid->SetCols(4);
    const int widths[] = {100, 300, 100, 1500};
    for (int col = 0; col < 4; ++col) {
        grid->SetColWidth(col, widths[col]);
    }
    const auto entry = [grid](int row, std::uint32_t color, const QString& text) {
        grid->SetCellBackColor(row, 1, WindowsColor(color));
        grid->SetText(row, 3, text);
        grid->SetCellBold(row, 3, true);
        grid->SetCellAlignment(row, 3, Qt::AlignCenter);
    };
    // Rows 0, 2 and 4 are thin spacers; an entry is as high in both forms. Below the last entry
    // the grid's own background stays in sight, so a swatch never runs into a window of its colour.
    const int spacer = Twips(75);
    const int entryHeight = (Twips(745) - 3 * spacer) / 2;
    grid->setRowHeight(0, spacer);
    grid->setRowHeight(1, entryHeight);
    entry(1, EditModeColor(), QStringLiteral("Edit Mode"));
    if (withAddMode) {
        grid->setRowHeight(2, spacer);
        grid->setRowHeight(3, entryHeight);
        grid->setRowHeight(4, spacer);
        entry(3, AddModeColor(), QStringLiteral("Add Mode"));
        grid->setFixedSize(Twips(2050), spacer * 3 + entryHeight * 2);
    } else {
        grid->setFixedSize(Twips(2050), std::max(Twips(400), spacer * 2 + entryHeight));
    }
}

} // namespace brevola
