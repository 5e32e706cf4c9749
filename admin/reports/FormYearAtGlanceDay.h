#pragma once
// How the year view paints one day of an employee. The year's days are counted by the day
// classification (DayClassification.h, its year-view variant); this is only the colour.
#include "DayClassification.h"

#include <QColor>

namespace brevola {

// The sixteen colours of the year view: 0 working days, 1..14 the statuses by position,
// 15 holidays (and a fifteenth status).
QColor GlanceStatusColor(int index);

struct GlanceDayPaint {
    QColor background;
    bool redNumber = false;

    bool operator==(const GlanceDayPaint&) const = default;
};

// statusPosition: the 1-based position of the day's status among the statuses, 0 for none.
// A recorded arrival paints the day yellow whatever it is.
GlanceDayPaint PaintGlanceDay(const CompanyDay& company, const PersonalDay& personal, int statusPosition,
                              bool nonWorkingWeekday);

} // namespace brevola
