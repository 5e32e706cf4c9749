#pragma once
// The day cells of a month view: a control array of picture buttons in weekday columns (Sunday
// first) and week rows that advance after each Saturday. Element 0 has the designed size; the
// others are created the first time a month needs them and are reused, never destroyed.
#include "PictureButton.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace brevola {

// The place, in twips, of a day cell: columns (cell width - 15) apart, rows (cell height - 15)
// apart, so neighbouring cells share their borders. weekday 1 = Sunday .. 7 = Saturday.
QPoint DayCellPlace(int weekday, int weekRow, QPoint originTwips, QSize cellTwips);

class DayCells {
public:
    // `name` is the array's name: element i is named name + "(i)".
    DayCells(QWidget* parent, const QString& name, QPoint element0Twips, QSize cellTwips);

    int Count() const { return static_cast<int>(cells_.size()); }
    // The element, or nullptr when it was never created.
    PictureButton* Element(int index) const;
    // The element, created (with the ones before it) when missing.
    PictureButton* Ensure(int index);
    // Hides the elements from `index` to the last.
    void HideFrom(int index);
    void HideAll() { HideFrom(0); }
    // Moves element `index` (created when missing) to its weekday column and week row.
    PictureButton* Place(int index, int weekday, int weekRow, QPoint originTwips);
    // The index of a cell, -1 when it is none of this array's.
    int IndexOf(const QWidget* cell) const;

    QSize CellTwips() const { return cellTwips_; }
    // Runs for every element when it is created (handlers, drop targets).
    void SetOnCreate(std::function<void(PictureButton*, int)> onCreate) { onCreate_ = std::move(onCreate); }

private:
    QWidget* parent_;
    QString name_;
    QPoint element0Twips_;
    QSize cellTwips_;
    std::vector<PictureButton*> cells_;
    std::function<void(PictureButton*, int)> onCreate_;
};

} // namespace brevola
