#pragma once
// "Employee Birthdate" / "Employee Anniversary": the employees of one department or of all
// departments. The menu sets the caption and TypeReport after loading; the captions of the print
// buttons follow TypeReport each time the window is activated, and closing it sets TypeReport
// back to 0.
#include "ListingReportForm.h"

namespace brevola {

class FormReportBirthDate : public ListingReportForm {
    Q_OBJECT
public:
    explicit FormReportBirthDate(QWidget* parent = nullptr);
    ListGrid* GridDepartment() const { return Grid(); }

    // 0 = birth dates, 1 = anniversaries.
    qint16 TypeReport = 0;

    // The activation: the print buttons' captions by TypeReport.
    void Activate();
    void CmdPrintClick(int index) override;
    // Closing: TypeReport back to 0.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace brevola
