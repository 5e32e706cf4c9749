/*
 * Builds the shift listing dialog on the shared listing form. It fills the grid from the shifts in
 * memory, then prints either the shift on the current row or all shifts.
 */
#include "FormReportShift.h"

#include "Admin.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "ReportQueries.h"
#include "RunReport.h"
#include "WindowHelpers.h"

namespace brevola {

FormReportShift::FormReportShift(QWidget* parent)
    : ListingReportForm(parent, QStringLiteral("Shift Report"), QStringLiteral("List Of Shifts"),
                        QStringLiteral("GridShift"), 7500, 3600, QStringLiteral("Print Shift"),
                        QStringLiteral("Print All Shift")) {
    CenterForm(this);
    LoadShiftReportGrid(*Grid());
}

void FormReportShift::CmdPrintClick(int index) {
    // This check comes first, so "Print All Shift" also needs an item row to be current.
    if (!ListingPrintAllowed(*Grid())) {
        return;
    }
    if (index == 1) {
        RunReport(QStringLiteral("AllShift"), ReportQueries::AllShifts);
        return;
    }
    // ListingPrintAllowed has already excluded row 0, so the grid row is used directly as the
    // shifts' 1-based position; a null result prints nothing.
    const auto shift = AdminObject().Shifts().Item(Grid()->Row());
    if (shift) {
        RunReport(QStringLiteral("EachShift"), ReportQueries::EachShift, {shift->ShiftCode()});
    }
}

} // namespace brevola
