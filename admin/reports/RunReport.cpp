/*
 * Runs a report and records what it was asked to show. ShowReport stores the request in one shared
 * state, loads the template and runs the statement under a wait cursor, shows the print preview,
 * and then rethrows any drawing failure the document kept. RunReport and RunGuarded catch
 * ReportError and DatabaseError, show them through ShowReportFailure and return false.
 */
#include "RunReport.h"

#include "Dialogs.h"
#include "Prompt.h"
#include "Report.h"
#include "ReportDocument.h"
#include "ReportTemplate.h"
#include "WaitCursor.h"
#include "WindowHelpers.h"

namespace brevola {
namespace {

// A function-local static, made on the first call and shared by every run; ReportControl hands it
// out read-only.
ReportControlState& Control() {
    static ReportControlState state;
    return state;
}

} // namespace

const ReportControlState& ReportControl() {
    return Control();
}

void ShowReport(const QString& templateName, const QString& sql, const Params& values,
                const ReportCaptions& captions) {
    // The settings are stored before anything runs, so they still describe a report that fails;
    // Runs counts failed asks too.
    ReportControlState& control = Control();
    control.TemplateName = templateName;
    control.ReportFileName = ReportTemplate::FilePath(templateName);
    control.SQLQuery = sql;
    control.Values = values;
    control.Captions = captions;
    ++control.Runs;

    WaitCursor busy; // while the statement runs and the pages are counted
    Report report(MainConnection(), ReportTemplate::Load(templateName), sql, values, captions);
    busy.Restore();
    ReportDocument document(report);
    DialogService().PrintPreview(report.Template().title, document);
    // A failure while drawing the pages surfaces only after the preview has closed.
    if (document.DrawingFailure()) {
        throw *document.DrawingFailure();
    }
}

bool RunReport(const QString& templateName, const QString& sql, const Params& values,
               const ReportCaptions& captions) {
    try {
        ShowReport(templateName, sql, values, captions);
        return true;
    } catch (const ReportError& error) {
        ShowReportFailure(error.Number(), error.Description());
    } catch (const DatabaseError& error) {
        ShowReportFailure(error.Number(), error.Text());
    }
    return false;
}

QString ReportFailureText(int number, const QString& description) {
    // DataNotFound gives only "Data was not found"; number 5 with "x" gives "Error Number : 5 -
    // x".
    if (number == ReportErrors::DataNotFound) {
        return QStringLiteral("Data was not found");
    }
    return QStringLiteral("Error Number : ") + QString::number(number) + QStringLiteral(" - ") + description;
}

void ShowReportFailure(int number, const QString& description) {
    ShowMessage(ReportFailureText(number, description), PromptIcon::Information, MessageTitle);
}

ReportCaptions PeriodCaption(const QString& begin, const QString& end) {
    // " 01-03 " and "31-03" give {"Period": "01-03  s/d  31-03"}.
    return {{QStringLiteral("Period"), begin.trimmed() + QStringLiteral("  s/d  ") + end.trimmed()}};
}

bool RunGuarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const DatabaseError& error) {
        ShowReportFailure(error.Number(), error.Text());
    } catch (const ReportError& error) {
        ShowReportFailure(error.Number(), error.Description());
    }
    return false;
}

} // namespace brevola
