#include "LimitTextBox.h"

#include "Helpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace brevola {

LimitTextBox::LimitTextBox(QObject* box, int limit) : QObject(box), limit_(limit) {}

LimitTextBox* LimitTextBox::Attach(QLineEdit* box, int limit) {
    auto* rule = new LimitTextBox(box, limit);
    rule->line_ = box;
    connect(box, &QLineEdit::textChanged, rule, [rule] { rule->OnChanged(); });
    return rule;
}

LimitTextBox* LimitTextBox::Attach(QPlainTextEdit* box, int limit) {
    auto* rule = new LimitTextBox(box, limit);
    rule->plain_ = box;
    connect(box, &QPlainTextEdit::textChanged, rule, [rule] { rule->OnChanged(); });
    return rule;
}

QString LimitTextBox::Apply(const QString& text, int limit) {
    // A cut text goes through the apostrophe check as the change it raises would.
    const QString kept = text.trimmed().size() > limit ? text.left(limit) : text;
    return CheckApostrophe(kept) ? kept : QString();
}

void LimitTextBox::OnChanged() {
    if (busy_) {
        return; // our own change
    }
    busy_ = true;
    const QString text = line_ ? line_->text() : plain_->toPlainText();
    const QString kept = Apply(text, limit_);
    if (kept != text) {
        if (line_) {
            line_->setText(kept);
        } else {
            plain_->setPlainText(kept);
            plain_->moveCursor(QTextCursor::End);
        }
    }
    busy_ = false;
}

} // namespace brevola
