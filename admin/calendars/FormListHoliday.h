#pragma once
// The year pick-list of the holiday window: the years present in ascending order; the choice is
// the chosen year's position in YearHolidays.
#include "PickList.h"

#include <optional>

namespace brevola {

class ListGrid;

class FormListHoliday : public PickListForm {
    Q_OBJECT
public:
    explicit FormListHoliday(QWidget* parent = nullptr);
    ListGrid* GridYear() const { return Grid(); }

protected:
    std::optional<int> ChosenPosition() const override;
};

} // namespace brevola
