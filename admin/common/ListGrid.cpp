/*
 * Implements ListGrid, a QTableWidget addressed in grid row numbers with an optional fixed row:
 * when fixedRows_ is 1, row 0 is the horizontal header and grid row r is table row r-1. Widths and
 * heights go in as twips and come back out at 15 twips per pixel. Column fitting measures each
 * shown column once into columnNeeds_; model, font and style changes mark that stale.
 * FitColumnsAgain spreads the grid's room over the measured widths, and FitFormToGrid grows the
 * form so they fit. A fill runs ResetList, AppendRow for each row, then FinishFill; row
 * highlighting recolours the current row under a Suppress guard and a counted redraw switch.
 */
#include "ListGrid.h"

#include "AdminState.h"
#include "WindowHelpers.h"

#include <QHeaderView>
#include <QLayout>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace brevola {

namespace {
// The standard row height: SetRowHeight maps it to defaultRowHeight_, and RowHeight maps
// defaultRowHeight_ back to it.
constexpr int StandardRowTwips = 240;

// Texts are drawn at fractional widths: one a part of a pixel wider than its room is cut.
int TextWidth(const QFontMetricsF& metrics, const QString& text) {
    // Rounded up, so a text 80.3 px wide is given 81 px.
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text)));
}
} // namespace

// The pixels the grid lacks to show every row without scrolling: both frame sides, all row
// sections, the header if shown (the larger of its height and size hint), and a horizontal
// scrollbar when the columns overflow and a bar is allowed. Never negative.
int MissingHeight(const QTableView* grid) {
    const QHeaderView* header = grid->horizontalHeader();
    int needed = 2 * grid->frameWidth() + grid->verticalHeader()->length();
    if (!header->isHidden()) {
        needed += std::max(header->height(), header->sizeHint().height());
    }
    const int columns =
        header->length() + (grid->verticalHeader()->isHidden() ? 0 : grid->verticalHeader()->width());
    if (grid->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        columns > grid->width() - 2 * grid->frameWidth()) {
        needed +=
            grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->horizontalScrollBar());
    }
    return std::max(0, needed - grid->height());
}

// Growth is capped by the free room FormRoom reports beyond the form's current size. For example,
// if the columns want 120 px more but only 80 px are free, the form grows by 80. The layout is
// activated first so the sizes read are current.
void FitFormToGrid(QWidget* form, ListGrid& grid) {
    if (form->layout()) {
        form->layout()->activate();
    }
    const QSize room = FormRoom(form);
    const int wider = std::max(0, std::min(grid.FitColumns(), room.width() - form->width()));
    const int taller = std::max(0, std::min(grid.MissingHeight(), room.height() - form->height()));
    if (wider == 0 && taller == 0) {
        return;
    }
    // With no layout, the children were placed by hand and must be moved here.
    if (!form->layout()) {
        // Controls placed in twips: the grid and its title grow, what lies below the grid moves down.
        const QRect place = grid.geometry();
        for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child == &grid || child->isWindow()) {
                continue;
            }
            // A child whose top lies below the grid moves down by taller; a child with exactly the
            // grid's x and width, such as its title, widens by wider.
            if (child->y() > place.bottom()) {
                child->move(child->x(), child->y() + taller);
            } else if (child->x() == place.x() && child->width() == place.width()) {
                child->resize(child->width() + wider, child->height());
            }
        }
        grid.resize(place.width() + wider, place.height() + taller);
    }
    // Once the form has grown, FitColumnsAgain spreads the new width over the measured columns.
    GrowForm(form, wider, taller);
    if (form->layout()) {
        form->layout()->activate();
    }
    grid.FitColumnsAgain();
}

Qt::Alignment GeneralAlignment(const QString& text) {
    // Matches optional-signed decimals such as "-12", "3." or ".5", which align right; "1e5" or
    // "12 a" align left.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const bool numeric = number.match(text.trimmed()).hasMatch();
    return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Any positive fixedRows becomes 1; there is never more than one fixed row.
ListGrid::ListGrid(QWidget* parent, int fixedRows) : QTableWidget(parent), fixedRows_(fixedRows > 0 ? 1 : 0) {
    verticalHeader()->hide();
    // A minimum section size of 1 px lets spacer rows be that thin.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setVisible(fixedRows_ == 1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSortingEnabled(false);
    setWordWrap(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // The default row is at least the standard 240 twips, and at least the font height plus 4 px.
    defaultRowHeight_ = std::max(Twips(StandardRowTwips), fontMetrics().height() + 4);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    // backColor_ is the colour reported for cells that have no background of their own.
    backColor_ = palette().color(QPalette::Base);
    connect(this, &QTableWidget::currentCellChanged, this, [this] { OnCurrentCellChanged(); });
    // Any change of a text, a font, a caption or of the rows and columns makes the measured
    // column sizes stale; a colour (the row highlight) does not.
    const QAbstractItemModel* cells = model();
    const auto stale = [this] { measured_ = false; };
    connect(cells, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // An empty role list means any role may have changed, so it also makes the
                // measurements stale.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole) ||
                    roles.contains(Qt::FontRole)) {
                    measured_ = false;
                }
            });
    connect(cells, &QAbstractItemModel::headerDataChanged, this, stale);
    connect(cells, &QAbstractItemModel::rowsInserted, this, stale);
    connect(cells, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(cells, &QAbstractItemModel::columnsInserted, this, stale);
    connect(cells, &QAbstractItemModel::columnsRemoved, this, stale);
    connect(cells, &QAbstractItemModel::layoutChanged, this, stale);
    connect(cells, &QAbstractItemModel::modelReset, this, stale);
}

int ListGrid::Rows() const {
    // Rows counts the fixed row: with it, SetRows(5) leaves 4 table rows; a count below the fixed
    // rows clamps to 0.
    return rowCount() + fixedRows_;
}

void ListGrid::SetRows(int rows) {
    setRowCount(std::max(0, rows - fixedRows_));
}

void ListGrid::SetCols(int cols) {
    const int old = columnCount();
    setColumnCount(cols);
    if (fixedRows_ == 1) {
        for (int col = old; col < cols; ++col) {
            // Header items are created for new columns so captions can later be set and measured.
            if (!horizontalHeaderItem(col)) {
                setHorizontalHeaderItem(col, new QTableWidgetItem(QString()));
            }
        }
    }
}

void ListGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= columnCount()) {
        return;
    }
    // A width of zero or less hides the column; a positive width shows it again and sets it, never
    // below its caption.
    setColumnHidden(col, twips <= 0);
    if (twips > 0) {
        setColumnWidth(col, Twips(twips));
        KeepHeaderWhole(col);
    }
}

int ListGrid::HeaderNeed(int col) const {
    const QTableWidgetItem* header = fixedRows_ == 1 ? horizontalHeaderItem(col) : nullptr;
    if (!header || header->text().isEmpty()) {
        return 0;
    }
    // The caption needs the style's header margin on both sides, plus 2 px.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 2;
    return QFontMetrics(header->font()).horizontalAdvance(header->text()) + margins;
}

int ListGrid::TextNeed(int col) const {
    // Shaping every text is slow with many rows. A Latin text is estimated from its characters'
    // advances as drawn (fractional): kerning moves the drawn width from that sum by about a pixel,
    // well within the allowance below. The texts whose estimate may reach the widest are measured
    // exactly, each text once; where many do (codes or dates of one width), the widest estimate
    // with its allowance stands for them, a few pixels more than the text needs.
    constexpr int MostExactMeasures = 24;
    const QFontMetricsF metrics(font());
    // Cached advance per character code, with -1 meaning not yet measured. Any character code
    // outside this table makes the whole text measured exactly.
    std::array<qreal, 0x250> latin{};
    latin.fill(-1);
    // For example, an estimate of 100 px gets an allowance of 4 px.
    const auto allowance = [](qreal width) { return 2 + width / 50; };
    // The estimate, or -1 for a text of another script, which is measured exactly.
    const auto estimate = [&](const QString& text) {
        qreal width = 0;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            if (code >= latin.size()) {
                return qreal(-1);
            }
            qreal& advance = latin[code];
            if (advance < 0) {
                advance = metrics.horizontalAdvance(c);
            }
            width += advance;
        }
        return width;
    };
    int widest = 0;
    qreal top = -1;
    const QTableWidgetItem* topCell = nullptr;
    std::vector<std::pair<qreal, const QTableWidgetItem*>> estimated;
    estimated.reserve(static_cast<std::size_t>(rowCount()));
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* cell = item(row, col);
        if (!cell) {
            continue;
        }
        const QString text = cell->text();
        if (text.isEmpty()) {
            continue;
        }
        const QVariant font = cell->data(Qt::FontRole);
        // A cell with its own font is measured exactly in that font.
        const qreal width = font.isValid() ? -1 : estimate(text);
        if (width < 0) {
            widest = std::max(widest,
                              TextWidth(font.isValid() ? QFontMetricsF(font.value<QFont>()) : metrics, text));
            continue;
        }
        estimated.emplace_back(width, cell);
        // topCell is the first cell with the strictly greatest estimate.
        if (width > top) {
            top = width;
            topCell = cell;
        }
    }
    if (topCell) {
        const QString topText = topCell->text();
        widest = std::max(widest, TextWidth(metrics, topText));
        QSet<QString> near;
        for (const auto& [width, cell] : estimated) {
            // An estimate within its allowance of the exact widest could still be wider once
            // measured exactly. Texts are collected in a set, so duplicates are measured once, and
            // the loop stops after 25 distinct texts.
            if (width + allowance(width) >= widest) {
                near.insert(cell->text());
                if (near.size() > MostExactMeasures) {
                    break;
                }
            }
        }
        near.remove(topText);
        // For example, 30 dates of one width leave at least 24 texts besides the top one, so
        // widest becomes ceil(top + allowance) instead of 24 more measurements.
        if (near.size() >= MostExactMeasures) {
            widest = std::max(widest, static_cast<int>(std::ceil(top + allowance(top))));
        } else {
            for (const QString& text : near) {
                widest = std::max(widest, TextWidth(metrics, text));
            }
        }
    }
    if (widest == 0) {
        return 0;
    }
    // The text's margins, and the grid line that a cell gives up on its right.
    return widest + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) +
           (showGrid() ? 1 : 0);
}

void ListGrid::KeepHeaderWhole(int col) {
    if (isColumnHidden(col)) {
        return;
    }
    // A column is never narrower than its caption in this platform's (bold) header font.
    const int needed = HeaderNeed(col);
    // Only widens: a column already wider than its caption keeps its width.
    if (columnWidth(col) < needed) {
        setColumnWidth(col, needed);
    }
}

int ListGrid::ColumnNeed(int col) const {
    // At least 1 px, even for an empty column without a caption.
    return std::max({1, HeaderNeed(col), TextNeed(col)});
}

int ListGrid::ColumnRoom() const {
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // The vertical scrollbar's width is held back unless the bar is always off, whether or not it
    // is currently shown.
    return std::max(0, width() - 2 * frameWidth() - bar);
}

// Rebuilds columnNeeds_ when it is stale or when the shown columns differ from those measured.
// least is the caption's width (at least 1 px); whole is the width that keeps every text whole.
// Returns the pixels by which the whole widths exceed the room, after refitting.
int ListGrid::FitColumns() {
    // The shown columns must be those measured, in the same order.
    std::size_t measured = 0;
    bool fresh = measured_;
    for (int col = 0; fresh && col < columnCount(); ++col) {
        if (!isColumnHidden(col)) {
            fresh = measured < columnNeeds_.size() && columnNeeds_[measured].col == col;
            ++measured;
        }
    }
    // A stored list longer than the shown columns also counts as stale.
    if (!fresh || measured != columnNeeds_.size()) {
        columnNeeds_.clear();
        for (int col = 0; col < columnCount(); ++col) {
            if (!isColumnHidden(col)) {
                columnNeeds_.push_back({col, std::max(1, HeaderNeed(col)), ColumnNeed(col)});
            }
        }
        measured_ = true;
    }
    int total = 0;
    for (const MeasuredColumn& need : columnNeeds_) {
        total += need.whole;
    }
    FitColumnsAgain();
    return std::max(0, total - ColumnRoom());
}

void ListGrid::FitColumnsAgain() {
    std::vector<int> widths;
    int total = 0;
    for (const MeasuredColumn& need : columnNeeds_) {
        if (need.col >= columnCount() || isColumnHidden(need.col)) {
            return; // the columns changed since they were measured
        }
        widths.push_back(need.whole);
        total += need.whole;
    }
    if (widths.empty()) {
        return;
    }
    const int room = ColumnRoom();
    // Spare room is shared in proportion to width, and the last column takes the rounding
    // remainder. With room 300 and whole widths 100 and 50, the spare 150 gives the first column
    // 100 (making 200) and the last 50 (making 100).
    if (total < room) {
        const int spare = room - total;
        int given = 0;
        for (std::size_t i = 0; i + 1 < widths.size(); ++i) {
            const int share = static_cast<int>(static_cast<long long>(spare) * widths[i] / total);
            widths[i] += share;
            given += share;
        }
        widths.back() += spare - given;
    } else if (total > room) {
        // Every column keeps its texts whole and the grid scrolls sideways; only a column wider
        // than the whole grid gives way, to the grid's width (never below its caption).
        for (std::size_t i = 0; i < widths.size(); ++i) {
            // For example, with room 200, a column whose whole width is 350 and caption 60 gets
            // 200, and a column of 120 keeps 120.
            widths[i] = std::max(columnNeeds_[i].least, std::min(widths[i], room));
        }
    }
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Only changed widths are set, so unchanged columns raise no resize.
        if (columnWidth(columnNeeds_[i].col) != widths[i]) {
            setColumnWidth(columnNeeds_[i].col, widths[i]);
        }
    }
}

void ListGrid::SetFitColumns(bool on) {
    // While on, every resize refits the columns through resizeEvent.
    fitColumns_ = on;
    if (on) {
        FitColumns();
    }
}

int ListGrid::ColWidth(int col) const {
    // Reports twips at 15 per pixel; a hidden column reports 0.
    return isColumnHidden(col) ? 0 : columnWidth(col) * 15;
}

void ListGrid::SetRowHeight(int row, int twips) {
    const int tableRow = row - fixedRows_;
    if (tableRow < 0 || tableRow >= rowCount()) {
        return;
    }
    if (twips <= 0) {
        setRowHidden(tableRow, true);
        return;
    }
    if (isRowHidden(tableRow)) {
        setRowHidden(tableRow, false);
    }
    // Below 240 twips the height is converted, at least 1 px, so a 75-twip spacer stays thin.
    // Exactly 240 gives the default height. Above 240 it is converted but never below the default.
    const int pixels = twips < StandardRowTwips    ? std::max(1, Twips(twips))
                       : twips == StandardRowTwips ? defaultRowHeight_
                                                   : std::max(Twips(twips), defaultRowHeight_);
    if (rowHeight(tableRow) != pixels) {
        setRowHeight(tableRow, pixels);
    }
}

int ListGrid::RowHeight(int row) const {
    if (row < fixedRows_) {
        return horizontalHeader()->height() * 15;
    }
    const int tableRow = row - fixedRows_;
    if (tableRow >= rowCount() || isRowHidden(tableRow)) {
        return 0;
    }
    const int pixels = rowHeight(tableRow);
    // The inverse of SetRowHeight: a default-height row reads back as exactly 240 twips.
    return pixels == defaultRowHeight_ ? StandardRowTwips : pixels * 15;
}

int ListGrid::ShownRowFrom(int row) const {
    // Stops at the last row even when that row is not shown.
    while (row < Rows() - 1 && !RowShown(row)) {
        ++row;
    }
    return row;
}

int ListGrid::Row() const {
    const int row = currentRow();
    // With no current cell, the result is 0 (the header row) when there is a fixed row, else -1.
    return row < 0 ? (fixedRows_ == 1 ? 0 : -1) : row + fixedRows_;
}

int ListGrid::Col() const {
    return std::max(0, currentColumn());
}

void ListGrid::SetCurrent(int row, int col) {
    const int tableRow = row - fixedRows_;
    if (tableRow < 0 || tableRow >= rowCount() || col < 0 || col >= columnCount()) {
        return;
    }
    setCurrentCell(tableRow, col);
}

QTableWidgetItem* ListGrid::Cell(int row, int col) const {
    if (col < 0 || col >= columnCount()) {
        return nullptr;
    }
    if (row < fixedRows_) {
        // Only row 0 has an item among fixed rows; a negative row gives null.
        return row == 0 && fixedRows_ == 1 ? horizontalHeaderItem(col) : nullptr;
    }
    const int tableRow = row - fixedRows_;
    return tableRow < rowCount() ? item(tableRow, col) : nullptr;
}

QTableWidgetItem* ListGrid::MakeCell(int row, int col) {
    if (QTableWidgetItem* cell = Cell(row, col)) {
        return cell;
    }
    // A missing cell is created only inside the grid; in the fixed row it becomes the header item.
    if (col < 0 || col >= columnCount() || row < 0 || row >= Rows()) {
        return nullptr;
    }
    auto* cell = new QTableWidgetItem;
    if (row < fixedRows_) {
        setHorizontalHeaderItem(col, cell);
    } else {
        setItem(row - fixedRows_, col, cell);
    }
    return cell;
}

QString ListGrid::Text(int row, int col) const {
    const QTableWidgetItem* cell = Cell(row, col);
    return cell ? cell->text() : QString();
}

void ListGrid::SetText(int row, int col, const QString& text) {
    if (QTableWidgetItem* cell = MakeCell(row, col)) {
        cell->setText(text);
    }
    // A caption changed in text or boldness may need a wider column.
    if (row < fixedRows_) {
        KeepHeaderWhole(col);
    }
}

bool ListGrid::CellBold(int row, int col) const {
    const QTableWidgetItem* cell = Cell(row, col);
    return cell && cell->font().bold();
}

void ListGrid::SetCellBold(int row, int col, bool bold) {
    if (QTableWidgetItem* cell = MakeCell(row, col)) {
        QFont font = cell->font();
        font.setBold(bold);
        cell->setFont(font);
    }
    if (row < fixedRows_) {
        KeepHeaderWhole(col);
    }
}

QColor ListGrid::CellBackColor(int row, int col) const {
    const QTableWidgetItem* cell = Cell(row, col);
    if (!cell || cell->background().style() == Qt::NoBrush) {
        return backColor_;
    }
    return cell->background().color();
}

void ListGrid::SetCellBackColor(int row, int col, const QColor& color) {
    if (QTableWidgetItem* cell = MakeCell(row, col)) {
        cell->setBackground(color);
    }
}

void ListGrid::ClearCellBackColor(int row, int col) {
    if (QTableWidgetItem* cell = Cell(row, col)) {
        // Removing the role returns the cell to the grid's own background.
        cell->setData(Qt::BackgroundRole, QVariant());
    }
}

QColor ListGrid::CellForeColor(int row, int col) const {
    const QTableWidgetItem* cell = Cell(row, col);
    if (!cell || cell->foreground().style() == Qt::NoBrush) {
        return palette().color(QPalette::Text);
    }
    return cell->foreground().color();
}

void ListGrid::SetCellForeColor(int row, int col, const QColor& color) {
    if (QTableWidgetItem* cell = MakeCell(row, col)) {
        cell->setForeground(color);
    }
}

Qt::Alignment ListGrid::CellAlignment(int row, int col) const {
    const QTableWidgetItem* cell = Cell(row, col);
    return cell ? Qt::Alignment(cell->textAlignment()) : (Qt::AlignLeft | Qt::AlignVCenter);
}

void ListGrid::SetCellAlignment(int row, int col, Qt::Alignment alignment) {
    if (QTableWidgetItem* cell = MakeCell(row, col)) {
        cell->setTextAlignment(alignment);
    }
}

void ListGrid::SetBackColor(const QColor& color) {
    backColor_ = color;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void ListGrid::SetRedraw(bool on) {
    if (!on) {
        // Counted: nested calls with false need as many calls with true; an extra true is ignored.
        if (redrawOffDepth_++ == 0) {
            setUpdatesEnabled(false);
        }
    } else if (redrawOffDepth_ > 0 && --redrawOffDepth_ == 0) {
        setUpdatesEnabled(true);
    }
}

// Sorts the data rows ascending by the number in col, with empty or non-numeric keys counting as
// 0. The sort is stable, so keys "10", "9" and "x" give x, 9, 10, and equal keys keep their order.
// Items are taken out and set back in their new rows; the header is untouched.
void ListGrid::SortNumeric(int col) {
    const int rows = rowCount();
    const int cols = columnCount();
    if (rows < 2 || col < 0 || col >= cols) {
        return;
    }
    std::vector<double> keys(static_cast<std::size_t>(rows));
    std::vector<std::vector<QTableWidgetItem*>> taken(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const QTableWidgetItem* keyCell = item(row, col);
        bool ok = false;
        const double key = keyCell ? keyCell->text().trimmed().toDouble(&ok) : 0.0;
        keys[static_cast<std::size_t>(row)] = ok ? key : 0.0;
        auto& cells = taken[static_cast<std::size_t>(row)];
        cells.reserve(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            cells.push_back(takeItem(row, c));
        }
    }
    std::vector<int> order(static_cast<std::size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
    for (int row = 0; row < rows; ++row) {
        const auto& cells = taken[static_cast<std::size_t>(order[static_cast<std::size_t>(row)])];
        for (int c = 0; c < cols; ++c) {
            if (cells[static_cast<std::size_t>(c)]) {
                setItem(row, c, cells[static_cast<std::size_t>(c)]);
            }
        }
    }
}

void ListGrid::HighlightGridRow() {
    // Skipped while a Suppress guard lives, including the one below, so recolouring cannot
    // re-enter.
    if (Suppressed()) {
        return;
    }
    // The stored row may have vanished after rows were removed; it is then reset to 0.
    if (highlightedRow_ >= Rows()) {
        highlightedRow_ = 0;
    }
    SetRedraw(false);
    {
        Suppress guard(*this);
        const int row = Row();
        // highlightedRow_ 0 stands for no highlighted row, so only rows above 0 are cleared.
        if (highlightedRow_ >= fixedRows_ && highlightedRow_ > 0) {
            for (int col = 0; col < columnCount(); ++col) {
                ClearCellBackColor(highlightedRow_, col);
            }
        }
        const bool dataRow = row >= fixedRows_ && row >= 0 && row < Rows();
        if (dataRow) {
            // The highlight uses the Add Mode colour.
            const QColor highlight = WindowsColor(AddModeColor());
            for (int col = 0; col < columnCount(); ++col) {
                SetCellBackColor(row, col, highlight);
            }
        }
        highlightedRow_ = dataRow ? row : 0;
    }
    SetRedraw(true);
}

void ListGrid::OnCurrentCellChanged() {
    if (autoHighlight_) {
        HighlightGridRow();
    }
}

void ListGrid::ResetList(const QList<GridColumn>& columns) {
    // Redraw is switched off here and switched on again by FinishFill. With a fixed row,
    // SetRows(1) removes every data row and SetRows(2) adds back one empty row, the blank last row
    // that AppendRow fills.
    SetRedraw(false);
    Suppress guard(*this);
    SetRows(1);
    SetRows(2);
    SetCols(static_cast<int>(columns.size()));
    highlightedRow_ = 0;
    for (int col = 0; col < columns.size(); ++col) {
        const GridColumn& column = columns[col];
        SetColWidth(col, column.widthTwips);
        if (fixedRows_ == 1) {
            SetText(0, col, column.caption);
            SetCellBold(0, col, true);
            SetCellAlignment(0, col, column.headerAlignment);
        }
    }
}

int ListGrid::AppendRow(const QStringList& values) {
    // The last row is always the blank one: values go into it (missing ones empty, extra ones
    // ignored), then a new blank row is added. With a header and one blank row, the values go into
    // row 1 and Rows becomes 3.
    const int row = Rows() - 1;
    const int tableRow = row - fixedRows_;
    for (int col = 0; col < columnCount(); ++col) {
        setItem(tableRow, col, new QTableWidgetItem(col < values.size() ? values[col] : QString()));
    }
    SetRows(row + 2);
    return row;
}

void ListGrid::FinishFill() {
    {
        Suppress guard(*this);
        // The first data row becomes current under the guard, so the highlight runs once
        // afterwards instead of on each change.
        SetCurrent(fixedRows_ == 1 ? 1 : 0, 0);
    }
    HighlightGridRow();
    SetRedraw(true);
}

void ListGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int tableRow = rowAt(at.y());
    // mouseRow_ is in grid row numbers, or -1 when the pointer is past the last row.
    mouseRow_ = tableRow < 0 ? -1 : tableRow + fixedRows_;
    mouseCol_ = columnAt(at.x());
    QTableWidget::mouseMoveEvent(event);
    emit MouseMoved();
}

void ListGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    if (fitColumns_) {
        FitColumnsAgain();
    }
}

void ListGrid::changeEvent(QEvent* event) {
    // A new font or style changes every measured width, so the measurements become stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measured_ = false;
    }
    QTableWidget::changeEvent(event);
}

void ListGrid::leaveEvent(QEvent* event) {
    // Leaving the grid resets both to -1, so no cell counts as under the mouse.
    mouseRow_ = -1;
    mouseCol_ = -1;
    QTableWidget::leaveEvent(event);
}

} // namespace brevola
