#include "ReportWindows.h"

#include "FormReportBirthDate.h"
#include "FormReportDepartment.h"
#include "FormReportEmployeeLog.h"
#include "FormReportHoliday.h"
#include "FormReportShift.h"
#include "ZelkoMain.h"

#include <QString>
#include <functional>

namespace brevola {
namespace {

// Loads a window, lets the menu set what it sets between loading and showing, shows it modally.
template <typename Form> void ShowModal(ZelkoMain* main, const std::function<void(Form&)>& prepare = {}) {
    Form form(main);
    if (prepare) {
        prepare(form);
    }
    form.exec();
}

} // namespace

void RegisterReportWindows(ZelkoMain& main) {
    ZelkoMain* window = &main;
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
            form.TypeReport = 0;
        });
    });
    main.RegisterWindowOpener(QStringLiteral("MNReportAnniversary"), [window] {
        ShowModal<FormReportBirthDate>(window, [](FormReportBirthDate& form) {
            form.setWindowTitle(QStringLiteral("Employee Anniversary"));
            form.TypeReport = 1;
        });
    });
}

} // namespace brevola
