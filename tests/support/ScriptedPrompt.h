#pragma once
// A prompt for tests: records every message and answers from a script.
#include "Prompt.h"

#include <deque>
#include <vector>

namespace brevola::test {

// The title every message box of the programs shows.
inline const QString Title = QStringLiteral("Zelko Time Attendace");

struct ShownMessage {
    QString text;
    QString title; // as the program passed it ("" = default title)
    PromptIcon icon;
    PromptButtons buttons;
};

class ScriptedPrompt final : public Prompt {
public:
    ScriptedPrompt() { SetPrompt(this); }
    ~ScriptedPrompt() override { SetPrompt(nullptr); }

    // Answers for the next message boxes; without one, Ok-only boxes answer Ok and others No/Cancel.
    void Answer(PromptAnswer answer) { answers_.push_back(answer); }
    // Answers for the next input boxes; nullopt = Cancel.
    void AnswerInput(std::optional<QString> value) { inputs_.push_back(std::move(value)); }

    PromptAnswer Message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title) override;
    std::optional<QString> Input(const QString& text, const QString& title, const QString& defaultValue) override;

    std::vector<ShownMessage> messages;
    std::vector<QString> inputPrompts;
    // Called for every message before it is answered (a test may act while the box is "open").
    std::function<void(const ShownMessage&)> onMessage;

    QStringList Texts() const;
    const ShownMessage& Last() const { return messages.back(); }
    void Clear() { messages.clear(); inputPrompts.clear(); }

private:
    std::deque<PromptAnswer> answers_;
    std::deque<std::optional<QString>> inputs_;
};

} // namespace brevola::test
