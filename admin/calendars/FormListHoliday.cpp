/*
 * Builds the year pick-list from the years in YearHolidays, sorted ascending, with the first data
 * row made current. It turns the chosen year back into that year's 1-based position in
 * YearHolidays.
 */
#include "FormListHoliday.h"

#include "Admin.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "WindowHelpers.h"

#include <QLabel>
#include <algorithm>

namespace brevola {

FormListHoliday::FormListHoliday(QWidget* parent) : PickListForm(PickKind::YearHoliday, parent) {
    setObjectName(QStringLiteral("FormListHoliday"));
    SetUpList(QStringLiteral("List Of Holidays"), QString(), QStringLiteral("GridYear"), 240, 600, 1575, 2055,
              QStringLiteral("Choose Year"), 240, 240, 1575, 255);
    if (auto* title = findChild<QLabel*>(QStringLiteral("Label1"))) {
        title->hide();
    }
    SetBackground(this, WindowsColor(PickListBackColor));
    // Never narrower than its title, which the title bar would cut.
    setFixedSize(std::max(Twips(2175), TitleWidth(this)), Twips(3150));
    CenterForm(this);

    ListGrid* grid = Grid();
    grid->ResetList({{QStringLiteral("Year"), 1500}});
    for (const auto& year : AdminObject().YearHolidays()) {
        grid->AppendRow({QString::number(year->Year())});
    }
    grid->SortNumeric(0);
    grid->SetRowHeight(1, 0);
    {
        ListGrid::Suppress quiet(*grid);
        grid->SetCurrent(1, 0);
    }
    grid->HighlightGridRow();
    grid->SetRedraw(true);
}

// Reads the year in the current row and walks YearHolidays in its own order, so the result is the
// 1-based position the holiday window uses, not the sorted grid row. If the second item holds the
// year shown, the result is 2. An empty cell, or a year no longer present, gives no choice.
std::optional<int> FormListHoliday::ChosenPosition() const {
    const QString text = Grid()->Text(Grid()->Row(), 0).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const int year = text.toInt();
    int position = 0;
    for (const auto& item : AdminObject().YearHolidays()) {
        ++position;
        if (item->Year() == year) {
            return position;
        }
    }
    return std::nullopt;
}

} // namespace brevola
