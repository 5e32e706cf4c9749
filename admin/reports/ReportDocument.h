#pragma once
// A report as the print preview sees it (PagedDocument): its pages drawn one at a time, printing
// and PDF export streamed page by page. A failure while printing or exporting is told as the
// report windows tell a report's failures ("Error Number : n - description"), for the preview to
// show while it stays open; a failure while drawing a page for the screen is kept for the caller,
// who shows it once the preview has closed.
#include "PagedDocument.h"
#include "ReportError.h"

#include <functional>
#include <memory>
#include <optional>

namespace brevola {

class Report;
class ReportPagePainter;

class ReportDocument final : public PagedDocument {
public:
    explicit ReportDocument(Report& report);
    ~ReportDocument() override;

    int PageCount() const override;
    QSizeF PageSize() const override;
    void PaintPage(QPainter& painter, int number) override;
    PageOutput Print(QPrinter& printer, PageProgress& progress) override;
    PageOutput ExportPdf(const QString& path, PageProgress& progress) override;
    QString OutputFailure() const override { return outputFailure_; }

    // The first failure met while drawing a page for the screen.
    const std::optional<ReportError>& DrawingFailure() const { return drawingFailure_; }

private:
    PageOutput Guarded(const std::function<bool()>& write);

    Report& report_;
    std::unique_ptr<ReportPagePainter> screen_;
    std::optional<ReportError> drawingFailure_;
    QString outputFailure_;
};

} // namespace brevola
