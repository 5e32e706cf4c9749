#pragma once
// A document of pages, as the print preview sees it: it asks for the page count and size, paints
// the pages it shows one at a time, and hands printing and PDF export to the document, which
// writes its pages one at a time. The widget-free report code implements it; the preview window
// (widgets) only reads it.
#include <QSizeF>
#include <QString>

class QPainter;
class QPrinter;

namespace brevola {

// Told after each page a print or an export has written.
class PageProgress {
public:
    virtual ~PageProgress() = default;
    // `done` of `total` pages written; false stops the output (the user cancelled).
    virtual bool PageDone(int done, int total) = 0;
    // Asked now and then before the first page is written, while the pages before it are passed
    // over (a print of pages far into the document); false stops the output there.
    virtual bool Passing() { return true; }
};

// Goes on to the end.
class NoPageProgress final : public PageProgress {
public:
    bool PageDone(int, int) override { return true; }
};

enum class PageOutput {
    Done,
    Cancelled,
    Failed, // OutputFailure() says why
};

class PagedDocument {
public:
    virtual ~PagedDocument() = default;

    virtual int PageCount() const = 0;
    // The size of every page, in points (1/72 inch).
    virtual QSizeF PageSize() const = 0;
    // Draws page `number` (1-based) on a painter whose unit is the point, its origin the page's
    // top left corner, on a white page.
    virtual void PaintPage(QPainter& painter, int number) = 0;
    // Prints every page, or the printer's page range, on a printer the user has set up.
    virtual PageOutput Print(QPrinter& printer, PageProgress& progress) = 0;
    // Writes every page into a PDF file; a cancelled or failed export leaves no file behind.
    virtual PageOutput ExportPdf(const QString& path, PageProgress& progress) = 0;
    // Why the last print or export failed, as the user is to read it.
    virtual QString OutputFailure() const = 0;
};

} // namespace brevola
