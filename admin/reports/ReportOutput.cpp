#include "ReportOutput.h"

#include "ReportCache.h"
#include "ReportLayout.h"
#include "WriteFailure.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QSaveFile>
#include <cmath>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <vector>

namespace brevola {

class ReportPagePainter::Impl {
public:
    explicit Impl(bool glyphRuns) : glyphRuns_(glyphRuns) {}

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
            // The layout gave every text the room it measured: it is drawn whole, never cut.
            const Run* run = RunOf(face, item.text);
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
    // Texts laid out as glyphs, remembered up to this many.
    static constexpr std::size_t RunsKept = 20000;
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
        if (const auto* found = runs_.Find(key)) {
            return &found->second;
        }
        const QRawFont& raw = faces_[static_cast<std::size_t>(face)].raw;
        Run run;
        run.text = text;
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        // Kerned, as the layout measured the text (QFontMetricsF): unkerned glyphs come out wider
        // than the room the text was given, and would be cut.
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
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
        return &runs_.Put(key, std::move(run)).second;
    }

    bool glyphRuns_;
    int textFace_ = -1;
    std::vector<Face> faces_;
    reportlayout::TextCache<Run> runs_{RunsKept};
};

ReportPagePainter::ReportPagePainter(bool glyphRuns) : impl_(std::make_unique<Impl>(glyphRuns)) {}
ReportPagePainter::~ReportPagePainter() = default;

void ReportPagePainter::Paint(QPainter& painter, const ReportPage& page) {
    impl_->Paint(painter, page);
}

namespace {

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

// Draws the pages fromPage..toPage (0: the last) one at a time, starting at fromPage without
// drawing the pages before it. False when the progress stopped it or the device failed (`failed`
// says so).
bool PaintAll(Report& report, QPagedPaintDevice& device, int fromPage, int toPage, bool glyphRuns,
              PageProgress* progress, const std::function<bool()>& failed = {}) {
    KeepBuffersForPageOutput();
    QPainter painter;
    if (!painter.begin(&device)) {
        throw ReportError(ReportErrors::OutputFailed,
                          QStringLiteral("The report cannot be drawn on its output."));
    }
    const double scale = device.logicalDpiX() / 72.0;
    const int last = toPage > 0 ? std::min(toPage, report.PageCount()) : report.PageCount();
    const int total = std::max(0, last - fromPage + 1);
    ReportPagePainter pagePainter(glyphRuns);
    int done = 0;
    bool complete = true;
    if (total > 0) {
        report.ForEachPage(
            [&](const ReportPage& page) {
                if (page.number > last) {
                    return false;
                }
                if (done > 0 && !device.newPage()) {
                    complete = false;
                    return false;
                }
                painter.save();
                painter.scale(scale, scale);
                pagePainter.Paint(painter, page);
                painter.restore();
                ++done;
                if ((failed && failed()) || (progress && !progress->PageDone(done, total))) {
                    complete = false;
                    return false;
                }
                return true;
            },
            fromPage,
            [&] {
                complete = !progress || progress->Passing();
                return complete;
            });
    }
    painter.end();
    return complete;
}

// The PDF on its way to its file: gathered into large writes, and the reason of the first failed
// write kept (the file forgets it at its next call).
class PdfFileStream final : public QIODevice {
public:
    explicit PdfFileStream(QSaveFile& file) : file_(file) { QIODevice::open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    // Writes what is gathered; false after a failure.
    bool Flush() {
        // A short write says nothing of why; the write of the rest then fails with the reason.
        for (qsizetype at = 0; failure_.isEmpty() && at < pending_.size();) {
            errno = 0; // so that a failure's errno is its own
            const qint64 written = file_.write(pending_.constData() + at, pending_.size() - at);
            if (written <= 0) {
                const int error = errno;
                failure_ = WriteFailureReason(error, file_.errorString());
            }
            at += written;
        }
        pending_.resize(0);
        return failure_.isEmpty();
    }
    const QString& Failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (!failure_.isEmpty()) {
            return -1;
        }
        pending_.append(data, size);
        if (pending_.size() >= Chunk && !Flush()) {
            return -1;
        }
        return size;
    }

private:
    static constexpr qsizetype Chunk = 64 * 1024;
    QSaveFile& file_;
    QByteArray pending_;
    QString failure_;
};

ReportError CannotWrite(const QString& path, const QString& reason) {
    return ReportError(ReportErrors::OutputFailed, CannotWriteText(path, 0, reason));
}

// Writes the pages fromPage..toPage (0: the last) into a PDF file beside `path`, put in its place
// when complete: a cancelled, failed or killed output leaves neither a partial file nor a changed
// old one.
bool WritePdf(Report& report, const QString& path, int fromPage, int toPage, PageProgress* progress) {
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        throw CannotWrite(path, WriteFailureReason(error, file.errorString()));
    }
    PdfFileStream stream(file);
    bool complete = false;
    {
        QPdfWriter writer(&stream);
        writer.setPageLayout(ReportPageLayout(report));
        writer.setResolution(300);
        writer.setTitle(report.Template().title);
        writer.setCreator(QStringLiteral("BrevolaAdmin"));
        // A full disk is found at the page it happens on, not after writing every other page.
        complete = PaintAll(report, writer, fromPage, toPage, true, progress,
                            [&stream] { return !stream.Failure().isEmpty(); });
    }
    if (!stream.Flush()) {
        file.cancelWriting();
        throw CannotWrite(path, stream.Failure());
    }
    if (!complete) {
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        throw CannotWrite(path, WriteFailureReason(error, file.errorString()));
    }
    return true;
}

} // namespace

bool ExportReportPdf(Report& report, const QString& path, PageProgress* progress) {
    return WritePdf(report, path, 1, 0, progress);
}

bool PrintReport(Report& report, QPrinter& printer, PageProgress* progress) {
    int from = 1;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = std::max(1, printer.fromPage());
        to = printer.toPage();
    }
    // A print to a file is a PDF file: written as the export writes one, so that a cancelled or
    // failed print leaves no partial file under the chosen name (the printer's own engine writes
    // straight into it).
    if (!printer.outputFileName().isEmpty()) {
        return WritePdf(report, printer.outputFileName(), from, to, progress);
    }
    printer.setFullPage(true);
    printer.setPageLayout(ReportPageLayout(report));
    if (PaintAll(report, printer, from, to, false, progress)) {
        return true;
    }
    printer.abort();
    return false;
}

QPageLayout ReportPageLayout(const Report& report) {
    return reportlayout::PageLayout(report.Template().landscape);
}

} // namespace brevola
