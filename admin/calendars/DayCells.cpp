/*
 * Keeps a growing array of day-cell buttons for a month view. DayCellPlace turns a weekday column
 * and week row into a twip position, Ensure appends any missing cells in index order, Place
 * creates a cell if needed and moves it, and HideFrom and IndexOf hide and find cells. Cells are
 * only appended, so an index stays valid once it has been created.
 */
#include "DayCells.h"

#include "WindowHelpers.h"

namespace brevola {

QPoint DayCellPlace(int weekday, int weekRow, QPoint originTwips, QSize cellTwips) {
    // Each step is 15 twips less than the cell, so borders overlap; with 615x495 cells at origin
    // (7080, 3000), weekday 3 in row 2 lands at (8280, 3960).
    return QPoint(originTwips.x() + (cellTwips.width() - 15) * (weekday - 1),
                  originTwips.y() + (cellTwips.height() - 15) * weekRow);
}

DayCells::DayCells(QWidget* parent, const QString& name, QPoint element0Twips, QSize cellTwips)
    : parent_(parent), name_(name), element0Twips_(element0Twips), cellTwips_(cellTwips) {}

// Any index outside 0..Count()-1 gives nullptr, and no cell is created.
PictureButton* DayCells::Element(int index) const {
    return index >= 0 && index < Count() ? cells_[static_cast<std::size_t>(index)] : nullptr;
}

PictureButton* DayCells::Ensure(int index) {
    // Every missing index up to `index` is created, so asking for 5 on an empty array creates
    // cells 0 to 5. Each new cell starts hidden at element 0's place with its 1-based number as
    // its caption, and onCreate_ runs after the cell is stored.
    while (Count() <= index) {
        const int i = Count();
        auto* cell = new PictureButton(parent_);
        cell->setObjectName(QStringLiteral("%1(%2)").arg(name_).arg(i));
        cell->setGeometry(Twips(element0Twips_.x()), Twips(element0Twips_.y()), Twips(cellTwips_.width()),
                          Twips(cellTwips_.height()));
        cell->setText(QString::number(i + 1));
        cell->hide();
        cells_.push_back(cell);
        if (onCreate_) {
            onCreate_(cell, i);
        }
    }
    return cells_[static_cast<std::size_t>(index)];
}

void DayCells::HideFrom(int index) {
    // A negative start is treated as 0; a start at or past Count() hides nothing.
    for (int i = std::max(index, 0); i < Count(); ++i) {
        cells_[static_cast<std::size_t>(i)]->hide();
    }
}

PictureButton* DayCells::Place(int index, int weekday, int weekRow, QPoint originTwips) {
    PictureButton* cell = Ensure(index);
    const QPoint place = DayCellPlace(weekday, weekRow, originTwips, cellTwips_);
    cell->move(Twips(place.x()), Twips(place.y()));
    return cell;
}

int DayCells::IndexOf(const QWidget* cell) const {
    for (int i = 0; i < Count(); ++i) {
        if (cells_[static_cast<std::size_t>(i)] == cell) {
            return i;
        }
    }
    return -1;
}

} // namespace brevola
