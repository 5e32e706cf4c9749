/*
 * Implements the dialog calls with Qt's standard file and print dialogs and the print preview,
 * each parented to the active window and run modally.
 */
#include "QtDialogs.h"
#include "QtPrompt.h"

#include "PreviewWindow.h"
#include "ScreenFit.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QScreen>

namespace brevola {
namespace {

// QFileDialog returns an empty path when the user cancels, and that becomes no value.
std::optional<QString> Chosen(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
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
    // The shared program printer takes the user's choices, so later prints use them.
    QPrintDialog dialog(&ProgramPrinter(), DialogParent());
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::PrintPreview(const QString& title, PagedDocument& document) {
    PreviewWindow preview(document, title, DialogParent());
    // The window manager maximizes it; where none does, it is as large as the screen allows.
    preview.resize(ScreenRoom(&preview));
    if (const QScreen* screen = preview.screen()) {
        preview.move(screen->availableGeometry().topLeft());
    }
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // Returns only once the preview is closed.
    preview.exec();
}

} // namespace brevola
