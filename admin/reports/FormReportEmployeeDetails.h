#pragma once
// "Employee Detail Report": the attendance days of the chosen employee, department or everyone
// over the period, narrowed by the condition list, shown through the report renderer with the
// template "EmployeeDetail" (or "EmployeeDetail_Condition" when a time condition found days).
#include "AttendanceReportWindow.h"

namespace brevola {

class FormReportEmployeeDetails : public AttendanceReportWindow {
    Q_OBJECT
public:
    explicit FormReportEmployeeDetails(QWidget* parent = nullptr);

protected:
    void Print(int index) override;
};

} // namespace brevola
