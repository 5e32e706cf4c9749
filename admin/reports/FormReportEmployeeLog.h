#pragma once
// "Employee Log Report": the clock records of a period, of the grid's current employee or of
// every employee of the chosen department (all departments: everyone), through the template
// "EmployeeDetail_Log". The status filter and the hidden rows play no part in printing all.
#include "ReportWindowFrame.h"

namespace brevola {

class FormReportEmployeeLog : public ReportWindowFrame {
    Q_OBJECT
public:
    explicit FormReportEmployeeLog(QWidget* parent = nullptr);

protected:
    void Print(int index) override;
};

} // namespace brevola
