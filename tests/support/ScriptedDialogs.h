#pragma once
// Dialogs for tests: records every call, answers from a script, and renders print previews into
// pages whose texts tests can read (every page painted as the preview paints it, and the PDF
// export).
#include "Dialogs.h"

#include <QPointF>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <vector>

namespace brevola::test {

enum class DialogKind { OpenFile, SaveFile, PrinterSetup, PrintPreview };

struct DialogCall {
    DialogKind kind;
    QString title;
    QString path; // the start folder (open) or preset path (save)
    QString filter;
};

// A text drawn on a page, at its place in device pixels of the printer.
struct PlacedText {
    QPointF position;
    QString text;
};

struct PreviewPage {
    std::vector<PlacedText> texts;
    int shapes = 0;   // lines, rectangles, paths
    int pictures = 0; // pixmaps and images

    QStringList Texts() const;
    // True when one drawn text equals `text`.
    bool Shows(const QString& text) const;
};

struct PreviewDocument {
    QString title;
    int pageCount = 0;              // the document's own count
    std::vector<PreviewPage> pages; // every page as the preview paints it
    QString pdfFile;                // the same document exported as PDF
    PageOutput pdfResult = PageOutput::Done;
    // Every drawn text of every page, in drawing order.
    QStringList Texts() const;
};

class ScriptedDialogs final : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers for the next file dialogs (open and save alike); nullopt = Cancel. Without one the
    // dialog is cancelled.
    void AnswerFile(std::optional<QString> path) { files_.push_back(std::move(path)); }
    // Answer for the next printer set-up; `change` is applied to the printer when accepted.
    // Without one the set-up is cancelled.
    void AnswerPrinterSetup(bool accept, std::function<void(QPrinter&)> change = {}) {
        printerSetups_.push_back({accept, std::move(change)});
    }

    std::optional<QString> OpenFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> SaveFile(const QString& title, const QString& presetPath,
                                    const QString& filter) override;
    bool PrinterSetup(const QString& title) override;
    void PrintPreview(const QString& title, PagedDocument& document) override;

    std::vector<DialogCall> calls;
    std::vector<PreviewDocument> previews;
    // Called for every dialog before it is answered (a test may act while it is "open").
    std::function<void(const DialogCall&)> onDialog;

    const DialogCall& Last() const { return calls.back(); }

private:
    struct PrinterSetupAnswer {
        bool accept;
        std::function<void(QPrinter&)> change;
    };
    std::optional<QString> NextFile();
    void Record(DialogCall call);

    std::deque<std::optional<QString>> files_;
    std::deque<PrinterSetupAnswer> printerSetups_;
    QTemporaryDir pdfFolder_;
};

} // namespace brevola::test
