#include "QtDialogs.h"
#include "QtPrompt.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace brevola {
namespace {


std::optional<QString> Chosen(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

// Writes the document to a PDF file the user names, on the program printer's page layout.
void ExportPdf(QWidget* parent, const QString& title, const Dialogs::PaintCallback& paint) {
    const QString path = QFileDialog::getSaveFileName(parent, title, title + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setPageLayout(ProgramPrinter().pageLayout());
    pdf.setDocName(title);
    paint(pdf);
}

} // namespace

std::optional<QString> QtDialogs::OpenFile(const QString& title, const QString& folder,
                                           const QString& filter) {
    return Chosen(QFileDialog::getOpenFileName(DialogParent(), title, folder, filter));
}

std::optional<QString> QtDialogs::SaveFile(const QString& title, const QString& presetPath,
                                           const QString& filter) {
    return Chosen(QFileDialog::getSaveFileName(DialogParent(), title, presetPath, filter));
}

bool QtDialogs::PrinterSetup(const QString& title) {
    QPrintDialog dialog(&ProgramPrinter(), DialogParent());
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::PrintPreview(const QString& title, const PaintCallback& paint) {
    QPrintPreviewDialog preview(&ProgramPrinter(), DialogParent());
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* printer) { paint(*printer); });
    if (auto* toolBar = preview.findChild<QToolBar*>()) {
        QAction* pdf = toolBar->addAction(QStringLiteral("Export PDF"));
        pdf->setObjectName(QStringLiteral("ExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &preview,
                         [&preview, &title, &paint] { ExportPdf(&preview, title, paint); });
    }
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

} // namespace brevola
