#pragma once
// Drawing report pages: onto a painter (preview, printer) and into a PDF file, one page at a time.
#include "Report.h"

class QPagedPaintDevice;
class QPrinter;

namespace brevola {

// Writes every page into a PDF file. ReportError OutputFailed when the file cannot be written.
void ExportReportPdf(Report& report, const QString& path);

// Prints every page (or the printer's page range) on a printer that is already set up.
void PrintReport(Report& report, QPrinter& printer);

} // namespace brevola
