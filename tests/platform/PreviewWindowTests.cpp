// The print preview window: pages painted as they come into view, navigation, zoom, print and
// export with a progress bar and Cancel.
#include "ChooseFile.h"
#include "Dialogs.h"
#include "FakeDocument.h"
#include "ModalWatchdog.h"
#include "PreviewWindow.h"
#include "ScriptedPrompt.h"
#include "WindowFit.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace brevola::test {
namespace {

class PreviewWindowTest : public ::testing::Test {
protected:
    static constexpr int Pages = 1000;

    void SetUp() override {
        preview.resize(1000, 700);
        preview.show();
        Paint();
    }

    // Paints the window as the screen would, now.
    void Paint() { preview.grab(); }
    void Trigger(const char* action) {
        QAction* found = Action(action);
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
        Paint();
    }
    QAction* Action(const char* name) { return preview.findChild<QAction*>(QString::fromLatin1(name)); }
    QString PageOf() { return preview.findChild<QLabel*>(QStringLiteral("PageOf"))->text(); }
    QWidget* Viewport() {
        return preview.findChild<QAbstractScrollArea*>(QStringLiteral("PreviewPages"))->viewport();
    }
    QScrollBar* VerticalBar() {
        return preview.findChild<QAbstractScrollArea*>(QStringLiteral("PreviewPages"))->verticalScrollBar();
    }
    // Zooms by steps as far as the zoom goes.
    void ZoomAllTheWay(const char* action) {
        for (double scale = 0; scale != preview.Scale();) {
            scale = preview.Scale();
            Trigger(action);
        }
    }
    std::set<int> Painted() const { return {document.painted.begin(), document.painted.end()}; }

    FakeDocument document{Pages};
    PreviewWindow preview{document, QStringLiteral("Attendance Detail")};
};

TEST_F(PreviewWindowTest, OpensOnTheFirstPageAndPaintsOnlyThePagesInView) {
    EXPECT_EQ(preview.windowTitle(), "Attendance Detail");
    EXPECT_EQ(PageOf(), "Page 1 of 1000");
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_EQ(preview.ZoomMode(), PreviewWindow::Zoom::FitWidth);
    ASSERT_FALSE(document.painted.empty());
    EXPECT_EQ(document.painted.front(), 1);
    EXPECT_LE(*Painted().rbegin(), 2); // a page a little taller than the view: the next one peeks in
    EXPECT_TRUE(document.written.empty());
    EXPECT_FALSE(Action("FirstPage")->isEnabled());
    EXPECT_FALSE(Action("PreviousPage")->isEnabled());
    EXPECT_TRUE(Action("NextPage")->isEnabled());
    EXPECT_TRUE(Action("LastPage")->isEnabled());
}

TEST_F(PreviewWindowTest, PageButtonsMoveThroughThePagesAndSayWhereTheViewIs) {
    struct Step {
        const char* action;
        int page;
    };
    const Step steps[] = {{"NextPage", 2},       {"NextPage", 3},  {"LastPage", Pages},
                          {"PreviousPage", 999}, {"FirstPage", 1}, {"PreviousPage", 1}};
    for (const Step& step : steps) {
        Trigger(step.action);
        EXPECT_EQ(preview.CurrentPage(), step.page) << step.action;
        EXPECT_EQ(PageOf(), QStringLiteral("Page %1 of 1000").arg(step.page)) << step.action;
        EXPECT_EQ(document.painted.back() == step.page || Painted().count(step.page) == 1, true)
            << step.action;
        EXPECT_EQ(Action("PreviousPage")->isEnabled(), step.page > 1) << step.action;
        EXPECT_EQ(Action("NextPage")->isEnabled(), step.page < Pages) << step.action;
        EXPECT_EQ(Action("LastPage")->isEnabled(), step.page < Pages) << step.action;
    }
    // Pages skipped over were never painted.
    EXPECT_EQ(Painted().count(500), 0u);
}

TEST_F(PreviewWindowTest, ScrollingSaysWhichPageIsInView) {
    auto* area = preview.findChild<QAbstractScrollArea*>(QStringLiteral("PreviewPages"));
    preview.ShowPage(10);
    // Half a page on: the page in view is still the tenth; a whole page on, the eleventh.
    const int slot = area->verticalScrollBar()->value() / 9;
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + slot / 4);
    EXPECT_EQ(PageOf(), "Page 10 of 1000");
    area->verticalScrollBar()->setValue(10 * slot);
    EXPECT_EQ(PageOf(), "Page 11 of 1000");
}

TEST_F(PreviewWindowTest, KeepsOnlyAFewPaintedPagesAfterPagingThroughMany) {
    for (int i = 0; i < 200; ++i) {
        Trigger("NextPage");
    }
    EXPECT_EQ(preview.CurrentPage(), 201);
    EXPECT_LE(preview.BytesKept(), PreviewWindow::KeptBytes);
    EXPECT_LT(preview.PagesKept(), 200);
    // Each page was painted when it came into view, and once only.
    EXPECT_EQ(Painted().size(), document.painted.size());
    EXPECT_GE(Painted().size(), 201u);
    EXPECT_LE(Painted().size(), 203u);
    // A page just left is still kept: going back paints nothing again.
    const std::size_t paints = document.painted.size();
    Trigger("PreviousPage");
    EXPECT_EQ(document.painted.size(), paints);
    // One left long ago is painted anew.
    Trigger("FirstPage");
    EXPECT_EQ(document.painted.back() == 1 || document.painted.back() == 2, true);
    EXPECT_GT(document.painted.size(), paints);
}

TEST_F(PreviewWindowTest, ZoomsToFitAndByStepsKeepingThePageInView) {
    preview.ShowPage(37);
    const QSizeF paper = document.PageSize();
    const int room = Viewport()->width() - 24;
    EXPECT_NEAR(preview.Scale() * paper.width(), room, 1.0);

    Trigger("FitPage");
    EXPECT_EQ(preview.ZoomMode(), PreviewWindow::Zoom::FitPage);
    EXPECT_LE(preview.Scale() * paper.height(), Viewport()->height() - 24 + 1.0);
    EXPECT_LE(preview.Scale() * paper.width(), Viewport()->width());
    const double fitPage = preview.Scale();
    EXPECT_EQ(preview.CurrentPage(), 37);

    Trigger("ZoomIn");
    EXPECT_EQ(preview.ZoomMode(), PreviewWindow::Zoom::Custom);
    EXPECT_NEAR(preview.Scale(), fitPage * 1.25, 1e-9);
    EXPECT_EQ(preview.CurrentPage(), 37);
    Trigger("ZoomOut");
    const std::size_t paintedBefore = document.painted.size();
    Trigger("ZoomOut");
    EXPECT_NEAR(preview.Scale(), fitPage / 1.25, 1e-9);
    EXPECT_EQ(preview.CurrentPage(), 37);
    // The pages painted at the old size are dropped, not kept beside the new ones.
    EXPECT_EQ(preview.PagesKept(), static_cast<int>(document.painted.size() - paintedBefore));

    // A chosen zoom stays when the window changes size; a fitting one follows it.
    const double custom = preview.Scale();
    preview.resize(1200, 700);
    Paint();
    EXPECT_NEAR(preview.Scale(), custom, 1e-9);
    Trigger("FitWidth");
    EXPECT_NEAR(preview.Scale() * paper.width(), Viewport()->width() - 24, 1.0);
    const double wide = preview.Scale();
    preview.resize(800, 700);
    Paint();
    EXPECT_LT(preview.Scale(), wide);
    EXPECT_NEAR(preview.Scale() * paper.width(), Viewport()->width() - 24, 1.0);
    EXPECT_EQ(preview.CurrentPage(), 37);
}

TEST_F(PreviewWindowTest, AtTheSmallestZoomEveryPageInViewStaysPaintedWhileTheViewScrollsOverThem) {
    preview.resize(1000, 1000);
    ZoomAllTheWay("ZoomOut");
    document.painted.clear();
    preview.ShowPage(100);
    Paint();
    const std::set<int> inView = Painted();
    ASSERT_GE(inView.size(), 10u) << "the smallest pages fill the view by the dozen";
    EXPECT_GE(preview.PagesKept(), static_cast<int>(inView.size()));

    // Half a page down and back, a page down and back: only the pages that come into view are
    // painted, once each; none of those in view before is painted again.
    document.painted.clear();
    const int top = VerticalBar()->value();
    const int slot = top / 99;
    for (const int offset : {0, slot / 2, 0, slot, slot / 3, 0}) {
        VerticalBar()->setValue(top + offset);
        Paint();
    }
    EXPECT_LE(document.painted.size(), 1u);
    for (const int page : document.painted) {
        EXPECT_EQ(inView.count(page), 0u) << "page " << page << " was painted again";
    }
}

TEST_F(PreviewWindowTest, AtTheLargestZoomThePagesKeptStayWithinTheBudgetAndThoseInViewAreAlwaysKept) {
    ZoomAllTheWay("ZoomIn");
    for (int step = 1; step <= 6; ++step) {
        Trigger("NextPage");
        ASSERT_EQ(preview.CurrentPage(), 1 + step);
        EXPECT_LE(preview.BytesKept(), PreviewWindow::KeptBytes) << "page " << 1 + step;
        // The page in view is kept: painting the window again paints no page.
        const std::size_t paints = document.painted.size();
        Paint();
        EXPECT_EQ(document.painted.size(), paints) << "page " << 1 + step;
    }
    // Two pages share the view: what shows of both is kept, within the budget.
    VerticalBar()->setValue(VerticalBar()->value() - Viewport()->height() / 2);
    Paint();
    const std::size_t paints = document.painted.size();
    Paint();
    EXPECT_EQ(document.painted.size(), paints);
    EXPECT_GE(preview.PagesKept(), 2);
    EXPECT_LE(preview.BytesKept(), PreviewWindow::KeptBytes);
    Trigger("NextPage");
    EXPECT_LE(preview.BytesKept(), PreviewWindow::KeptBytes);
}

// Pages covered in small text, so that at every zoom glyphs lie across the edges of the tiles a large
// page is painted in.
class TextDocument final : public PagedDocument {
public:
    int PageCount() const override { return 4; }
    QSizeF PageSize() const override { return QSizeF(595, 842); }
    void PaintPage(QPainter& painter, int number) override {
        QFont font = painter.font();
        font.setPointSizeF(7.5);
        painter.setFont(font);
        const QString words =
            QStringLiteral("Attendance %1: Wed 03-03-2004 07:58 Late 00:13 Overtime 01:42 Kiki "
                           "Wiwin Haryanto, Jl. Merdeka 17; Absent (Sick) W/M 8,9%");
        for (int line = 0; line < 88; ++line) {
            painter.drawText(QPointF(24 + line % 7, 30 + line * 9.1), words.arg(number * 100 + line));
        }
        painter.drawLine(QPointF(24, 20), QPointF(571, 20));
    }
    PageOutput Print(QPrinter&, PageProgress&) override { return PageOutput::Failed; }
    PageOutput ExportPdf(const QString&, PageProgress&) override { return PageOutput::Failed; }
    QString OutputFailure() const override { return {}; }
};

// At every zoom step the view shows the pages as they are painted whole, also where a large page is
// painted in tiles: a glyph cut by a tile's edge is drawn as in the whole page. The view shows a
// page's foot and the next one's head, and the middle of the pages' width.
TEST(PreviewWindow, AtEveryZoomTheViewShowsThePagesAsPaintedWhole) {
    constexpr int Gap = 12;
    TextDocument document;
    PreviewWindow preview(document, QStringLiteral("Attendance Detail"));
    preview.resize(1000, 700);
    preview.show();
    auto* pages = preview.findChild<QAbstractScrollArea*>(QStringLiteral("PreviewPages"));
    QAction* zoomOut = preview.findChild<QAction*>(QStringLiteral("ZoomOut"));
    QAction* zoomIn = preview.findChild<QAction*>(QStringLiteral("ZoomIn"));
    for (double scale = 0; scale != preview.Scale();) {
        scale = preview.Scale();
        zoomOut->trigger();
    }
    std::vector<double> steps;
    for (double scale = 0; scale != preview.Scale();) {
        scale = preview.Scale();
        steps.push_back(scale);
        zoomIn->trigger();
    }
    ASSERT_GE(steps.size(), 15u);
    bool tiled = false;
    for (const double step : steps) {
        SCOPED_TRACE("zoom " + std::to_string(step));
        while (preview.Scale() > step) {
            zoomOut->trigger();
        }
        while (preview.Scale() < step) {
            zoomIn->trigger();
        }
        ASSERT_DOUBLE_EQ(preview.Scale(), step);
        preview.ShowPage(2);
        QScrollBar* vertical = pages->verticalScrollBar();
        QScrollBar* horizontal = pages->horizontalScrollBar();
        vertical->setValue(vertical->value() - pages->viewport()->height() / 2);
        horizontal->setValue(horizontal->maximum() / 2);
        const QImage shown = pages->viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);

        const QSize page(qRound(document.PageSize().width() * step),
                         qRound(document.PageSize().height() * step));
        const int left = page.width() + 2 * Gap > shown.width() ? Gap - horizontal->value()
                                                                : (shown.width() - page.width()) / 2;
        QImage expected(shown.size(), QImage::Format_Grayscale8);
        expected.fill(QColor(128, 128, 128));
        QPainter painter(&expected);
        for (int number = 1; number <= document.PageCount(); ++number) {
            const QRect place(QPoint(left, Gap + (number - 1) * (page.height() + Gap) - vertical->value()),
                              page);
            if (!place.translated(2, 2).intersects(expected.rect())) {
                continue;
            }
            painter.fillRect(place.translated(2, 2), QColor(90, 90, 90));
            QImage whole(page, QImage::Format_Grayscale8);
            whole.fill(Qt::white);
            QPainter pagePainter(&whole);
            pagePainter.setRenderHint(QPainter::Antialiasing, true);
            pagePainter.setRenderHint(QPainter::TextAntialiasing, true);
            // Only what shows of it is drawn: a clip moves nothing that is drawn.
            pagePainter.setClipRect(expected.rect().translated(-place.topLeft()));
            pagePainter.scale(step, step);
            document.PaintPage(pagePainter, number);
            pagePainter.end();
            painter.drawImage(place.topLeft(), whole);
        }
        painter.end();
        // Where they differ, for the failure's message.
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.constScanLine(y)[x] != expected.constScanLine(y)[x]) {
                    if (differing++ == 0) {
                        first = QPoint(x, y);
                    }
                }
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << first.x() << ", " << first.y() << " of the view";
        EXPECT_LE(preview.BytesKept(), PreviewWindow::KeptBytes);
        tiled = tiled || static_cast<qint64>(page.width()) * page.height() > PreviewWindow::WholePageBytes;
    }
    EXPECT_TRUE(tiled) << "no zoom step paints a page in tiles";
}

TEST_F(PreviewWindowTest, FitPrintAndExportAreReachedByKeysThatTheirToolTipsName) {
    bool opened = false;
    const auto answer = [&opened](QDialog* dialog) {
        opened = true;
        dialog->reject();
    };
    struct Case {
        const char* action;
        QKeyCombination key;
        const char* toolTip;
        std::function<void()> before;
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {"FitWidth", Qt::CTRL | Qt::Key_2, "Fit Width (Ctrl+2)", [this] { Trigger("ZoomIn"); },
         [this] { return preview.ZoomMode() == PreviewWindow::Zoom::FitWidth; }},
        {"FitPage", Qt::CTRL | Qt::Key_0, "Fit Page (Ctrl+0)", [] {},
         [this] { return preview.ZoomMode() == PreviewWindow::Zoom::FitPage; }},
        {"PrintPages", Qt::CTRL | Qt::Key_P, "Print (Ctrl+P)", [&answer] { OnModal<QPrintDialog>(answer); },
         [&opened] { return opened; }},
        {"ExportPdf", Qt::CTRL | Qt::Key_S, "Export PDF (Ctrl+S)",
         [&answer] { OnModal<QFileDialog>(answer); }, [&opened] { return opened; }},
    };
    for (const Case& test : cases) {
        QAction* action = Action(test.action);
        ASSERT_NE(action, nullptr) << test.action;
        EXPECT_EQ(action->shortcut(), QKeySequence(test.key)) << test.action;
        EXPECT_EQ(action->toolTip(), test.toolTip);
        opened = false;
        test.before();
        preview.activateWindow(); // back from the dialog of the case before
        QApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, test.key.key(), test.key.keyboardModifiers());
        QApplication::sendEvent(Viewport(), &press);
        Paint();
        const bool acted = test.acted();
        EXPECT_TRUE(acted) << test.action;
        if (!acted) {
            action->trigger(); // its dialog is answered here, not in a later test
        }
    }
    EXPECT_TRUE(document.written.empty());
    // No key of the window does two things.
    std::set<QKeySequence> keys;
    int shortcuts = 0;
    for (const QAction* action : preview.findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty()) {
            keys.insert(action->shortcut());
            ++shortcuts;
        }
    }
    EXPECT_EQ(static_cast<int>(keys.size()), shortcuts);
}

TEST_F(PreviewWindowTest, PrintsTheChosenPagesOnTheProgramPrinter) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    QPrinter& printer = ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    OnModal<QPrintDialog>([](QPrintDialog* dialog) {
        EXPECT_EQ(dialog->printer(), &ProgramPrinter());
        EXPECT_EQ(dialog->minPage(), 1);
        EXPECT_EQ(dialog->maxPage(), Pages);
        auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
        ASSERT_TRUE(range && from && to);
        range->setChecked(true);
        from->setValue(3);
        to->setValue(5);
        dialog->accept();
    });
    Trigger("PrintPages");
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_EQ(document.written, (std::vector<int>{3, 4, 5}));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/Count 3"));
}

TEST_F(PreviewWindowTest, PrintCancelledInTheDialogPrintsNothing) {
    OnModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    Trigger("PrintPages");
    EXPECT_TRUE(document.written.empty());
}

TEST_F(PreviewWindowTest, ExportsEveryPageToTheChosenFile) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("detail.pdf"));
    OnModal<QFileDialog>([&pdf](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Attendance Detail");
        Choose(dialog, pdf);
    });
    Trigger("ExportPdf");
    EXPECT_EQ(document.exportedTo, pdf);
    ASSERT_EQ(document.written.size(), static_cast<std::size_t>(Pages));
    EXPECT_EQ(document.written.back(), Pages);
    EXPECT_EQ(document.progressTotals.back(), Pages);
    EXPECT_TRUE(QFile::exists(pdf));

    // Cancelled in the file dialog: nothing is written.
    document.written.clear();
    OnModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    Trigger("ExportPdf");
    EXPECT_TRUE(document.written.empty());
}

// A preview whose export takes long enough for its progress window to show.
struct LongExport {
    explicit LongExport(const QString& title) : preview(document, title) {
        document.pageTime = std::chrono::milliseconds(5);
        preview.resize(1000, 700);
        preview.show();
    }
    // Exports into a new file; `onProgress` is called with the progress window once it shows.
    void Run(std::function<void(QProgressDialog*)> onProgress) {
        OnModal<QFileDialog>(
            [this](QFileDialog* dialog) { Choose(dialog, folder.filePath(QStringLiteral("long.pdf"))); });
        OnModal<QProgressDialog>(std::move(onProgress));
        preview.findChild<QAction*>(QStringLiteral("ExportPdf"))->trigger();
    }

    FakeDocument document{400};
    PreviewWindow preview;
    QTemporaryDir folder;
};

TEST(PreviewWindow, ALongExportShowsItsProgressAndStopsAtCancel) {
    LongExport output(QStringLiteral("Attendance Detail"));
    PreviewWindow& preview = output.preview;
    const FakeDocument& document = output.document;
    bool progressShown = false;
    output.Run([&](QProgressDialog* progress) {
        progressShown = true;
        EXPECT_EQ(progress->maximum(), 400);
        EXPECT_GT(progress->value(), 0);
        EXPECT_FALSE(preview.findChild<QToolBar*>()->isEnabled());
        preview.reject(); // the window waits for the export to stop
        EXPECT_TRUE(preview.isVisible());
        progress->cancel();
    });
    EXPECT_TRUE(progressShown);
    EXPECT_GT(document.written.size(), 0u);
    EXPECT_LT(document.written.size(), 400u);
    EXPECT_TRUE(preview.findChild<QToolBar*>()->isEnabled());
    EXPECT_TRUE(preview.isVisible());
}

// A file that cannot be written is a warning, as the backup and the copy on exit show theirs, whether
// the export or a print to a file met it.
TEST_F(PreviewWindowTest, AFailedOutputIsShownOnceItsProgressBarHasClosed) {
    struct Case {
        const char* action;
        std::function<void()> answerDialog;
        PromptIcon icon;
    };
    const Case cases[] = {
        {"ExportPdf",
         [] { OnModal<QFileDialog>([](QFileDialog* dialog) { Choose(dialog, QStringLiteral("/x.pdf")); }); },
         PromptIcon::Exclamation},
        {"PrintPages", [] { OnModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); }); },
         PromptIcon::Exclamation},
    };
    for (const Case& test : cases) {
        ScriptedPrompt prompt;
        document.failure =
            QStringLiteral("Error Number : 20520 - The file /x.pdf cannot be written: the disk is full.");
        bool progressOpen = true;
        prompt.onMessage = [&](const ShownMessage&) {
            progressOpen = preview.findChild<QProgressDialog*>() != nullptr;
        };
        test.answerDialog();
        Trigger(test.action);
        ASSERT_EQ(prompt.messages.size(), 1u) << test.action;
        EXPECT_EQ(prompt.Last().text, document.failure);
        EXPECT_EQ(prompt.Last().icon, test.icon) << test.action;
        EXPECT_EQ(prompt.Last().title, MessageTitle);
        EXPECT_FALSE(progressOpen);
        EXPECT_TRUE(preview.isVisible());
        EXPECT_TRUE(preview.findChild<QToolBar*>()->isEnabled());
    }
}

// The progress window is as wide as its whole title needs, the longest report title at the
// desktop's font and at a larger one.
TEST(PreviewWindow, TheProgressWindowShowsItsWholeTitle) {
    const QFont desktop = QApplication::font();
    struct RestoreFont {
        QFont font;
        ~RestoreFont() { QApplication::setFont(font); }
    } restore{desktop};
    for (const double larger : {1.0, 1.5}) {
        QFont font = desktop;
        font.setPointSizeF(desktop.pointSizeF() * larger);
        QApplication::setFont(font);
        LongExport output(QStringLiteral("Attendance Form Closed Activities Report"));
        QStringList faults = {QStringLiteral("no progress window")};
        output.Run([&faults](QProgressDialog* progress) {
            EXPECT_EQ(progress->windowTitle(), "Attendance Form Closed Activities Report");
            faults = WindowFaults(progress);
            progress->cancel();
        });
        EXPECT_TRUE(faults.isEmpty())
            << "font " << larger << ": " << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace brevola::test
