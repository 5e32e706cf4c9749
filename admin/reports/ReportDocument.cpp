/*
 * Presents a Report to the print preview as a paged document. Page count and size come from the
 * report and its page layout, and screen drawing goes through one ReportPagePainter. Printing and
 * PDF export share Guarded, which turns a thrown ReportError or DatabaseError into a Failed result
 * with text for OutputFailure. Drawing failures are not rethrown: only the first is kept, for
 * DrawingFailure.
 */
#include "ReportDocument.h"

#include "Report.h"
#include "ReportOutput.h"
#include "RunReport.h"
#include "WaitCursor.h"

#include <QPageLayout>
#include <QPainter>

namespace brevola {

ReportDocument::ReportDocument(Report& report)
    : report_(report), screen_(std::make_unique<ReportPagePainter>()) {}

ReportDocument::~ReportDocument() = default;

int ReportDocument::PageCount() const {
    return report_.PageCount();
}

QSizeF ReportDocument::PageSize() const {
    return ReportPageLayout(report_).fullRect(QPageLayout::Point).size();
}

void ReportDocument::PaintPage(QPainter& painter, int number) {
    // A failing page draws nothing and leaves no error for the preview, so later pages still
    // paint; the first failure stays in drawingFailure_ and later ones are dropped.
    try {
        // A page far from the last one drawn walks the rows up to it.
        WaitCursor busy;
        screen_->Paint(painter, report_.Page(number));
    } catch (const ReportError& error) {
        if (!drawingFailure_) {
            drawingFailure_ = error;
        }
    } catch (const DatabaseError& error) {
        if (!drawingFailure_) {
            // A database failure is kept as a ReportError with its number and text, so
            // DrawingFailure has one type.
            drawingFailure_ = ReportError(error.Number(), error.Text());
        }
    }
}

PageOutput ReportDocument::Print(QPrinter& printer, PageProgress& progress) {
    return Guarded([&] { return PrintReport(report_, printer, &progress); });
}

PageOutput ReportDocument::ExportPdf(const QString& path, PageProgress& progress) {
    return Guarded([&] { return ExportReportPdf(report_, path, &progress); });
}

PageOutput ReportDocument::Guarded(const std::function<bool()>& write) {
    // Cleared first, so a text left by an earlier failed run never shows beside a later success or
    // cancel.
    outputFailure_.clear();
    try {
        // The writer's false means the user stopped it part way: Cancelled, with no failure text.
        return write() ? PageOutput::Done : PageOutput::Cancelled;
    } catch (const ReportError& error) {
        outputFailure_ = ReportFailureText(error.Number(), error.Description());
    } catch (const DatabaseError& error) {
        outputFailure_ = ReportFailureText(error.Number(), error.Text());
    }
    return PageOutput::Failed;
}

} // namespace brevola
