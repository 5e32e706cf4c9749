#pragma once
// Drawing report pages: onto a painter (preview, printer) and into a PDF file, one page at a time.
#include "PagedDocument.h"
#include "Report.h"

#include <QPageLayout>
#include <memory>

class QPainter;
class QPrinter;

namespace brevola {

// Draws report pages on a painter whose unit is the page point. Keeps the fonts and the shaped
// glyphs of the texts met so far: a report repeats the same texts (dates, times, names) on every
// page, and shaping them again is the costliest part of drawing.
class ReportPagePainter {
public:
    // Glyph runs carry no text for a printer's or a test's own engine to read back; they are for
    // PDF files only, texts elsewhere.
    explicit ReportPagePainter(bool glyphRuns = false);
    ~ReportPagePainter();
    ReportPagePainter(const ReportPagePainter&) = delete;
    ReportPagePainter& operator=(const ReportPagePainter&) = delete;

    void Paint(QPainter& painter, const ReportPage& page);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The report's paper: A4, upright or landscape as its template says, no margins.
QPageLayout ReportPageLayout(const Report& report);

// Writes every page into a PDF file, telling `progress` after each page. False when the progress
// stopped it; a stopped or failed export leaves no file (and an older file unchanged).
// ReportError OutputFailed when the file cannot be written, naming the file and the reason.
bool ExportReportPdf(Report& report, const QString& path, PageProgress* progress = nullptr);

// Prints every page (or the printer's page range) on a printer that is already set up, telling
// `progress` after each page; a range begins at its first page, the pages before it passed over
// (`progress` is asked meanwhile). False when the progress stopped it (the print job is aborted).
// A printer that prints to a file gets the file as ExportReportPdf writes one, with its failures.
bool PrintReport(Report& report, QPrinter& printer, PageProgress* progress = nullptr);

} // namespace brevola
