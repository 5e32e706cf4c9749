/*
 * Prints the employee detail report: the request built from the window's choices becomes an
 * attendance statement, which is shown through the report renderer with the period as its caption.
 */
#include "FormReportEmployeeDetails.h"

#include "Database.h"
#include "Prompt.h"
#include "RunReport.h"
#include "WaitCursor.h"
#include "WindowHelpers.h"

namespace brevola {

FormReportEmployeeDetails::FormReportEmployeeDetails(QWidget* parent)
    : AttendanceReportWindow(
          {QStringLiteral("FormReportEmployeeDetails"), QStringLiteral("Employee Detail Report"),
           QStringLiteral("List Of Employees Detail"), true, true, ReportWindowLayout::Lists::Condition,
           QStringLiteral("Print Employee Detail"), QStringLiteral("Print All Employee Detail")},
          AttendanceVariant::Detail, parent) {
    Load();
}

void FormReportEmployeeDetails::Print(int index) {
    if (!CanPrint()) {
        return;
    }
    RunGuarded([&] {
        WaitCursor busy;
        const AttendanceStatement statement = PrepareAttendanceQuery(MainConnection(), Request(index));
        // The busy cursor is dropped before the prompt, so it does not stay on while the message
        // waits for the user; errors thrown inside the body go to RunGuarded.
        busy.Restore();
        ShowMessage(SeeTheReport, PromptIcon::Information, MessageTitle);
        ShowReport(statement.templateName, statement.sql, statement.params,
                   PeriodCaption(BeginPeriod(), EndPeriod()));
    });
}

} // namespace brevola
