/*
 * Keeps the prompt in force behind one pointer, which starts at a silent prompt and returns to it
 * on nullptr, so Prompts() always has one to call.
 */
#include "Prompt.h"

namespace brevola {
namespace {

class SilentPrompt final : public Prompt {
public:
    PromptAnswer Message(const QString&, PromptButtons buttons, PromptIcon, const QString&) override {
        // Only an Ok-only box answers Ok; every other choice gets Cancel, so AskYesNo reads a
        // silent answer as No.
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    std::optional<QString> Input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

SilentPrompt silentPrompt;
Prompt* currentPrompt = &silentPrompt;

} // namespace

Prompt& Prompts() { return *currentPrompt; }

void SetPrompt(Prompt* prompt) { currentPrompt = prompt ? prompt : &silentPrompt; }

QString DefaultMessageTitle() { return MessageTitle; }

PromptAnswer ShowMessage(const QString& text, PromptIcon icon, const QString& title) {
    return Prompts().Message(text, PromptButtons::Ok, icon, title);
}

bool AskYesNo(const QString& text, const QString& title) {
    return Prompts().Message(text, PromptButtons::YesNo, PromptIcon::Question, title) == PromptAnswer::Yes;
}

} // namespace brevola
