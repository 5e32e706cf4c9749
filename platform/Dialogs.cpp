/*
 * Keeps one process-wide dialog service. Until a program installs its own, a silent implementation
 * cancels every file and printer request and shows no preview.
 */
#include "Dialogs.h"

namespace brevola {
namespace {

class SilentDialogs final : public Dialogs {
public:
    std::optional<QString> OpenFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> SaveFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    bool PrinterSetup(const QString&) override { return false; }
    void PrintPreview(const QString&, PagedDocument&) override {}
};

SilentDialogs silentDialogs;
Dialogs* currentDialogs = &silentDialogs;

} // namespace

Dialogs& DialogService() {
    return *currentDialogs;
}

void SetDialogService(Dialogs* dialogs) {
    // The installed dialogs are not owned, and a null pointer puts the silent service back.
    currentDialogs = dialogs ? dialogs : &silentDialogs;
}

} // namespace brevola
