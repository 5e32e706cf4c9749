#pragma once
// Running a report: the one way the administration program prints.
//
//   // In a report window's print handler (the statement binds its "?" values in order):
//   RunReport(QStringLiteral("EachShift"), ReportQueries::EachShift, {shift->ShiftCode()});
//   RunReport(QStringLiteral("EmployeeDetail_Log"), ReportQueries::EmployeeLogOfAll, {begin, end},
//             {{QStringLiteral("Period"), periodText}});   // captions the template shows as {Period}
//
// RunReport loads "<name>.Rpt" from the program's folder (format: ReportTemplate.h), runs the
// statement on the program's open connection and shows the pages in the print preview, from which
// the user prints or saves a PDF file. A failure is shown as an information message titled
// "Zelko Time Attendace": "Data was not found" when the statement returns no row, otherwise
// "Error Number : " n " - " description; the window stays usable and the database is unchanged.
//
// A handler with an error path of its own calls ShowReport (throws ReportError) and shows the
// failure with ShowReportFailure. Windows that compute into work tables first may ask their
// "Please press ''OK'' to see the report" question before calling either.
#include "Database.h"
#include "ReportError.h"

#include <QHash>
#include <QString>
#include <functional>

namespace brevola {

using ReportCaptions = QHash<QString, QString>;

// What the last report was asked to show (the report control's settings), for the windows' tests
// and for whoever reads them after a failure.
struct ReportControlState {
    QString ReportFileName; // the template file: the program's folder, the name and ".Rpt"
    QString TemplateName;
    QString SQLQuery;
    Params Values;
    ReportCaptions Captions;
    int Runs = 0; // reports asked for so far
};
const ReportControlState& ReportControl();

// Shows the report; false after a failure, which has been shown.
bool RunReport(const QString& templateName, const QString& sql, const Params& values = {},
               const ReportCaptions& captions = {});
// Shows the report; throws ReportError.
void ShowReport(const QString& templateName, const QString& sql, const Params& values = {},
                const ReportCaptions& captions = {});

// "Data was not found" for a report without rows, else "Error Number : n - description".
QString ReportFailureText(int number, const QString& description);
void ShowReportFailure(int number, const QString& description);

// The question of the windows that compute before they show a report.
inline const QString SeeTheReport = QStringLiteral("Please press ''OK'' to see the report");
// The period as a report's header shows it ({Period}): "begin  s/d  end".
ReportCaptions PeriodCaption(const QString& begin, const QString& end);

// A print handler's work: a ReportError or DatabaseError it throws is shown as the report's own
// failures are (ShowReportFailure), and the window stays usable. False after a failure.
bool RunGuarded(const std::function<void()>& work);

} // namespace brevola
