// The dialog interface: the Qt dialogs, the scripted ones tests use, and the modal watchdog.
#include "Dialogs.h"
#include "ModalWatchdog.h"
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
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// Two pages: a heading and a line on the first, a closing text on the second.
void PaintTwoPages(QPrinter& printer) {
    QPainter painter(&printer);
    painter.drawText(QPointF(100, 200), QStringLiteral("Monthly Report"));
    painter.drawLine(QPointF(0, 300), QPointF(500, 300));
    printer.newPage();
    painter.drawText(QPointF(100, 200), QStringLiteral("End"));
}

// Types the path into the file name box and accepts (selectFile() leaves a focused box alone).
void Choose(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept()
}

void Wait(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(ScriptedDialogs, PreviewKeepsEveryPagesTextsAndWritesThePdf) {
    ScriptedDialogs dialogs;
    DialogService().PrintPreview(QStringLiteral("Attendance"), PaintTwoPages);

    ASSERT_EQ(dialogs.previews.size(), 1u);
    const PreviewDocument& document = dialogs.previews.front();
    EXPECT_EQ(document.title, "Attendance");
    ASSERT_EQ(document.pages.size(), 2u);
    EXPECT_EQ(document.pages[0].Texts(), QStringList{"Monthly Report"});
    EXPECT_EQ(document.pages[0].texts[0].position.x(), 100);
    EXPECT_EQ(document.pages[0].shapes, 1);
    EXPECT_TRUE(document.pages[1].Shows("End"));
    EXPECT_FALSE(document.pages[1].Shows("Monthly Report"));
    EXPECT_EQ(document.Texts(), (QStringList{"Monthly Report", "End"}));

    QFile pdf(document.pdfFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << document.pdfFile.toStdString();
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Count 2"));
    EXPECT_EQ(dialogs.Last().kind, DialogKind::PrintPreview);
}

TEST(ScriptedDialogs, PreviewUsesTheProgramPrintersPage) {
    ScriptedDialogs dialogs;
    const QPageLayout saved = ProgramPrinter().pageLayout();
    ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
    QSize seen;
    DialogService().PrintPreview(QStringLiteral("Wide"), [&seen](QPrinter& printer) {
        QPainter painter(&printer);
        seen = QSize(printer.width(), printer.height());
    });
    ProgramPrinter().setPageLayout(saved);
    EXPECT_GT(seen.width(), seen.height());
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
    bool painted = false;
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(&DialogService(), &dialogs);
    }
    EXPECT_EQ(DialogService().OpenFile("Open", "/", "*"), std::nullopt);
    EXPECT_FALSE(DialogService().PrinterSetup("Print Setup"));
    DialogService().PrintPreview("Nothing", [&painted](QPrinter&) { painted = true; });
    EXPECT_FALSE(painted);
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

TEST(QtDialogs, PreviewIsMaximizedAndExportsTheDocumentAsPdf) {
    QTemporaryDir folder;
    const QString pdfFile = folder.filePath(QStringLiteral("report.pdf"));
    QtDialogs dialogs;
    int paints = 0;
    bool shown = false;
    OnModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        shown = true;
        EXPECT_EQ(preview->windowTitle(), "Monthly Report");
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(preview->printer(), &ProgramPrinter());
        auto* exportPdf = preview->findChild<QAction*>(QStringLiteral("ExportPdf"));
        ASSERT_NE(exportPdf, nullptr);
        OnModal<QFileDialog>([&pdfFile](QFileDialog* dialog) { Choose(dialog, pdfFile); });
        exportPdf->trigger();
        preview->reject();
    });
    dialogs.PrintPreview(QStringLiteral("Monthly Report"), [&paints](QPrinter& printer) {
        ++paints;
        PaintTwoPages(printer);
    });
    EXPECT_TRUE(shown);
    EXPECT_GE(paints, 2); // the preview's pages and the export
    QFile pdf(pdfFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << QDir(folder.path()).entryList().join(",").toStdString();
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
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
