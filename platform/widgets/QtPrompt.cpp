#include "QtPrompt.h"

#include "ScreenFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QStyle>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace brevola {

QWidget* DialogParent() { return QApplication::activeWindow(); }

namespace {

QString TitleOrDefault(const QString& title) { return title.isEmpty() ? DefaultMessageTitle() : title; }

// Pixels inside a box's layout margins that its whole title needs in a window manager's title bar.
int TitleRoom(const QDialog& box) {
    const QStyle* style = box.style();
    return TitleWidth(&box) - style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &box) -
           style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &box);
}

// A message box as wide as its whole title needs: it sizes itself from its layout, so the width
// goes in as room across its layout.
void FitTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) {
        return;
    }
    grid->addItem(new QSpacerItem(TitleRoom(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                  0, 1, grid->columnCount());
}

// An input box the same: its layout is made only when it is shown, so its text takes the width.
void FitTitle(QInputDialog& box) {
    if (auto* text = box.findChild<QLabel*>()) {
        text->setMinimumWidth(TitleRoom(box));
    }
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
    QInputDialog box(DialogParent());
    box.setWindowTitle(TitleOrDefault(title));
    box.setLabelText(text);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(defaultValue);
    FitTitle(box);
    if (box.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return box.textValue();
}

} // namespace brevola
