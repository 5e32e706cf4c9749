/*
 * Runs the birth-date or anniversary listing for the department current in the grid or for all
 * departments, with TypeReport choosing between the two. Each time the window is shown, the
 * captions of the print buttons are set from TypeReport. Closing the window sets TypeReport back
 * to 0, so a later opening shows birth dates unless the caller sets it again.
 */
#include "FormReportBirthDate.h"

#include "Admin.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "ReportQueries.h"
#include "RunReport.h"
#include "WindowHelpers.h"

#include <QPushButton>

namespace brevola {

FormReportBirthDate::FormReportBirthDate(QWidget* parent)
    : ListingReportForm(parent, QStringLiteral("Employee Birth Date Report"),
                        QStringLiteral("List Of Departments"), QStringLiteral("GridDepartment"), 10500, 3600,
                        QStringLiteral("Print Employee Birth Date"),
                        QStringLiteral("Print All Employee Birth Date")) {
    CenterForm(this);
    LoadDepartmentReportGrid(*Grid());
}

void FormReportBirthDate::Activate() {
    if (TypeReport == 1) {
        CmdPrint(0)->setText(QStringLiteral("Print Departement Employee Anniversary"));
        CmdPrint(1)->setText(QStringLiteral("Print All Departement Employee Anniversary"));
    } else {
        CmdPrint(0)->setText(QStringLiteral("Print Employee Birth Date"));
        CmdPrint(1)->setText(QStringLiteral("Print All Employee Birth Date"));
    }
}

void FormReportBirthDate::showEvent(QShowEvent* event) {
    ListingReportForm::showEvent(event);
    Activate();
}

void FormReportBirthDate::done(int result) {
    TypeReport = 0;
    ListingReportForm::done(result);
}

void FormReportBirthDate::CmdPrintClick(int index) {
    if (!ListingPrintAllowed(*Grid())) {
        return;
    }
    // TypeReport is read when the button is clicked, so a value set after loading applies. All
    // anniversaries use the template AllAnniversary and one department's use Anniversary. Both
    // birth-date cases share EmployeeBirthDate and differ only in their query.
    const bool anniversary = TypeReport == 1;
    if (index == 1) {
        RunReport(anniversary ? QStringLiteral("AllAnniversary") : QStringLiteral("EmployeeBirthDate"),
                  ReportQueries::AllEmployeesWithDepartment);
        return;
    }
    const auto department = AdminObject().Departments().Item(Grid()->Row());
    if (department) {
        RunReport(anniversary ? QStringLiteral("Anniversary") : QStringLiteral("EmployeeBirthDate"),
                  ReportQueries::DepartmentEmployeesWithDepartment, {department->DepartmentCode()});
    }
}

} // namespace brevola
