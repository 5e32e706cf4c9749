#include "QtPrompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QStyle>
#include <QInputDialog>
#include <QMessageBox>

namespace brevola {

QWidget* DialogParent() { return QApplication::activeWindow(); }

namespace {

QString TitleOrDefault(const QString& title) { return title.isEmpty() ? DefaultMessageTitle() : title; }

// A message box as wide as a window manager's title bar needs for its whole title (bold, beside
// an icon and three buttons).
void FitTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) {
        return;
    }
    QFont bold = box.font();
    bold.setBold(true);
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 4 * bar;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

PromptAnswer QtPrompt::Message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title) {
    QMessageBox box(DialogParent());
    box.setWindowTitle(TitleOrDefault(title));
    box.setText(text);
    switch (icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    FitTitle(box);
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    default: return PromptAnswer::Cancel;
    }
}

std::optional<QString> QtPrompt::Input(const QString& text, const QString& title, const QString& defaultValue) {
    bool ok = false;
    const QString value =
        QInputDialog::getText(DialogParent(), TitleOrDefault(title), text, QLineEdit::Normal, defaultValue, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace brevola
