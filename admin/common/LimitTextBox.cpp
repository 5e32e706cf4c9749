/*
 * Enforces the length and quote rule on a line box or a plain text box. Attach creates a
 * LimitTextBox parented to the box and calls OnChanged on each textChanged. OnChanged runs Apply
 * and then the optional extra rule, and writes the text back only when it differs. A Suspend
 * object marks a window with a property, and OnChanged skips any box inside a marked window.
 */
#include "LimitTextBox.h"

#include "Helpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace brevola {

// Parented to the box, so the rule is deleted together with it.
LimitTextBox::LimitTextBox(QObject* box, int limit) : QObject(box), limit_(limit) {}

namespace {
constexpr const char* SuspendedProperty = "brevolaLimitsSuspended";

bool Suspended(const QWidget* box) {
    // Walks up the parent chain: a mark on any ancestor window suspends the box.
    for (const QWidget* widget = box; widget; widget = widget->parentWidget()) {
        if (widget->property(SuspendedProperty).toBool()) {
            return true;
        }
    }
    return false;
}
} // namespace

LimitTextBox::Suspend::Suspend(QWidget* window)
    : window_(window), was_(window->property(SuspendedProperty).toBool()) {
    window_->setProperty(SuspendedProperty, true);
}

LimitTextBox::Suspend::~Suspend() {
    window_->setProperty(SuspendedProperty, was_);
}

LimitTextBox* LimitTextBox::Attach(QLineEdit* box, int limit, ExtraRule extra) {
    auto* rule = new LimitTextBox(box, limit);
    rule->line_ = box;
    rule->extra_ = std::move(extra);
    connect(box, &QLineEdit::textChanged, rule, [rule] { rule->OnChanged(); });
    return rule;
}

LimitTextBox* LimitTextBox::Attach(QPlainTextEdit* box, int limit, ExtraRule extra) {
    auto* rule = new LimitTextBox(box, limit);
    rule->plain_ = box;
    rule->extra_ = std::move(extra);
    connect(box, &QPlainTextEdit::textChanged, rule, [rule] { rule->OnChanged(); });
    return rule;
}

QString LimitTextBox::Apply(const QString& text, int limit) {
    // A cut text goes through the apostrophe check as the change it raises would.
    const QString kept = text.trimmed().size() > limit ? text.left(limit) : text;
    return CheckApostrophe(kept) ? kept : QString();
}

void LimitTextBox::OnChanged() {
    // busy_ is set below, so the setText or setPlainText that follows returns here at once instead
    // of re-running the rule.
    if (busy_) {
        return; // our own change
    }
    if (Suspended(line_ ? static_cast<QWidget*>(line_) : plain_)) {
        return;
    }
    busy_ = true;
    const QString text = line_ ? line_->text() : plain_->toPlainText();
    QString kept = Apply(text, limit_);
    // The extra rule runs only on a non-empty text that passed the quote check.
    if (!kept.isEmpty() && extra_ && !extra_(kept)) {
        kept.clear();
    }
    if (kept != text) {
        if (line_) {
            line_->setText(kept);
        } else {
            plain_->setPlainText(kept);
            // setPlainText leaves the cursor at the start; moving it to the end lets typing
            // continue after the kept text.
            plain_->moveCursor(QTextCursor::End);
        }
    }
    busy_ = false;
}

} // namespace brevola
