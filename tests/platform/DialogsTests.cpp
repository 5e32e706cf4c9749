// The dialog interface: the Qt dialogs, the scripted ones tests use, and the modal watchdog.
#include "ChooseFile.h"
#include "Dialogs.h"
#include "FakeDocument.h"
#include "ModalWatchdog.h"
#include "PreviewWindow.h"
#include "QtDialogs.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// While a ScriptedDialogs is alive, DialogService returns it, and its PrintPreview records a
// PreviewDocument of the two-page FakeDocument instead of showing a window.
TEST(ScriptedDialogs, PreviewKeepsEveryPagesTextsAndWritesThePdf) {
    ScriptedDialogs dialogs;
    FakeDocument document(2);
    DialogService().PrintPreview(QStringLiteral("Attendance"), document);

    ASSERT_EQ(dialogs.previews.size(), 1u);
    const PreviewDocument& preview = dialogs.previews.front();
    EXPECT_EQ(preview.title, "Attendance");
    EXPECT_EQ(preview.pageCount, 2);
    ASSERT_EQ(preview.pages.size(), 2u);
    EXPECT_EQ(preview.pages[0].Texts(), QStringList{"Page 1"});
    // At the printer's resolution: 72 points from the left edge is one inch.
    EXPECT_NEAR(preview.pages[0].texts[0].position.x(), ProgramPrinter().resolution(), 1);
    EXPECT_EQ(preview.pages[0].shapes, 1);
    EXPECT_TRUE(preview.pages[1].Shows("Page 2"));
    EXPECT_FALSE(preview.pages[1].Shows("Page 1"));
    EXPECT_EQ(preview.Texts(), (QStringList{"Page 1", "Page 2"}));
    // painted lists page numbers in the order they were painted.
    EXPECT_EQ(document.painted, (std::vector<int>{1, 2}));

    EXPECT_EQ(preview.pdfResult, PageOutput::Done);
    // The PDF is written where the document was exported; "/Count 2" checks that the file holds
    // two pages.
    EXPECT_EQ(document.exportedTo, preview.pdfFile);
    QFile pdf(preview.pdfFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << preview.pdfFile.toStdString();
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Count 2"));
    EXPECT_EQ(dialogs.Last().kind, DialogKind::PrintPreview);
}

TEST(ScriptedDialogs, FileDialogsAnswerInTurnAndCancelWithoutAnAnswer) {
    ScriptedDialogs dialogs;
    // Answers queue in order and are taken by OpenFile and SaveFile alike; nullopt scripts a
    // cancel.
    dialogs.AnswerFile(QStringLiteral("/tmp/a.bmp"));
    dialogs.AnswerFile(std::nullopt);
    dialogs.AnswerFile(QStringLiteral("/tmp/log.txt"));

    struct Case {
        DialogKind kind;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {DialogKind::OpenFile, QStringLiteral("/tmp/a.bmp")},
        {DialogKind::OpenFile, std::nullopt},
        {DialogKind::SaveFile, QStringLiteral("/tmp/log.txt")},
        {DialogKind::SaveFile, std::nullopt}, // script used up: cancelled
    };
    for (const Case& c : cases) {
        // Each call is logged with its kind, path and filter, so calls[3] is the fourth call, the
        // unscripted save.
        const auto answer = c.kind == DialogKind::OpenFile
                                ? DialogService().OpenFile("Open", "/pictures", "Pictures (*.bmp)")
                                : DialogService().SaveFile("Save", "/tmp/Log.txt", "Text (*.txt)");
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(dialogs.Last().kind, c.kind);
    }
    ASSERT_EQ(dialogs.calls.size(), 4u);
    EXPECT_EQ(dialogs.calls[0].path, "/pictures");
    EXPECT_EQ(dialogs.calls[0].filter, "Pictures (*.bmp)");
    EXPECT_EQ(dialogs.calls[3].path, "/tmp/Log.txt");
}

TEST(ScriptedDialogs, PrinterSetUpChangesTheProgramPrinterOnlyWhenAccepted) {
    ScriptedDialogs dialogs;
    // ProgramPrinter is shared for the whole process, so its layout is saved here and restored at
    // the end for later tests.
    const QPageLayout saved = ProgramPrinter().pageLayout();
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    const auto toLandscape = [](QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); };
    // Both answers carry the same landscape change, yet only the accepted one leaves the printer
    // in landscape.
    dialogs.AnswerPrinterSetup(false, toLandscape);
    EXPECT_FALSE(DialogService().PrinterSetup("Print Setup"));
    EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    dialogs.AnswerPrinterSetup(true, toLandscape);
    EXPECT_TRUE(DialogService().PrinterSetup("Print Setup"));
    EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(DialogService().PrinterSetup("Print Setup")); // script used up: cancelled
    ProgramPrinter().setPageLayout(saved);
}

TEST(DialogService, IsSilentUntilOneIsInstalledAndAfterItIsRemoved) {
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(&DialogService(), &dialogs);
    }
    EXPECT_EQ(DialogService().OpenFile("Open", "/", "*"), std::nullopt);
    EXPECT_FALSE(DialogService().PrinterSetup("Print Setup"));
    FakeDocument document(3);
    DialogService().PrintPreview("Nothing", document);
    EXPECT_TRUE(document.painted.empty());
    EXPECT_TRUE(document.written.empty());
}

TEST(QtDialogs, PrinterSetUpWorksOnTheProgramPrinterAndTellsAcceptFromCancel) {
    QtDialogs dialogs;
    for (const bool accept : {false, true}) {
        // OnModal runs the handler on the next modal QPrintDialog, whose accept or reject ends the
        // exec inside PrinterSetup, so one QtDialogs is checked for both outcomes.
        OnModal<QPrintDialog>([accept](QPrintDialog* dialog) {
            EXPECT_EQ(dialog->printer(), &ProgramPrinter());
            EXPECT_EQ(dialog->windowTitle(), "Print Setup");
            accept ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(dialogs.PrinterSetup(QStringLiteral("Print Setup")), accept);
    }
}

TEST(QtDialogs, FileDialogsReturnTheChosenFileOrNothing) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("photo.bmp"));
    // The file is created so that it exists to be chosen from the folder.
    QFile(file).open(QIODevice::WriteOnly);
    QtDialogs dialogs;

    OnModal<QFileDialog>([&file](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Choose a picture");
        Choose(dialog, file);
    });
    EXPECT_EQ(dialogs.OpenFile(QStringLiteral("Choose a picture"), folder.path(),
                               QStringLiteral("Pictures (*.bmp)")),
              file);

    OnModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(
        dialogs.SaveFile(QStringLiteral("Save"), folder.filePath("Log.txt"), QStringLiteral("Text (*.txt)")),
        std::nullopt);
}

TEST(QtDialogs, PreviewIsOurMaximizedPreviewWindowAndReturnsWhenClosed) {
    QtDialogs dialogs;
    // Of 500 pages, only those scrolled into view by the single grab are painted, which the check
    // puts at fewer than 5.
    FakeDocument document(500);
    bool shown = false;
    OnModal<PreviewWindow>([&](PreviewWindow* preview) {
        shown = true;
        EXPECT_EQ(preview->windowTitle(), "Monthly Report");
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        preview->grab(); // paints it as the screen would
        preview->findChild<QAction*>(QStringLiteral("ClosePreview"))->trigger();
    });
    dialogs.PrintPreview(QStringLiteral("Monthly Report"), document);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(document.painted.empty());
    EXPECT_LT(document.painted.size(), 5u); // only what came into view
}

// The watchdog and OnModal fail the test instead of waiting for ever, and never take a window the
// program is working in or the test is waiting for as a stuck one, however long it stays.
class ShortModalTimeout : public ::testing::Test {
protected:
    // The environment variable sets ModalTimeout to 300 ms for these tests, and TearDown removes
    // it so later tests keep the default.
    void SetUp() override { qputenv("BREVOLA_MODAL_TIMEOUT_MS", "300"); }
    void TearDown() override { qunsetenv("BREVOLA_MODAL_TIMEOUT_MS"); }

    // Long enough for a window nobody answers to be taken as stuck several times over.
    static bool Waited(const QElapsedTimer& since) { return since.elapsed() > 3 * ModalTimeout().count(); }
};

TEST_F(ShortModalTimeout, AModalWindowNobodyAnswersFailsTheTestAndIsClosed) {
    // A blinking cursor is not progress.
    const std::function<int()> questions[] = {
        [] {
            QDialog dialog;
            dialog.setWindowTitle(QStringLiteral("Forgotten"));
            return dialog.exec();
        },
        [] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Forgotten"), QStringLiteral("Delete?"),
                            QMessageBox::Yes | QMessageBox::No);
            return box.exec();
        },
        [] {
            QInputDialog input;
            input.setWindowTitle(QStringLiteral("Forgotten"));
            return input.exec();
        },
    };
    for (const auto& question : questions) {
        // Each exec is ended by the watchdog and returns Rejected, and EXPECT_NONFATAL_FAILURE
        // requires the failure message to name the window by its title.
        EXPECT_NONFATAL_FAILURE(EXPECT_EQ(question(), QDialog::Rejected), "\"Forgotten\" still open");
    }
}

TEST_F(ShortModalTimeout, AWindowAtWorkOrAwaitedIsNeverStuck) {
    struct Case {
        const char* what;
        std::function<void(QProgressDialog&)> run;
    };
    const Case cases[] = {
        {"work in the program's own loop, as an export does",
         [](QProgressDialog& progress) {
             progress.show();
             QElapsedTimer since;
             since.start();
             // The value changes on every pass while events are processed, for more than three
             // timeouts (over 900 ms).
             for (int page = 0; !Waited(since) && !progress.wasCanceled(); ++page) {
                 progress.setValue(page % 100);
                 QCoreApplication::processEvents();
             }
         }},
        {"work in the program's own loop whose bar stands still, one long step",
         [](QProgressDialog& progress) {
             progress.show();
             QElapsedTimer since;
             since.start();
             // Events are processed but the value never moves; the window must still be visible
             // afterwards.
             while (!Waited(since) && !progress.wasCanceled() && progress.isVisible()) {
                 QCoreApplication::processEvents();
             }
             EXPECT_TRUE(progress.isVisible()) << "closed while at work";
         }},
        {"work that reports from outside while the window waits in its exec()",
         [](QProgressDialog& progress) {
             QElapsedTimer since;
             since.start();
             QTimer step;
             // Work driven from outside: a 20 ms timer moves the bar while the dialog sits in
             // exec, and accepts it once Waited is true.
             QObject::connect(&step, &QTimer::timeout, &progress, [&] {
                 progress.setValue((progress.value() + 1) % 100);
                 if (Waited(since)) {
                     progress.accept();
                 }
             });
             step.start(20);
             progress.exec();
         }},
        {"a window the test answers by its own timer",
         [](QProgressDialog& progress) {
             // As in the previous case, except that the bar never moves and a DrivingModals is
             // alive for the whole run.
             DrivingModals driving;
             QElapsedTimer since;
             since.start();
             QTimer answer;
             QObject::connect(&answer, &QTimer::timeout, &progress, [&] {
                 if (Waited(since)) {
                     progress.accept();
                 }
             });
             answer.start(20);
             progress.exec();
         }},
    };
    for (const Case& c : cases) {
        QProgressDialog progress(QStringLiteral("Working"), QStringLiteral("Cancel"), 0, 100);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(0);
        // With autoReset off, the dialog is not reset when the value reaches the maximum; minimum
        // duration 0 shows it at once.
        progress.setAutoReset(false);
        c.run(progress);
        // wasCanceled staying false shows the watchdog never took the window as stuck.
        EXPECT_FALSE(progress.wasCanceled()) << c.what;
    }
}

TEST_F(ShortModalTimeout, WaitingForAModalWindowThatNeverComesFailsAtTheTestsEnd) {
    // No QFileDialog ever opens, so FinishModalWaits must report the unmet wait as a non-fatal
    // failure.
    EXPECT_NONFATAL_FAILURE(
        {
            OnModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
            FinishModalWaits();
        },
        "no modal QFileDialog appeared");
    // A wait given up by the test says nothing.
    OnModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); })->Cancel();
}

} // namespace
} // namespace brevola::test
