#pragma once
// Message and input boxes. The domain and the windows talk to the user only through this;
// the programs install a QMessageBox-based one, tests a scripted one.
#include <QString>
#include <optional>

namespace brevola {

enum class PromptIcon { None, Information, Exclamation, Question, Critical };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

class Prompt {
public:
    virtual ~Prompt() = default;
    // An empty title means the program's default message title.
    virtual PromptAnswer Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                                 const QString& title) = 0;
    // Returns nothing when the user cancels.
    virtual std::optional<QString> Input(const QString& text, const QString& title,
                                         const QString& defaultValue) = 0;
};

// The prompt in force; a silent one (answers Ok / Cancel) until a program installs its own.
Prompt& Prompts();
// Installs a prompt (not owned); nullptr restores the silent one.
void SetPrompt(Prompt* prompt);

// "Zelko Time Attendace": the title of both programs' own messages.
inline const QString MessageTitle = QStringLiteral("Zelko Time Attendace");

// The title that messages without a title of their own carry.
QString DefaultMessageTitle();

// Shorthands.
PromptAnswer ShowMessage(const QString& text, PromptIcon icon = PromptIcon::None, const QString& title = {});
bool AskYesNo(const QString& text, const QString& title = {});

} // namespace brevola
