/*
 * Registers an opener for each Report menu item with the main window, keyed by the item's object
 * name. Most openers build their window on the stack with the main window's widget as parent, let
 * an optional prepare step set it up, and run it modally. The window is therefore destroyed when
 * exec returns, and each choice of the item builds a new one. The birthdate form serves two items,
 * told apart only by its title and TypeReport. The attendance log window is instead kept in a
 * static guarded pointer and shown modeless.
 */
#include "ReportWindows.h"

#include "EmployeeReportWindows.h"
#include "FormReportBirthDate.h"
#include "FormReportDepartment.h"
#include "FormReportEmployeeDetails.h"
#include "FormReportEmployeeLog.h"
#include "FormReportEmployeeToExcel.h"
#include "FormReportHoliday.h"
#include "FormReportShift.h"
#include "MainWindowHost.h"

#include <QPointer>
#include <QString>
#include <functional>

namespace brevola {
namespace {

// Loads a window, lets the menu set what it sets between loading and showing, shows it modally.
template <typename Form>
void ShowModal(MainWindowHost* main, const std::function<void(Form&)>& prepare = {}) {
    // The form lives only for this call: it is destroyed when exec returns and the function ends.
    Form form(main->Widget());
    if (prepare) {
        prepare(form);
    }
    form.exec();
}

} // namespace

void RegisterReportWindows(MainWindowHost& main) {
    // Every opener captures this pointer, so main must outlive all the openers registered here.
    MainWindowHost* window = &main;
    main.RegisterWindowOpener(QStringLiteral("MNReportDepartment"),
                              [window] { ShowModal<FormReportDepartment>(window); });
    main.RegisterWindowOpener(QStringLiteral("MNReportShift"),
                              [window] { ShowModal<FormReportShift>(window); });
    main.RegisterWindowOpener(QStringLiteral("MNReportCompanyHoliday"),
                              [window] { ShowModal<FormReportHoliday>(window); });
    main.RegisterWindowOpener(QStringLiteral("MNReportLog"),
                              [window] { ShowModal<FormReportEmployeeLog>(window); });
    main.RegisterWindowOpener(QStringLiteral("MNReportEmployeeBirthDate"), [window] {
        ShowModal<FormReportBirthDate>(window, [](FormReportBirthDate& form) {
            form.setWindowTitle(QStringLiteral("Employee Birthdate"));
            // Both the birthdate and the anniversary item open this same form; the title and
            // TypeReport set here, before exec, are all that differ between them.
            form.TypeReport = 0;
        });
    });
    main.RegisterWindowOpener(QStringLiteral("MNReportAnniversary"), [window] {
        ShowModal<FormReportBirthDate>(window, [](FormReportBirthDate& form) {
            form.setWindowTitle(QStringLiteral("Employee Anniversary"));
            form.TypeReport = 1;
        });
    });
    main.RegisterWindowOpener(QStringLiteral("MNReportRekapitulasi"),
                              [window] { ShowModal<FormReportEmployeeRekapitulasi>(window); });
    main.RegisterWindowOpener(QStringLiteral("MNReportStatistic"),
                              [window] { ShowModal<FormReportStatistic>(window); });
    main.RegisterWindowOpener(QStringLiteral("MNReportBreakTime"),
                              [window] { ShowModal<FormReportBreakTime>(window); });
    main.RegisterWindowOpener(QStringLiteral("MNReportEmployee"),
                              [window] { ShowModal<FormReportEmployee>(window); });
    main.RegisterWindowOpener(QStringLiteral("MNReportEmployeeDetail"),
                              [window] { ShowModal<FormReportEmployeeDetails>(window); });
    main.RegisterWindowOpener(QStringLiteral("MNReport2Excel"),
                              [window] { ShowModal<FormReportEmployeeToExcel>(window); });
    // Modeless inside the main window; chosen again while open, it comes forward.
    main.RegisterWindowOpener(QStringLiteral("MNReportAttendanceLog"), [window] {
        // The static pointer is shared by every call of this opener; QPointer turns null once the
        // window is destroyed, so a deleted window is built anew on the next choice, while a
        // living one is shown again.
        static QPointer<FormReportAttendanceLog> form;
        if (!form) {
            form = new FormReportAttendanceLog;
        }
        window->ShowChildWindow(form);
    });
}

} // namespace brevola
