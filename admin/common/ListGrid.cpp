#include "ListGrid.h"

#include "AdminState.h"
#include "WindowHelpers.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>
#include <numeric>
#include <vector>

namespace brevola {

namespace {
constexpr int StandardRowTwips = 240;
} // namespace

ListGrid::ListGrid(QWidget* parent, int fixedRows) : QTableWidget(parent), fixedRows_(fixedRows > 0 ? 1 : 0) {
    verticalHeader()->hide();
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
    defaultRowHeight_ = std::max(Twips(StandardRowTwips), fontMetrics().height() + 4);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    backColor_ = palette().color(QPalette::Base);
    connect(this, &QTableWidget::currentCellChanged, this, [this] { OnCurrentCellChanged(); });
}

int ListGrid::Rows() const {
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
    setColumnHidden(col, twips <= 0);
    if (twips > 0) {
        setColumnWidth(col, Twips(twips));
        KeepHeaderWhole(col);
    }
}

void ListGrid::KeepHeaderWhole(int col) {
    const QTableWidgetItem* header = fixedRows_ == 1 ? horizontalHeaderItem(col) : nullptr;
    if (!header || header->text().isEmpty() || isColumnHidden(col)) {
        return;
    }
    // A column is never narrower than its caption in this platform's (bold) header font.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 2;
    const int needed = QFontMetrics(header->font()).horizontalAdvance(header->text()) + margins;
    if (columnWidth(col) < needed) {
        setColumnWidth(col, needed);
    }
}

int ListGrid::ColWidth(int col) const {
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
    return pixels == defaultRowHeight_ ? StandardRowTwips : pixels * 15;
}

int ListGrid::Row() const {
    const int row = currentRow();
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
        return row == 0 && fixedRows_ == 1 ? horizontalHeaderItem(col) : nullptr;
    }
    const int tableRow = row - fixedRows_;
    return tableRow < rowCount() ? item(tableRow, col) : nullptr;
}

QTableWidgetItem* ListGrid::MakeCell(int row, int col) {
    if (QTableWidgetItem* cell = Cell(row, col)) {
        return cell;
    }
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
        if (redrawOffDepth_++ == 0) {
            setUpdatesEnabled(false);
        }
    } else if (redrawOffDepth_ > 0 && --redrawOffDepth_ == 0) {
        setUpdatesEnabled(true);
    }
}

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
    if (Suppressed()) {
        return;
    }
    if (highlightedRow_ >= Rows()) {
        highlightedRow_ = 0;
    }
    SetRedraw(false);
    {
        Suppress guard(*this);
        const int row = Row();
        if (highlightedRow_ >= fixedRows_ && highlightedRow_ > 0) {
            for (int col = 0; col < columnCount(); ++col) {
                ClearCellBackColor(highlightedRow_, col);
            }
        }
        const bool dataRow = row >= fixedRows_ && row >= 0 && row < Rows();
        if (dataRow) {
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
        SetCurrent(fixedRows_ == 1 ? 1 : 0, 0);
    }
    HighlightGridRow();
    SetRedraw(true);
}

void ListGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int tableRow = rowAt(at.y());
    mouseRow_ = tableRow < 0 ? -1 : tableRow + fixedRows_;
    mouseCol_ = columnAt(at.x());
    QTableWidget::mouseMoveEvent(event);
    emit MouseMoved();
}

void ListGrid::leaveEvent(QEvent* event) {
    mouseRow_ = -1;
    mouseCol_ = -1;
    QTableWidget::leaveEvent(event);
}

} // namespace brevola
