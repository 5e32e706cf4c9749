/*
 * Records each message box and input box the program shows, and answers them from the queues that
 * Answer and AnswerInput fill, oldest first. onMessage runs before the queue is read, so a
 * callback that queues an answer decides the box it sees.
 */
#include "ScriptedPrompt.h"

#include <QStringList>

namespace brevola::test {

PromptAnswer ScriptedPrompt::Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                                     const QString& title) {
    messages.push_back({text, title, icon, buttons});
    if (onMessage) {
        onMessage(messages.back());
    }
    if (!answers_.empty()) {
        const PromptAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // With no queued answer, an Ok-only box answers Ok, an OkCancel box answers Cancel, and every
    // other button set answers No.
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::OkCancel: return PromptAnswer::Cancel;
    default: return PromptAnswer::No;
    }
}

// Title and default value are ignored; an empty queue reads as Cancel, just as a queued nullopt
// does.
std::optional<QString> ScriptedPrompt::Input(const QString& text, const QString&, const QString&) {
    inputPrompts.push_back(text);
    if (inputs_.empty()) {
        return std::nullopt;
    }
    auto value = inputs_.front();
    inputs_.pop_front();
    return value;
}

QStringList ScriptedPrompt::Texts() const {
    QStringList texts;
    for (const auto& m : messages) {
        texts << m.text;
    }
    return texts;
}

} // namespace brevola::test
