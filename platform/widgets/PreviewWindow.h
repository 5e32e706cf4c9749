#pragma once
// The print preview: a document's pages one below the other, with page navigation ("Page N of
// M"), zoom (fit width, fit page, in, out), Print and Export PDF. A page is painted only when it
// comes into view, and painted pages are kept within a memory budget (those in view always), so a
// document of thousands of pages opens at once and holds no more than a small one, at any zoom. A
// page larger than WholePageBytes (zoomed in) is painted in tiles, only those in view.
//
//   PreviewWindow preview(document, QStringLiteral("Attendance Detail"), parent);
//   preview.setWindowState(Qt::WindowMaximized);
//   preview.exec();
#include "PagedDocument.h"
#include "Prompt.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <list>
#include <utility>
#include <vector>

class QAbstractScrollArea;
class QLabel;
class QToolBar;

namespace brevola {

class PreviewWindow final : public QDialog {
    Q_OBJECT

public:
    enum class Zoom { FitWidth, FitPage, Custom };
    // Bytes of painted pages kept: those in view always, and the ones just left while they fit. A
    // page at fit width takes about 2 MB; at the largest zoom it would take 32 MB, and only its
    // tiles in view (a few MB) are painted.
    static constexpr qint64 KeptBytes = 48 * 1024 * 1024;
    // The largest page painted whole, and the side of a tile of a larger one (pixels).
    static constexpr qint64 WholePageBytes = 4 * 1024 * 1024;
    static constexpr int TileSide = 512;

    PreviewWindow(PagedDocument& document, const QString& title, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // The page at the top of the view, 1-based.
    int CurrentPage() const;
    void ShowPage(int number);
    Zoom ZoomMode() const { return zoom_; }
    // Screen pixels per point.
    double Scale() const { return scale_; }
    void SetZoom(Zoom zoom);
    void ZoomBy(double factor);

    // Pages, or tiles of a page, painted so far (painted again after being dropped counts again).
    int PagesPainted() const { return painted_; }
    // Pages held painted now (whole or some of their tiles), and their bytes.
    int PagesKept() const;
    qint64 BytesKept() const { return keptBytes_; }

    void Print();
    void ExportPdf();

    void reject() override;

private:
    class PageView;
    // A page's part: the whole page or a tile of it, in the page's pixels at the present zoom.
    struct PagePart {
        int number;
        QRect area;
        bool operator==(const PagePart&) const = default;
    };
    struct KeptPage {
        PagePart part;
        QImage image;
    };

    void Fit();
    void UpdateScrollRange();
    void UpdatePageLabel();
    int PageSlot() const; // pixels from one page's top to the next one's
    QSize PagePixels() const;
    // The parts of a page placed at `place` in the view that show in `visible`: the whole page, or
    // the tiles of a large one that meet `visible`.
    std::vector<QRect> AreasInView(const QRect& place, const QRect& visible) const;
    // A part painted, one of those `inView` that the view shows now.
    const QImage& PageImage(const PagePart& part, const std::vector<PagePart>& inView);
    // Drops every painted page (the zoom changed) and gives their memory back to the system.
    void DropKeptPages();
    // Drops the parts longest unused, except those in view, until `room` more bytes fit the budget.
    void DropPagesOutOfView(const std::vector<PagePart>& inView, qint64 room);
    // Runs a print or an export with a progress bar and Cancel; the window takes no input meanwhile.
    // A failure is shown once the progress bar has closed.
    void Output(const QString& label, const std::function<PageOutput(PageProgress&)>& write);

    PagedDocument& document_;
    QToolBar* toolBar_;
    QLabel* pageLabel_;
    PageView* view_;
    Zoom zoom_ = Zoom::FitWidth;
    double scale_ = 1;
    int painted_ = 0;
    bool busy_ = false;
    std::list<KeptPage> kept_; // most recently used first
    qint64 keptBytes_ = 0;
};

} // namespace brevola
