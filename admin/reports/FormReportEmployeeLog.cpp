/*
 * Prints the clock-record log for the period through the template EmployeeDetail_Log. One button
 * takes the grid's current employee, and the other takes the department chosen in the window,
 * where position 0 stands for all departments. The period's text ends become dates for the query
 * and also form the Period caption.
 */
#include "FormReportEmployeeLog.h"

#include "Admin.h"
#include "Helpers.h"
#include "ProgramState.h"
#include "ReportQueries.h"
#include "RunReport.h"

namespace brevola {
namespace {

ReportWindowLayout LogLayout() {
    ReportWindowLayout layout;
    layout.name = QStringLiteral("FormReportEmployeeLog");
    layout.caption = QStringLiteral("Employee Log Report");
    layout.heading = QStringLiteral("List Of Employees Log");
    layout.employeePanel = true;
    layout.periodBoxes = true;
    layout.printOne = QStringLiteral("Print Employee Log");
    layout.printAll = QStringLiteral("Print All Employee Log");
    return layout;
}

} // namespace

FormReportEmployeeLog::FormReportEmployeeLog(QWidget* parent) : ReportWindowFrame(LogLayout(), parent) {
    Load();
}

void FormReportEmployeeLog::Print(int index) {
    // Both buttons need an employee row current, although printing all does not use it.
    if (!HasEmployeeRows() || !CurrentRowIsEmployee()) {
        return;
    }
    // Both ends belong to the period; a first day after the last selects nothing.
    const QDate begin = FromDateText(BeginPeriod());
    const QDate end = FromDateText(EndPeriod());
    // The caption keeps the period as it was typed, while the queries get the parsed dates.
    const ReportCaptions captions{
        {QStringLiteral("Period"), BeginPeriod() + QStringLiteral(" to ") + EndPeriod()}};
    const QString name = QStringLiteral("EmployeeDetail_Log");
    // Index 0 is the single-employee button; any other index prints one department or everyone.
    if (index == 0) {
        RunReport(name, ReportQueries::EmployeeLogOfEmployee,
                  {CurrentEmployeeCode(), DateValue(begin), DateValue(end)}, captions);
        return;
    }
    const int department = DepartmentPosition();
    if (department == 0) {
        RunReport(name, ReportQueries::EmployeeLogOfAll, {DateValue(begin), DateValue(end)}, captions);
        return;
    }
    // A department position that Item cannot resolve prints nothing.
    const auto chosen = AdminObject().Departments().Item(department);
    if (chosen) {
        RunReport(name, ReportQueries::EmployeeLogOfDepartment,
                  {chosen->DepartmentCode(), DateValue(begin), DateValue(end)}, captions);
    }
}

} // namespace brevola
