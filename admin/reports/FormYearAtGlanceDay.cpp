/*
 * Maps colour indexes to a fixed table of sixteen values and picks a day cell's background and
 * number colour. The choice depends on the company day, the personal day, the status position and
 * whether the weekday is non-working.
 */
#include "FormYearAtGlanceDay.h"

#include <array>

namespace brevola {
namespace {

// The low byte is red, the next green and the third blue: 0x123456 gives red 0x56, green 0x34 and
// blue 0x12.
QColor Bgr(unsigned value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

const std::array<unsigned, 16> StatusColors = {0xC0C0C0, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF,
                                               0xC0C0FF, 0x00C0C0, 0xC0C000, 0xC000C0, 0xFF0000, 0x800080,
                                               0x800000, 0x000080, 0x00FFFF, 0xFFFFFF};

} // namespace

QColor GlanceStatusColor(int index) {
    // An index outside 0 to 15 falls back to entry 0.
    return Bgr(StatusColors[static_cast<std::size_t>(index >= 0 && index < 16 ? index : 0)]);
}

GlanceDayPaint PaintGlanceDay(const CompanyDay& company, const PersonalDay& personal, int statusPosition,
                              bool nonWorkingWeekday) {
    GlanceDayPaint paint;
    // Starts at the same value as entry 0, which a non-working weekday with no status or holiday
    // keeps.
    paint.background = Bgr(0xC0C0C0);
    const int status = personal.status;
    // The order of tests: a real status first (positions above 15 use 0), then -1, then a named
    // holiday (15), then a working weekday.
    if (status != 0 && status != -1) {
        paint.background = GlanceStatusColor(statusPosition > 15 ? 0 : statusPosition);
    } else if (status == -1) {
        paint.background = GlanceStatusColor(0);
    } else if (!company.holidayName.trimmed().isEmpty()) {
        paint.background = GlanceStatusColor(15);
    } else if (!nonWorkingWeekday) {
        paint.background = GlanceStatusColor(0);
    }
    // Non-working weekdays get a red number, except on a day with status -1.
    paint.redNumber = nonWorkingWeekday && status != -1;
    // A non-empty arrival time overrides every colour chosen above.
    if (!personal.timeCome.trimmed().isEmpty()) {
        paint.background = Bgr(0x00FFFF);
    }
    return paint;
}

} // namespace brevola
