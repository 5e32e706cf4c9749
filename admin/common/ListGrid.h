#pragma once
// The one grid of the administration program, over QTableWidget, counted as the windows count:
// with a fixed header row, row 0 is the header (bold captions) and rows 1..N the data rows, so a
// data row's number is the 1-based position of its item in its collection; list grids always end
// with one empty row (Rows = N + 2). A hidden row keeps its number.
//
// Filling a list grid (the sequence every list uses):
//     grid->ResetList({{"Shift Code", 1250}, {"Shift Name", 3500}});   // drawing off, header, 1 empty row
//     for (...) grid->AppendRow({code, name});                          // into the empty row, one more row
//     grid->FinishFill();                                               // row 1 current and painted, drawing
//     on
// The current row is painted in AddModeColor (HighlightGridRow) whenever it changes; wrap
// programmatic moves that must not repaint in a ListGrid::Suppress guard.
#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <vector>

namespace brevola {

struct GridColumn {
    QString caption;
    int widthTwips = 1250;
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Pixels a grid lacks to show every row that is not hidden without scrolling (0 when it has them).
int MissingHeight(const QTableView* grid);

class ListGrid;
// Gives a window the room its list grid needs, as far as its area lets it grow: wider for every
// column's caption and texts whole, taller for all of the grid's shown rows; the columns are then
// fitted to the grid. In a window whose controls are placed in twips the grid grows with the
// controls above it that are as wide as it, and what lies below it moves down; a window with a
// layout lets its layout place them.
void FitFormToGrid(QWidget* form, ListGrid& grid);
// The grid's general alignment for a cell's text: a number to the right, any other text to the
// left.
Qt::Alignment GeneralAlignment(const QString& text);

class ListGrid : public QTableWidget {
    Q_OBJECT
public:
    // fixedRows: 1 = row 0 is the header; 0 = no header (every row is a data row).
    explicit ListGrid(QWidget* parent = nullptr, int fixedRows = 1);

    int FixedRows() const { return fixedRows_; }
    // Counts as the windows see them (the header row included).
    int Rows() const;
    void SetRows(int rows);
    int Cols() const { return columnCount(); }
    void SetCols(int cols);

    // Sizes in twips. Width 0 hides a column; height 0 hides a row.
    void SetColWidth(int col, int twips);
    int ColWidth(int col) const;
    void SetRowHeight(int row, int twips);
    int RowHeight(int row) const;
    bool RowShown(int row) const { return RowHeight(row) != 0; }

    // Pixels a column needs for its bold caption and every text whole.
    int ColumnNeed(int col) const;
    // Pixels the columns have inside the grid with no horizontal scroll bar (room for a vertical
    // one kept).
    int ColumnRoom() const;
    // Sizes the shown columns for their bold captions and texts whole: where they need less than
    // ColumnRoom the spare room is shared out in proportion; where they need more, each keeps its
    // whole width (no wider than ColumnRoom) and the grid scrolls sideways, so no text is cut for
    // another. The captions and texts are measured again only when a cell, a caption, the shown
    // columns or the font changed since the last measuring. Returns the pixels the columns lack to
    // show without scrolling sideways (0 when they have enough).
    int FitColumns();
    // Fits the columns to the grid's width again, with the sizes FitColumns last measured.
    void FitColumnsAgain();
    // With fitting on, the columns are fitted again whenever the grid changes size.
    void SetFitColumns(bool on);
    // Pixels the grid lacks to show all of its shown rows (0 when it has them).
    int MissingHeight() const { return brevola::MissingHeight(this); }

    // The first row from `row` on that is shown; the last row when none before it is.
    int ShownRowFrom(int row) const;

    // The current cell; row 0 (or -1 without a header) when there is none.
    int Row() const;
    int Col() const;
    void SetCurrent(int row, int col = 0);

    // Cells (row 0 = the header when the grid has one).
    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString& text);
    bool CellBold(int row, int col) const;
    void SetCellBold(int row, int col, bool bold);
    // The cell's background; the grid's own background when the cell has none of its own.
    QColor CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, const QColor& color);
    // Gives the cell the grid's own background back.
    void ClearCellBackColor(int row, int col);
    QColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, const QColor& color);
    Qt::Alignment CellAlignment(int row, int col) const;
    void SetCellAlignment(int row, int col, Qt::Alignment alignment);

    // The grid's own background.
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& color);

    // Drawing switched off while filling; nesting is counted.
    void SetRedraw(bool on);
    bool Redraw() const { return redrawOffDepth_ == 0; }

    // The row and column under the mouse (-1 when the mouse is over no cell).
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

    // Sorts the data rows by a column's numbers (an empty or non-numeric text counts 0),
    // ascending, keeping the order of equal keys. Row heights stay with their row numbers.
    void SortNumeric(int col);

    // HighlightGridRow: the current row painted in AddModeColor, the row painted before given the
    // grid's background back. Runs on every current-cell change unless suppressed or switched off.
    void HighlightGridRow();
    int HighlightedRow() const { return highlightedRow_; }
    void ForgetHighlight() { highlightedRow_ = 0; }
    void SetAutoHighlight(bool on) { autoHighlight_ = on; }
    bool Suppressed() const { return suppressed_ > 0; }
    class Suppress {
    public:
        explicit Suppress(ListGrid& grid) : grid_(grid) { ++grid_.suppressed_; }
        ~Suppress() { --grid_.suppressed_; }
        Suppress(const Suppress&) = delete;
        Suppress& operator=(const Suppress&) = delete;

    private:
        ListGrid& grid_;
    };

    // The list-fill sequence.
    void ResetList(const QList<GridColumn>& columns);
    // Writes the values into the last (empty) row and adds a new empty row; returns the row written.
    int AppendRow(const QStringList& values);
    void FinishFill();

signals:
    // The mouse moved over the grid (MouseRow/MouseCol are up to date).
    void MouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void KeepHeaderWhole(int col);
    int HeaderNeed(int col) const;
    int TextNeed(int col) const;
    QTableWidgetItem* Cell(int row, int col) const;
    QTableWidgetItem* MakeCell(int row, int col);
    void OnCurrentCellChanged();

    int fixedRows_;
    int defaultRowHeight_ = 16;
    QColor backColor_;
    int redrawOffDepth_ = 0;
    int suppressed_ = 0;
    bool autoHighlight_ = true;
    bool fitColumns_ = false;
    // The measured sizes still hold: no cell, caption or font changed since.
    bool measured_ = false;
    struct MeasuredColumn {
        int col;
        int least; // the caption
        int whole; // the caption and every text
    };
    std::vector<MeasuredColumn> columnNeeds_;
    int highlightedRow_ = 0;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
};

} // namespace brevola
