/*
 * Connects the three calendar menu items to their windows. Each opener creates a new window and
 * hands it to the main window to show.
 */
#include "CalendarWindows.h"

#include "FormHoliday.h"
#include "FormPersonalCalendar.h"
#include "FormStatus.h"
#include "MainWindowHost.h"

namespace brevola {

void RegisterCalendarWindows(MainWindowHost& main) {
    // The openers capture the host by pointer, so the host must still exist whenever a menu item
    // runs one.
    MainWindowHost* window = &main;
    // Single-instance windows: the main window runs these only while their entry is 0.
    main.RegisterWindowOpener(QStringLiteral("MNStatusSetting"),
                              [window] { window->ShowChildWindow(new FormStatus); });
    main.RegisterWindowOpener(QStringLiteral("MNHolidayInformation"),
                              [window] { window->ShowChildWindow(new FormHoliday); });
    main.RegisterWindowOpener(QStringLiteral("MNMonthCalendar"),
                              [window] { window->ShowChildWindow(new FormPersonalCalendar); });
}

} // namespace brevola
