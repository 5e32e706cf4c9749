#pragma once
#include "Prompt.h"

class QWidget;

namespace brevola {

// The parent of the program's message boxes and dialogs: the active window.
QWidget* DialogParent();

// The real prompt: QMessageBox and QInputDialog.
class QtPrompt final : public Prompt {
public:
    PromptAnswer Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                         const QString& title) override;
    std::optional<QString> Input(const QString& text, const QString& title, const QString& defaultValue) override;
};

} // namespace brevola
