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
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

void Wait(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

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
    EXPECT_EQ(document.painted, (std::vector<int>{1, 2}));

    EXPECT_EQ(preview.pdfResult, PageOutput::Done);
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
    const QPageLayout saved = ProgramPrinter().pageLayout();
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    const auto toLandscape = [](QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); };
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

// The watchdog and OnModal fail the test instead of waiting for ever.
class ShortModalTimeout : public ::testing::Test {
protected:
    void SetUp() override { qputenv("BREVOLA_MODAL_TIMEOUT_MS", "300"); }
    void TearDown() override { qunsetenv("BREVOLA_MODAL_TIMEOUT_MS"); }
};

TEST_F(ShortModalTimeout, AModalWindowNobodyAnswersFailsTheTestAndIsClosed) {
    EXPECT_NONFATAL_FAILURE(
        {
            QDialog dialog;
            dialog.setWindowTitle(QStringLiteral("Forgotten"));
            dialog.exec();
        },
        "\"Forgotten\" still open");
}

TEST_F(ShortModalTimeout, WaitingForAModalWindowThatNeverComesFails) {
    EXPECT_NONFATAL_FAILURE(
        {
            OnModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
            Wait(std::chrono::milliseconds(600));
        },
        "no modal QFileDialog appeared");
}

} // namespace
} // namespace brevola::test
