#pragma once
// The print preview: a document's pages one below the other, with page navigation ("Page N of
// M"), zoom (fit width, fit page, in, out), Print and Export PDF. A page is painted only when it
// comes into view, and painted pages are kept within a memory budget (those in view always), so a
// document of thousands of pages opens at once and holds no more than a small one, at any zoom.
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

class QAbstractScrollArea;
class QLabel;
class QToolBar;

namespace brevola {

class PreviewWindow final : public QDialog {
    Q_OBJECT

public:
    enum class Zoom { FitWidth, FitPage, Custom };
    // Bytes of painted pages kept: those in view always, and the ones just left while they fit. A
    // page at the largest zoom takes 32 MB, at fit width about 2.
    static constexpr qint64 KeptBytes = 48 * 1024 * 1024;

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

    // Pages painted so far (a page painted again after it was dropped counts again).
    int PagesPainted() const { return painted_; }
    // Pages held painted now, and their bytes.
    int PagesKept() const { return static_cast<int>(kept_.size()); }
    qint64 BytesKept() const { return keptBytes_; }

    void Print();
    void ExportPdf();

    void reject() override;

private:
    class PageView;
    struct KeptPage {
        int number;
        QImage image;
    };

    void Fit();
    void UpdateScrollRange();
    void UpdatePageLabel();
    int PageSlot() const; // pixels from one page's top to the next one's
    QSize PagePixels() const;
    // Page `number` painted, one of the pages `inView` (first, last) that the view shows now.
    const QImage& PageImage(int number, std::pair<int, int> inView);
    void DropKeptPages();
    // Drops the pages longest unused, except those in view, until `room` more bytes fit the budget.
    void DropPagesOutOfView(std::pair<int, int> inView, qint64 room);
    // Runs a print or an export with a progress bar and Cancel; the window takes no input meanwhile.
    void Output(const QString& label, PromptIcon failureIcon,
                const std::function<PageOutput(PageProgress&)>& write);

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
