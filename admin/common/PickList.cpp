#include "PickList.h"

#include "ListGrid.h"
#include "WindowHelpers.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace brevola {

PickListForm::PickListForm(PickKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    setModal(true);
    SetBackground(this, WindowsColor(PickListBackColor));
}

void PickListForm::SetUpList(const QString& caption, const QString& title, const QString& gridName,
                             int gridLeft, int gridTop, int gridWidth, int gridHeight,
                             const QString& chooseCaption, int chooseLeft, int chooseTop, int chooseWidth,
                             int chooseHeight) {
    setWindowTitle(caption);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: purple;"));
    label->setGeometry(Twips(gridLeft), Twips(120), Twips(gridWidth), Twips(315));

    if (!grid_) {
        SetGrid(new ListGrid(this));
        grid_->SetBackColor(WindowsColor(PickListBackColor));
    }
    grid_->setObjectName(gridName);
    grid_->setGeometry(Twips(gridLeft), Twips(gridTop), Twips(gridWidth), Twips(gridHeight));

    auto* choose = new QPushButton(chooseCaption, this);
    choose->setGeometry(Twips(chooseLeft), Twips(chooseTop), Twips(chooseWidth), Twips(chooseHeight));
    SetChooseButton(choose);

    const int right = std::max(gridLeft + gridWidth, chooseLeft + chooseWidth);
    const int bottom = std::max(gridTop + gridHeight, chooseTop + chooseHeight);
    // Never narrower than its title, which the title bar would cut.
    setFixedSize(std::max(Twips(right + gridLeft), TitleWidth(this)), Twips(bottom + 240));
    CenterForm(this);
}

void PickListForm::SetGrid(ListGrid* grid) {
    grid_ = grid;
    // The list is used from the keyboard as with the mouse: the arrows walk its rows, Return
    // chooses the current one, Tab goes on to the buttons (the chosen row stays, as the program's
    // keys have it for every grid) and Escape closes the list choosing nothing.
    grid_->installEventFilter(this);
}

bool PickListForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            CmdPilih();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PickListForm::showEvent(QShowEvent* event) {
    FitToGrid();
    QDialog::showEvent(event);
    // The list opens with its rows under the keys, whatever controls come before them, on a row the
    // user sees (a list may keep a row hidden first): Return chooses what is shown.
    if (grid_) {
        if (const int row = grid_->Row(); row >= grid_->FixedRows() && !grid_->RowShown(row)) {
            grid_->SetCurrent(grid_->ShownRowFrom(row), grid_->Col());
        }
        grid_->setFocus(Qt::OtherFocusReason);
    }
}

void PickListForm::FitToGrid() {
    if (grid_) {
        FitFormToGrid(this, *grid_);
    }
}

void PickListForm::SetChooseButton(QPushButton* button) {
    cmdPilih_ = button;
    cmdPilih_->setObjectName(QStringLiteral("CmdPilih"));
    cmdPilih_->setAutoDefault(false);
    connect(cmdPilih_, &QPushButton::clicked, this, [this] { CmdPilih(); });
}

std::optional<int> PickListForm::ChosenPosition() const {
    const int row = grid_->Row();
    const int rows = grid_->Rows();
    if (row >= rows - 1) {
        return std::nullopt; // the empty last row
    }
    return (row >= 1 && rows >= 2) ? row : 0;
}

void PickListForm::CmdPilih() {
    const std::optional<int> position = ChosenPosition();
    if (!position) {
        return;
    }
    if (caller_) {
        caller_->SetPickedIndex(kind_, *position);
    }
    Unload();
    accept();
}

void PickListForm::Unload() {
    caller_ = nullptr;
}

void PickListForm::reject() {
    Unload();
    QDialog::reject();
}

void PickListForm::closeEvent(QCloseEvent* event) {
    Unload();
    QDialog::closeEvent(event);
}

bool ShowPickList(PickListForm& list, PickListCaller& caller, const int& indexMember) {
    const int remembered = indexMember;
    list.SetCaller(&caller);
    list.exec();
    list.SetCaller(nullptr);
    return indexMember != remembered && indexMember != 0;
}

} // namespace brevola
