/*
 * A dialog service for tests. Each call is recorded as a DialogCall and answered from queues: the
 * file dialogs share one queue and the printer setup has its own. PrintPreview paints every page
 * of the document through a RecordingPrinter whose engine keeps, page by page, each text with its
 * position and counts of pictures and shapes instead of pixels. It then exports the document to a
 * numbered PDF in pdfFolder_ and stores both in previews. The constructor installs the object as
 * the dialog service and the destructor removes it.
 */
#include "ScriptedDialogs.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <limits>

namespace brevola::test {
namespace {

// A paint and print engine that keeps what is drawn, page by page, instead of drawing it.
class RecordingEngine final : public QPaintEngine, public QPrintEngine {
public:
    // Layout and resolution decide the metrics until the printer sets them through setProperty.
    RecordingEngine(const QPageLayout& layout, int resolution)
        : QPaintEngine(QPaintEngine::AllFeatures), layout_(layout), resolution_(resolution) {}

    std::vector<PreviewPage> pages;

    // A page is added only when there is none, so a second begin continues on the last page
    // instead of opening a blank one.
    bool begin(QPaintDevice*) override {
        if (pages.empty()) {
            pages.emplace_back();
        }
        state_ = QPrinter::Active;
        return true;
    }
    bool end() override {
        state_ = QPrinter::Idle;
        return true;
    }
    // Only the transform is tracked; text positions are mapped through it.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) {
            transform_ = state.transform();
        }
    }
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // Stored in device pixels: at a resolution of 1200 with PrintPreview's scale of 1200/72,
        // text drawn at (72, 72) points is kept at (1200, 1200).
        pages.back().texts.push_back({transform_.map(p), item.text()});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++pages.back().pictures; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        ++pages.back().pictures;
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { ++pages.back().pictures; }
    void drawPath(const QPainterPath&) override { ++pages.back().shapes; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++pages.back().shapes; }
    // Counts every line of the batch, so a call with count 3 adds 3.
    void drawLines(const QLineF*, int count) override { pages.back().shapes += count; }
    void drawRects(const QRectF*, int count) override { pages.back().shapes += count; }
    void drawEllipse(const QRectF&) override { ++pages.back().shapes; }

    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
        // Layout and resolution are kept in their own fields because metric and property read
        // them; every other key goes to the hash and comes back unchanged.
        if (key == PPK_QPageLayout) {
            layout_ = value.value<QPageLayout>();
        } else if (key == PPK_Resolution) {
            resolution_ = value.toInt();
        } else {
            properties_.insert(key, value);
        }
    }
    QVariant property(PrintEnginePropertyKey key) const override {
        switch (key) {
        case PPK_QPageLayout:
            return QVariant::fromValue(layout_);
        case PPK_QPageSize:
            return QVariant::fromValue(layout_.pageSize());
        case PPK_PageMargins: {
            const QMarginsF m = layout_.margins(QPageLayout::Point);
            // Margins come back as four values in points: left, top, right, bottom.
            return QList<QVariant>{m.left(), m.top(), m.right(), m.bottom()};
        }
        case PPK_Orientation:
            return int(layout_.orientation());
        case PPK_Resolution:
            return resolution_;
        case PPK_FullPage:
            return layout_.mode() == QPageLayout::FullPageMode;
        default:
            return properties_.value(key);
        }
    }
    bool newPage() override {
        // Each page break opens a new record, so the page count equals the pages drawn.
        pages.emplace_back();
        return true;
    }
    bool abort() override {
        state_ = QPrinter::Aborted;
        return true;
    }
    QPrinter::PrinterState printerState() const override { return state_; }

    int metric(QPaintDevice::PaintDeviceMetric id) const override {
        // Sizes come from the layout's paint rectangle: an A4 page of 595 by 842 points with no
        // margins at resolution 1200 is about 9917 pixels wide.
        const QRect pixels = layout_.paintRectPixels(resolution_);
        const QRectF mm = layout_.paintRect(QPageLayout::Millimeter);
        switch (id) {
        case QPaintDevice::PdmWidth:
            return pixels.width();
        case QPaintDevice::PdmHeight:
            return pixels.height();
        case QPaintDevice::PdmWidthMM:
            return qRound(mm.width());
        case QPaintDevice::PdmHeightMM:
            return qRound(mm.height());
        case QPaintDevice::PdmNumColors:
            return std::numeric_limits<int>::max();
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return resolution_;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            // Qt's scale constant, so the scaled ratio reads as 1.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QPageLayout layout_;
    int resolution_;
    QTransform transform_;
    QPrinter::PrinterState state_ = QPrinter::Idle;
    QHash<int, QVariant> properties_;
};

// A printer whose pages go to a RecordingEngine (not owned; it must outlive the printer).
class RecordingPrinter final : public QPrinter {
public:
    explicit RecordingPrinter(RecordingEngine* engine) : QPrinter(QPrinter::HighResolution) {
        // The engine serves as both paint and print engine and replaces the printer's own output;
        // the printer does not own it.
        setEngines(engine, engine);
    }
};

} // namespace

QStringList PreviewPage::Texts() const {
    QStringList result;
    for (const PlacedText& text : texts) {
        result.append(text.text);
    }
    return result;
}

bool PreviewPage::Shows(const QString& text) const {
    // Exact match on whole items: a page showing only "Page 10" does not show "Page 1".
    return Texts().contains(text);
}

QStringList PreviewDocument::Texts() const {
    QStringList result;
    for (const PreviewPage& page : pages) {
        // Texts of every page, in page order.
        result.append(page.Texts());
    }
    return result;
}

ScriptedDialogs::ScriptedDialogs() {
    SetDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    SetDialogService(nullptr);
}

void ScriptedDialogs::Record(DialogCall call) {
    // Recorded before onDialog runs, so the callback finds this call as calls.back().
    calls.push_back(std::move(call));
    if (onDialog) {
        onDialog(calls.back());
    }
}

std::optional<QString> ScriptedDialogs::NextFile() {
    // An empty queue answers nullopt.
    if (files_.empty()) {
        return std::nullopt;
    }
    std::optional<QString> answer = std::move(files_.front());
    files_.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::OpenFile(const QString& title, const QString& folder,
                                                 const QString& filter) {
    // OpenFile and SaveFile draw from the same queue, in call order across both.
    Record({DialogKind::OpenFile, title, folder, filter});
    return NextFile();
}

std::optional<QString> ScriptedDialogs::SaveFile(const QString& title, const QString& presetPath,
                                                 const QString& filter) {
    Record({DialogKind::SaveFile, title, presetPath, filter});
    return NextFile();
}

bool ScriptedDialogs::PrinterSetup(const QString& title) {
    Record({DialogKind::PrinterSetup, title, {}, {}});
    // An empty queue answers false; the answer's change runs on ProgramPrinter() only when the
    // answer accepts.
    if (printerSetups_.empty()) {
        return false;
    }
    PrinterSetupAnswer answer = std::move(printerSetups_.front());
    printerSetups_.pop_front();
    if (answer.accept && answer.change) {
        answer.change(ProgramPrinter());
    }
    return answer.accept;
}

void ScriptedDialogs::PrintPreview(const QString& title, PagedDocument& document) {
    Record({DialogKind::PrintPreview, title, {}, {}});
    PreviewDocument preview;
    preview.title = title;
    preview.pageCount = document.PageCount();
    {
        // Every page as the preview draws it, in printer pixels.
        const QPageLayout layout(QPageSize(document.PageSize(), QPageSize::Point), QPageLayout::Portrait,
                                 QMarginsF());
        // Declared before the printer so it is destroyed after it, as the printer needs.
        RecordingEngine engine(layout, ProgramPrinter().resolution());
        RecordingPrinter printer(&engine);
        QPainter painter(&printer);
        // Scales points to printer pixels; 72 points make one inch.
        const double scale = printer.resolution() / 72.0;
        for (int number = 1; number <= preview.pageCount; ++number) {
            // Page breaks come only between pages, so N pages give N records, the first made by
            // begin.
            if (number > 1) {
                printer.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            document.PaintPage(painter, number);
            painter.restore();
        }
        // Ended before the pages are moved out, so the engine has finished recording.
        painter.end();
        preview.pages = std::move(engine.pages);
    }
    // Numbered by the previews kept so far: the first is preview-1.pdf, the second preview-2.pdf.
    preview.pdfFile = pdfFolder_.filePath(QStringLiteral("preview-%1.pdf").arg(previews.size() + 1));
    NoPageProgress progress;
    // Each preview also exports the document and keeps the result, so a test can check the painted
    // pages and the file together.
    preview.pdfResult = document.ExportPdf(preview.pdfFile, progress);
    previews.push_back(std::move(preview));
}

} // namespace brevola::test
