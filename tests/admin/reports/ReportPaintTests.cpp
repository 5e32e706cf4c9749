// What the report painter draws: every text of a page whole, as the layout gave it, never cut.
#include "DatabaseTest.h"
#include "Report.h"
#include "ReportFixture.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportTemplate.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>

namespace brevola::test {
namespace {

const QString CutMark = QStringLiteral("\u2026");

// A paint engine that keeps the texts drawn instead of drawing them.
class TextRecordingEngine final : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QStringList texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
};

// A landscape A4 page, in points, drawn by the recording engine.
class TextRecorder final : public QPaintDevice {
public:
    TextRecordingEngine engine;
    QPaintEngine* paintEngine() const override { return const_cast<TextRecordingEngine*>(&engine); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        const QSizeF page = reportlayout::PageSize(true);
        switch (metric) {
        case PdmWidth:
            return static_cast<int>(page.width());
        case PdmHeight:
            return static_cast<int>(page.height());
        case PdmWidthMM:
            return static_cast<int>(page.width() * 25.4 / 72);
        case PdmHeightMM:
            return static_cast<int>(page.height() * 25.4 / 72);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }
};

// A page whose texts are each wider than their boxes, by a hair or by far: the layout decides a
// cell's lines, and where it measured a text a little narrower than its glyphs come out, the
// painter still draws it whole.
ReportPage TightPage() {
    const QFontMetricsF cells(ReportFont(reportlayout::DetailPointSize, false));
    const QStringList texts{QStringLiteral("Sick Leave with Doctor Certificate"),
                            QStringLiteral("evangeline.cholmondeley-warner@example-company.co.uk"),
                            QStringLiteral("E0044-QA-ANNEX-00077"), QStringLiteral("+44 7700 900 123")};
    ReportPage page;
    page.number = page.count = 1;
    page.size = reportlayout::PageSize(true);
    double top = reportlayout::Margin;
    for (const double share : {0.999, 0.9, 0.5}) {
        for (int i = 0; i < texts.size(); ++i) {
            PageItem item;
            item.text = texts[i];
            item.rect = QRectF(reportlayout::Margin, top, cells.horizontalAdvance(texts[i]) * share,
                               reportlayout::DetailHeight);
            item.align = static_cast<ReportAlign>(i % 3);
            item.column = i;
            page.items.push_back(item);
            top += reportlayout::DetailHeight;
        }
    }
    return page;
}

QStringList ItemTexts(const ReportPage& page) {
    QStringList texts;
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Text && !item.text.isEmpty()) {
            texts << item.text;
        }
    }
    return texts;
}

// On a printer or the preview, the page's texts are drawn as texts: each is one of the page's, whole.
TEST(ReportPainter, DrawsEveryTextWholeOnThePrinterAndThePreview) {
    const ReportPage page = TightPage();
    TextRecorder device;
    {
        QPainter painter(&device);
        ReportPagePainter(false).Paint(painter, page);
    }
    EXPECT_EQ(device.engine.texts, ItemTexts(page));
    for (const QString& text : device.engine.texts) {
        EXPECT_FALSE(text.contains(CutMark)) << text.toStdString() << " is cut";
    }
}

class ReportPainterPdf : public ProgramFolderTest {};

// In a PDF file, where texts go out as glyph runs: the words read back from the file are the
// page's, whole.
TEST_F(ReportPainterPdf, DrawsEveryTextWhole) {
    const ReportPage page = TightPage();
    const QString path = FolderFile(QStringLiteral("tight.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageLayout(reportlayout::PageLayout(true));
        writer.setResolution(72);
        QPainter painter(&writer);
        ReportPagePainter(true).Paint(painter, page);
    }
    const QString read = PdfText(path);
    EXPECT_FALSE(read.contains(CutMark)) << read.toStdString();
    for (const QString& text : ItemTexts(page)) {
        EXPECT_TRUE(read.contains(text)) << text.toStdString() << " is not whole in\n" << read.toStdString();
    }
}

} // namespace
} // namespace brevola::test
