#pragma once
// File, printer and print preview dialogs. Windows ask for them only through this; the programs
// install the Qt one, tests a scripted one.
#include "PagedDocument.h"

#include <QString>
#include <optional>

class QPrinter;

namespace brevola {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A file to open; nothing when the user cancels. `filter` as Qt writes it
    // ("Pictures (*.bmp *.jpg);;All files (*)").
    virtual std::optional<QString> OpenFile(const QString& title, const QString& folder,
                                            const QString& filter) = 0;
    // A file to write, starting at `presetPath`; nothing when the user cancels.
    virtual std::optional<QString> SaveFile(const QString& title, const QString& presetPath,
                                            const QString& filter) = 0;
    // Printer set-up on ProgramPrinter(); false when cancelled (the printer is then unchanged).
    virtual bool PrinterSetup(const QString& title) = 0;
    // A preview of the document, shown maximized, from which the user prints (on ProgramPrinter())
    // or exports a PDF file. Returns when the preview is closed.
    virtual void PrintPreview(const QString& title, PagedDocument& document) = 0;
};

// The dialogs in force; a silent one (cancels everything, previews nothing) until a program
// installs its own.
Dialogs& DialogService();
// Installs dialogs (not owned); nullptr restores the silent one.
void SetDialogService(Dialogs* dialogs);

// The program's one printer: printer set-up changes it, every print and preview uses it
// (made with the Qt dialogs, in the widgets library).
QPrinter& ProgramPrinter();

} // namespace brevola
