#pragma once
#include "Dialogs.h"

namespace brevola {

// The real dialogs: QFileDialog, QPrintDialog and our print preview (PreviewWindow).
class QtDialogs final : public Dialogs {
public:
    std::optional<QString> OpenFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> SaveFile(const QString& title, const QString& presetPath,
                                    const QString& filter) override;
    bool PrinterSetup(const QString& title) override;
    void PrintPreview(const QString& title, PagedDocument& document) override;
};

} // namespace brevola
