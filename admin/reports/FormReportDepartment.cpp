/*
 * Runs the department report for the department current in the grid, or for all departments, once
 * ListingPrintAllowed accepts the grid.
 */
#include "FormReportDepartment.h"

#include "Admin.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "ReportQueries.h"
#include "RunReport.h"
#include "WindowHelpers.h"

namespace brevola {

FormReportDepartment::FormReportDepartment(QWidget* parent)
    : ListingReportForm(parent, QStringLiteral("Department Report"), QStringLiteral("List Of Departments"),
                        QStringLiteral("GridDepartment"), 10500, 3600, QStringLiteral("Print Department"),
                        QStringLiteral("Print All Department")) {
    CenterForm(this);
    LoadDepartmentReportGrid(*Grid());
}

void FormReportDepartment::CmdPrintClick(int index) {
    if (!ListingPrintAllowed(*Grid())) {
        return;
    }
    if (index == 1) {
        RunReport(QStringLiteral("AllDepartment"), ReportQueries::AllDepartments);
        return;
    }
    // The grid's current row picks the department; when Item gives nothing for that row, nothing
    // is printed and no message is shown.
    const auto department = AdminObject().Departments().Item(Grid()->Row());
    if (department) {
        RunReport(QStringLiteral("EachDepartment"), ReportQueries::EachDepartment,
                  {department->DepartmentCode()});
    }
}

} // namespace brevola
