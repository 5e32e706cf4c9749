#include "PreviewWindow.h"
#include "Dialogs.h"
#include "Prompt.h"
#include "ScreenFit.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <malloc.h>

namespace brevola {
namespace {

constexpr int Gap = 12; // pixels around and between the pages
constexpr double MinScale = 0.1;
constexpr double MaxScale = 8;
constexpr double ZoomStep = 1.25;
// Device pixels painted before a tile: more than the text engine's largest glyph drawn from its
// glyph cache (64 pixels high) reaches. Larger glyphs are drawn as outlines, alike at any place.
constexpr int TileRoom = 128;

// A progress bar with Cancel, shown once the output has run for a moment.
class ProgressBar final : public PageProgress {
public:
    ProgressBar(QWidget* parent, const QString& label, int total)
        : dialog_(label, QStringLiteral("Cancel"), 0, std::max(1, total), parent) {
        dialog_.setObjectName(QStringLiteral("OutputProgress"));
        dialog_.setWindowTitle(parent->windowTitle());
        // Its label and button alone leave the title bar too narrow for a report's title.
        dialog_.setMinimumWidth(TitleWidth(&dialog_));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(400);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
    }
    bool PageDone(int done, int total) override {
        if (dialog_.maximum() != total) {
            dialog_.setMaximum(std::max(1, total));
        }
        dialog_.setValue(done);
        return !dialog_.wasCanceled();
    }
    // The bar stays at 0 while the pages before a range are passed over: the window shows when
    // its time comes and Cancel is heard.
    bool Passing() override {
        QCoreApplication::processEvents();
        return !dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
};

} // namespace

// The pages one below the other, each centred; only the pages in view are drawn.
class PreviewWindow::PageView final : public QAbstractScrollArea {
public:
    explicit PageView(PreviewWindow& window) : window_(window) {
        setObjectName(QStringLiteral("PreviewPages"));
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // a stable width for fitting
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAutoFillBackground(true);
        QPalette grey = viewport()->palette();
        grey.setColor(viewport()->backgroundRole(), QColor(128, 128, 128));
        viewport()->setPalette(grey);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const int count = window_.document_.PageCount();
        if (count < 1) {
            return;
        }
        QPainter painter(viewport());
        const QSize page = window_.PagePixels();
        const int slot = window_.PageSlot();
        const int top = verticalScrollBar()->value();
        const int left = page.width() + 2 * Gap > viewport()->width()
                             ? Gap - horizontalScrollBar()->value()
                             : (viewport()->width() - page.width()) / 2;
        const int first = std::max(1, top / slot + 1);
        const int last = std::min(count, (top + viewport()->height()) / slot + 1);
        std::vector<PagePart> inView;
        std::vector<QPoint> at;
        for (int number = first; number <= last; ++number) {
            const QRect place(QPoint(left, Gap + (number - 1) * slot - top), page);
            painter.fillRect(place.translated(2, 2), QColor(90, 90, 90));
            for (const QRect& area : window_.AreasInView(place, viewport()->rect())) {
                inView.push_back({number, area});
                at.push_back(place.topLeft() + area.topLeft());
            }
        }
        for (std::size_t i = 0; i < inView.size(); ++i) {
            painter.drawImage(at[i], window_.PageImage(inView[i], inView));
        }
        window_.DropPagesOutOfView(inView, 0);
    }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        window_.Fit();
    }
    void scrollContentsBy(int, int) override {
        viewport()->update();
        window_.UpdatePageLabel();
    }

private:
    PreviewWindow& window_;
};

PreviewWindow::PreviewWindow(PagedDocument& document, const QString& title, QWidget* parent)
    : QDialog(parent), document_(document) {
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [this](const char* name, const QString& text, auto slot, const QKeySequence& key = {}) {
        QAction* action = toolBar_->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        if (!key.isEmpty()) {
            action->setToolTip(
                QStringLiteral("%1 (%2)").arg(action->toolTip(), key.toString(QKeySequence::NativeText)));
        }
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(
        "FirstPage", QStringLiteral("First"), [this] { ShowPage(1); }, Qt::CTRL | Qt::Key_Home);
    add(
        "PreviousPage", QStringLiteral("Back"), [this] { ShowPage(CurrentPage() - 1); },
        Qt::CTRL | Qt::Key_PageUp);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("PageOf"));
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    // As wide as its widest text, so the buttons after it stay where they are.
    pageLabel_->setMinimumWidth(pageLabel_->fontMetrics().horizontalAdvance(
                                    QStringLiteral("Page %1 of %1").arg(document_.PageCount())) +
                                16);
    toolBar_->addWidget(pageLabel_);
    add(
        "NextPage", QStringLiteral("Forward"), [this] { ShowPage(CurrentPage() + 1); },
        Qt::CTRL | Qt::Key_PageDown);
    add(
        "LastPage", QStringLiteral("Last"), [this] { ShowPage(document_.PageCount()); },
        Qt::CTRL | Qt::Key_End);
    toolBar_->addSeparator();
    // The keys of the usual document viewers: Ctrl+2 fits the width, Ctrl+0 the whole page.
    add(
        "FitWidth", QStringLiteral("Fit Width"), [this] { SetZoom(Zoom::FitWidth); }, Qt::CTRL | Qt::Key_2);
    add(
        "FitPage", QStringLiteral("Fit Page"), [this] { SetZoom(Zoom::FitPage); }, Qt::CTRL | Qt::Key_0);
    add(
        "ZoomIn", QStringLiteral("Zoom In"), [this] { ZoomBy(ZoomStep); }, QKeySequence::ZoomIn);
    add(
        "ZoomOut", QStringLiteral("Zoom Out"), [this] { ZoomBy(1 / ZoomStep); }, QKeySequence::ZoomOut);
    toolBar_->addSeparator();
    add(
        "PrintPages", QStringLiteral("Print..."), [this] { Print(); }, QKeySequence::Print);
    // Saving the report as a file: the save key.
    add(
        "ExportPdf", QStringLiteral("Export PDF..."), [this] { ExportPdf(); }, QKeySequence::Save);
    toolBar_->addSeparator();
    add("ClosePreview", QStringLiteral("Close"), [this] { reject(); });

    view_ = new PageView(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(view_, 1);
    Fit();
    view_->setFocus();
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::PageSlot() const {
    return PagePixels().height() + Gap;
}

QSize PreviewWindow::PagePixels() const {
    const QSizeF points = document_.PageSize();
    return QSize(std::max(1, static_cast<int>(std::lround(points.width() * scale_))),
                 std::max(1, static_cast<int>(std::lround(points.height() * scale_))));
}

int PreviewWindow::CurrentPage() const {
    const int count = document_.PageCount();
    const int slot = PageSlot();
    // The page a third of the way down the view, or the one whose middle is nearest the top
    // when several pages are in view.
    const int probe = std::min(view_->viewport()->height() / 3, slot / 2);
    return std::clamp((view_->verticalScrollBar()->value() + probe) / slot + 1, 1, std::max(1, count));
}

void PreviewWindow::ShowPage(int number) {
    number = std::clamp(number, 1, std::max(1, document_.PageCount()));
    view_->verticalScrollBar()->setValue((number - 1) * PageSlot());
    UpdatePageLabel();
}

void PreviewWindow::SetZoom(Zoom zoom) {
    zoom_ = zoom;
    Fit();
}

void PreviewWindow::ZoomBy(double factor) {
    zoom_ = Zoom::Custom;
    const int page = CurrentPage();
    scale_ = std::clamp(scale_ * factor, MinScale, MaxScale);
    DropKeptPages();
    UpdateScrollRange();
    ShowPage(page);
    view_->viewport()->update();
}

void PreviewWindow::Fit() {
    const QSizeF points = document_.PageSize();
    if (zoom_ == Zoom::Custom || points.isEmpty()) {
        UpdateScrollRange();
        UpdatePageLabel();
        return;
    }
    const QSize room = view_->viewport()->size() - QSize(2 * Gap, 2 * Gap);
    double scale = std::max(1, room.width()) / points.width();
    if (zoom_ == Zoom::FitPage) {
        scale = std::min(scale, std::max(1, room.height()) / points.height());
    }
    const int page = CurrentPage();
    scale = std::clamp(scale, MinScale, MaxScale);
    if (scale != scale_) {
        scale_ = scale;
        DropKeptPages();
    }
    UpdateScrollRange();
    ShowPage(page);
    view_->viewport()->update();
}

void PreviewWindow::UpdateScrollRange() {
    const int count = std::max(1, document_.PageCount());
    const QSize page = PagePixels();
    const QSize room = view_->viewport()->size();
    // The last page can be scrolled to the top, as every other page is by the page buttons.
    const qint64 content = Gap + static_cast<qint64>(count) * PageSlot();
    const qint64 bottom =
        std::max<qint64>(static_cast<qint64>(count - 1) * PageSlot(), content - room.height());
    QScrollBar* vertical = view_->verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::min<qint64>(bottom, INT_MAX)));
    vertical->setPageStep(std::max(1, room.height() - Gap));
    vertical->setSingleStep(std::max(1, room.height() / 20));
    QScrollBar* horizontal = view_->horizontalScrollBar();
    horizontal->setRange(0, std::max(0, page.width() + 2 * Gap - room.width()));
    horizontal->setPageStep(std::max(1, room.width()));
    horizontal->setSingleStep(std::max(1, room.width() / 20));
}

void PreviewWindow::UpdatePageLabel() {
    const int count = document_.PageCount();
    const int current = CurrentPage();
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(current).arg(count));
    for (const char* name : {"FirstPage", "PreviousPage"}) {
        toolBar_->findChild<QAction*>(QString::fromLatin1(name))->setEnabled(current > 1);
    }
    for (const char* name : {"NextPage", "LastPage"}) {
        toolBar_->findChild<QAction*>(QString::fromLatin1(name))->setEnabled(current < count);
    }
}

int PreviewWindow::PagesKept() const {
    std::vector<int> numbers;
    for (const KeptPage& page : kept_) {
        numbers.push_back(page.part.number);
    }
    std::sort(numbers.begin(), numbers.end());
    return static_cast<int>(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
}

void PreviewWindow::DropKeptPages() {
    kept_.clear();
    keptBytes_ = 0;
    // The C library keeps freed memory for the process (the more so once a page output has raised
    // its limits); the pages of the old zoom are many megabytes that the new one may never need.
    malloc_trim(0);
}

void PreviewWindow::DropPagesOutOfView(const std::vector<PagePart>& inView, qint64 room) {
    for (auto page = kept_.end(); page != kept_.begin() && keptBytes_ + room > KeptBytes;) {
        --page;
        if (std::find(inView.cbegin(), inView.cend(), page->part) == inView.cend()) {
            keptBytes_ -= page->image.sizeInBytes();
            page = kept_.erase(page);
        }
    }
}

std::vector<QRect> PreviewWindow::AreasInView(const QRect& place, const QRect& visible) const {
    const QRect page(QPoint(0, 0), place.size());
    const double ratio = view_->viewport()->devicePixelRatioF();
    if (static_cast<qint64>(std::ceil(page.width() * ratio)) *
            static_cast<qint64>(std::ceil(page.height() * ratio)) <=
        WholePageBytes) {
        return {page};
    }
    const QRect shown = visible.intersected(place).translated(-place.topLeft());
    std::vector<QRect> areas;
    if (shown.isEmpty()) {
        return areas;
    }
    for (int y = shown.top() / TileSide * TileSide; y <= shown.bottom(); y += TileSide) {
        for (int x = shown.left() / TileSide * TileSide; x <= shown.right(); x += TileSide) {
            areas.push_back(QRect(x, y, TileSide, TileSide).intersected(page));
        }
    }
    return areas;
}

const QImage& PreviewWindow::PageImage(const PagePart& part, const std::vector<PagePart>& inView) {
    const auto found =
        std::find_if(kept_.begin(), kept_.end(), [&part](const KeptPage& page) { return page.part == part; });
    if (found != kept_.end()) {
        kept_.splice(kept_.begin(), kept_, found);
        return kept_.front().image;
    }
    // Grey levels: a report is black on white, and a page a quarter the size of a colour one is
    // quicker to make and to keep.
    const double ratio = view_->viewport()->devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(part.area.width() * ratio)),
                       static_cast<int>(std::ceil(part.area.height() * ratio)));
    // Room is made before the new part is made, so the parts dropped never stand beside it.
    DropPagesOutOfView(inView, static_cast<qint64>((pixels.width() + 3) / 4 * 4) * pixels.height());
    // A tile inside the page is painted with room before it: a glyph that the tile's left or top edge
    // cuts begins before the tile, and the text engine places a glyph at a point of negative
    // coordinates a fraction of a pixel otherwise than the same glyph at positive ones, one pixel
    // column off the whole page now and then. With the room every such glyph begins at positive
    // coordinates, as it does on the whole page.
    const QPoint room(part.area.left() > 0 ? TileRoom : 0, part.area.top() > 0 ? TileRoom : 0);
    QImage image(pixels + QSize(room.x(), room.y()), QImage::Format_Grayscale8);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const QPointF before = QPointF(room) / ratio;
        painter.setClipRect(QRectF(before, QSizeF(part.area.size())));
        painter.translate(before - part.area.topLeft());
        painter.scale(scale_, scale_);
        document_.PaintPage(painter, part.number);
    }
    if (!room.isNull()) {
        image = image.copy(QRect(room, pixels));
        image.setDevicePixelRatio(ratio);
    }
    ++painted_;
    keptBytes_ += image.sizeInBytes();
    kept_.push_front({part, std::move(image)});
    return kept_.front().image;
}

void PreviewWindow::Output(const QString& label, const std::function<PageOutput(PageProgress&)>& write) {
    busy_ = true;
    toolBar_->setEnabled(false);
    view_->setEnabled(false);
    PageOutput result = PageOutput::Done;
    {
        ProgressBar progress(this, label, document_.PageCount());
        result = write(progress);
    }
    view_->setEnabled(true);
    toolBar_->setEnabled(true);
    busy_ = false;
    if (result == PageOutput::Failed) {
        // Output that could not be written is a warning, as the backup and the copy on exit show
        // theirs: a print to a file fails as the export does, in the same words.
        ShowMessage(document_.OutputFailure(), PromptIcon::Exclamation, MessageTitle);
    }
}

void PreviewWindow::Print() {
    QPrinter& printer = ProgramPrinter();
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, std::max(1, document_.PageCount()));
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    printer.setFromTo(0, 0);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    Output(QStringLiteral("Printing..."),
           [this, &printer](PageProgress& progress) { return document_.Print(printer, progress); });
}

void PreviewWindow::ExportPdf() {
    const QString path = QFileDialog::getSaveFileName(
        this, windowTitle(), windowTitle() + QStringLiteral(".pdf"), QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    Output(QStringLiteral("Exporting to PDF..."),
           [this, &path](PageProgress& progress) { return document_.ExportPdf(path, progress); });
}

void PreviewWindow::reject() {
    if (!busy_) { // a print or an export stops by its own Cancel
        QDialog::reject();
    }
}

} // namespace brevola
