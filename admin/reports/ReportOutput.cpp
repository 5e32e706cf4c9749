#include "ReportOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <cmath>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <vector>

namespace brevola {
namespace {

// Draws pages; keeps the fonts and the laid-out glyphs of the texts met so far, since a report
// repeats the same texts (dates, times, names) on every page and shaping them again is the
// costliest part of drawing.
class ReportPagePainter {
public:
    // Glyph runs carry no text for a printer's or a preview's own engine to read back; they are
    // used for PDF files only, texts elsewhere.
    explicit ReportPagePainter(bool glyphRuns = false) : glyphRuns_(glyphRuns) {}

    void Paint(QPainter& painter, const ReportPage& page) {
        painter.save();
        textFace_ = -1;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        QPen pen(Qt::black);
        pen.setWidthF(0.5);
        painter.setPen(pen);
        // The texts of one line in one font go out as one glyph run: far fewer text objects.
        int lineFace = -1;
        double lineBaseline = 0;
        QList<quint32> lineGlyphs;
        QList<QPointF> linePositions;
        auto flush = [&] {
            if (lineFace >= 0 && !lineGlyphs.isEmpty()) {
                QGlyphRun run;
                run.setRawFont(faces_[static_cast<std::size_t>(lineFace)].raw);
                run.setGlyphIndexes(lineGlyphs);
                run.setPositions(linePositions);
                painter.drawGlyphRun(QPointF(0, lineBaseline), run);
            }
            lineFace = -1;
            lineGlyphs.clear();
            linePositions.clear();
        };
        for (const PageItem& item : page.items) {
            if (item.kind == PageItem::Kind::Line) {
                painter.drawLine(item.rect.topLeft(), QPointF(item.rect.right(), item.rect.top()));
                continue;
            }
            if (item.text.isEmpty()) {
                continue;
            }
            const int face = FaceOf(item.pointSize, item.bold);
            const Run* run = RunOf(face, item.text);
            if (run->width > item.rect.width()) {
                run = RunOf(face, faces_[static_cast<std::size_t>(face)].metrics.elidedText(
                                      item.text, Qt::ElideRight, item.rect.width()));
            }
            double x = item.rect.left();
            if (item.align == ReportAlign::Right) {
                x = item.rect.right() - run->width;
            } else if (item.align == ReportAlign::Center) {
                x = item.rect.left() + (item.rect.width() - run->width) / 2;
            }
            const Face& f = faces_[static_cast<std::size_t>(face)];
            const double baseline =
                item.rect.top() + (item.rect.height() + f.raw.ascent() - f.raw.descent()) / 2;
            if (!glyphRuns_) {
                if (textFace_ != face) {
                    painter.setFont(f.font);
                    textFace_ = face;
                }
                painter.drawText(QPointF(x, baseline), run->text);
                continue;
            }
            if (face != lineFace || baseline != lineBaseline) {
                flush();
                lineFace = face;
                lineBaseline = baseline;
            }
            lineGlyphs += run->glyphs.glyphIndexes();
            for (const QPointF& position : run->glyphs.positions()) {
                linePositions.push_back(QPointF(position.x() + x, 0));
            }
        }
        flush();
        painter.restore();
    }

private:
    struct Face {
        int pixelSize;
        bool bold;
        QFont font;
        QRawFont raw;
        QFontMetricsF metrics;
    };
    struct Run {
        QString text;
        QGlyphRun glyphs;
        double width = 0;
    };

    // Sizes are page points and the painter draws in points, so a point is one pixel here.
    int FaceOf(double pointSize, bool bold) {
        const int pixels = std::max(1, static_cast<int>(std::lround(pointSize)));
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            if (faces_[i].pixelSize == pixels && faces_[i].bold == bold) {
                return static_cast<int>(i);
            }
        }
        const QFont font = ReportFont(pixels, bold);
        faces_.push_back({pixels, bold, font, QRawFont::fromFont(font), QFontMetricsF(font)});
        return static_cast<int>(faces_.size()) - 1;
    }

    const Run* RunOf(int face, const QString& text) {
        const QString key = QString::number(face) + QLatin1Char('|') + text;
        const auto found = runs_.constFind(key);
        if (found != runs_.cend()) {
            return &*found;
        }
        if (runs_.size() > 20000) {
            runs_.clear();
        }
        const QRawFont& raw = faces_[static_cast<std::size_t>(face)].raw;
        Run run;
        run.text = text;
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        positions.reserve(advances.size());
        QPointF at(0, 0);
        for (const QPointF& advance : advances) {
            positions.push_back(at);
            at += advance;
        }
        run.glyphs.setRawFont(raw);
        run.glyphs.setGlyphIndexes(glyphs);
        run.glyphs.setPositions(positions);
        run.width = at.x();
        return &*runs_.insert(key, run);
    }

    bool glyphRuns_;
    int textFace_ = -1;
    std::vector<Face> faces_;
    QHash<QString, Run> runs_;
};

QPageLayout LayoutOf(const Report& report) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       report.Template().landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

// Streams the pages onto a paged device: each page is drawn and forgotten before the next.
// The PDF engine takes two fresh 10 MB buffers for every page it compresses. With the C
// library's default limits they come from and go back to the system page by page, which costs
// more than drawing the page; keeping up to 64 MB of freed memory lets the buffers be reused.
void KeepBuffersForPageOutput() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
}

void PaintAll(Report& report, QPagedPaintDevice& device, int fromPage, int toPage, bool glyphRuns) {
    KeepBuffersForPageOutput();
    QPainter painter;
    if (!painter.begin(&device)) {
        throw ReportError(ReportErrors::OutputFailed,
                          QStringLiteral("The report cannot be drawn on its output."));
    }
    const double scale = device.logicalDpiX() / 72.0;
    ReportPagePainter pagePainter(glyphRuns);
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
        pagePainter.Paint(painter, page);
        painter.restore();
        return true;
    });
    painter.end();
}

} // namespace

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
            PaintAll(report, writer, 1, 0, true);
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
    PaintAll(report, printer, from, to, false);
}

} // namespace brevola
