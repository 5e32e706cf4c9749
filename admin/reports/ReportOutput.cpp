#include "ReportOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace brevola {
namespace {

Qt::Alignment AlignmentOf(ReportAlign align) {
    switch (align) {
    case ReportAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ReportAlign::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case ReportAlign::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QPageLayout LayoutOf(const Report& report) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       report.Template().landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

// Streams the pages onto a paged device: each page is drawn and forgotten before the next.
void PaintAll(Report& report, QPagedPaintDevice& device, int fromPage, int toPage) {
    QPainter painter;
    if (!painter.begin(&device)) {
        throw ReportError(ReportErrors::OutputFailed,
                          QStringLiteral("The report cannot be drawn on its output."));
    }
    const double scale = device.logicalDpiX() / 72.0;
    bool first = true;
    report.ForEachPage([&](const ReportPage& page) {
        if (page.number < fromPage) {
            return true;
        }
        if (toPage > 0 && page.number > toPage) {
            return false;
        }
        if (!first && !device.newPage()) {
            return false;
        }
        first = false;
        painter.save();
        painter.scale(scale, scale);
        PaintReportPage(painter, page);
        painter.restore();
        return true;
    });
    painter.end();
}

} // namespace

void PaintReportPage(QPainter& painter, const ReportPage& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(0.5);
    painter.setPen(pen);
    // Sizes are page points: the caller's transform maps a point to device pixels, so the font is
    // sized as if a point were one device pixel.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 72.0;
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Line) {
            painter.drawLine(item.rect.topLeft(), QPointF(item.rect.right(), item.rect.top()));
            continue;
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(item.pointSize * 72.0 / dpi);
        font.setBold(item.bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        const QString text = metrics.elidedText(item.text, Qt::ElideRight, item.rect.width());
        painter.drawText(item.rect, static_cast<int>(AlignmentOf(item.align)) | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void ExportReportPdf(Report& report, const QString& path) {
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    {
        QPdfWriter writer(partial);
        writer.setPageLayout(LayoutOf(report));
        writer.setResolution(300);
        writer.setTitle(report.Template().title);
        writer.setCreator(QStringLiteral("BrevolaAdmin"));
        try {
            PaintAll(report, writer, 1, 0);
        } catch (...) {
            QFile::remove(partial);
            throw;
        }
    }
    QFileInfo written(partial);
    if (!written.exists() || written.size() == 0) {
        QFile::remove(partial);
        throw ReportError(ReportErrors::OutputFailed,
                          QStringLiteral("The file %1 cannot be written.").arg(path));
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw ReportError(ReportErrors::OutputFailed,
                          QStringLiteral("The file %1 cannot be written.").arg(path));
    }
}

void PrintReport(Report& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(LayoutOf(report));
    int from = 1;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = std::max(1, printer.fromPage());
        to = printer.toPage();
    }
    PaintAll(report, printer, from, to);
}

} // namespace brevola
