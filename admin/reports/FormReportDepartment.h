#pragma once
// "Department Report": one department or all of them, with their shift.
#include "ListingReportForm.h"

namespace brevola {

class FormReportDepartment : public ListingReportForm {
    Q_OBJECT
public:
    // Loading fills the grid and rewrites every department's EmployeeAmount.
    explicit FormReportDepartment(QWidget* parent = nullptr);
    ListGrid* GridDepartment() const { return Grid(); }
    void CmdPrintClick(int index) override;
};

} // namespace brevola
