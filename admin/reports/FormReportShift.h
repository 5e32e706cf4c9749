#pragma once
// "Shift Report": one shift or all of them.
#include "ListingReportForm.h"

namespace brevola {

class FormReportShift : public ListingReportForm {
    Q_OBJECT
public:
    explicit FormReportShift(QWidget* parent = nullptr);
    ListGrid* GridShift() const { return Grid(); }
    void CmdPrintClick(int index) override;
};

} // namespace brevola
