#include "FormListAdmin.h"

#include "AdminState.h"
#include "Database.h"
#include "FormAdmin.h"
#include "FormSupport.h"
#include "ProgramState.h"
#include "Prompt.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace brevola {

// The grid's header is its horizontal header, so grid row r is table row r - 1.
FormListAdmin::FormListAdmin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormListAdmin"));
    setWindowTitle(QStringLiteral("List Of Administrator"));
    setModal(true);
    SetBackground(this, WindowsColor(0xC0FFC0));
    setFixedSize(Twips(4800), Twips(4800));

    auto* label = new QLabel(QStringLiteral("List Of Administrators"), this);
    label->setGeometry(Twips(240), Twips(120), Twips(4320), Twips(315));

    gridAdministrator_ = new QTableWidget(this);
    gridAdministrator_->setObjectName(QStringLiteral("GridAdministrator"));
    gridAdministrator_->setGeometry(Twips(240), Twips(480), Twips(4320), Twips(3480));
    gridAdministrator_->verticalHeader()->hide();
    gridAdministrator_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridAdministrator_->setSelectionMode(QAbstractItemView::NoSelection);
    connect(gridAdministrator_, &QTableWidget::currentCellChanged, this, [this] { HighlightGridRow(); });

    cmdPilih_ = new QPushButton(QStringLiteral("Choose Administrator"), this);
    cmdPilih_->setObjectName(QStringLiteral("CmdPilih"));
    cmdPilih_->setGeometry(Twips(2400), Twips(4140), Twips(2160), Twips(375));
    connect(cmdPilih_, &QPushButton::clicked, this, [this] { ChooseAdministrator(); });

    CenterForm(this);
    FillAdminList();
}

int FormListAdmin::CurrentRow() const {
    return gridAdministrator_->currentRow() + 1;
}

int FormListAdmin::RowCount() const {
    return gridAdministrator_->rowCount() + 1;
}

void FormListAdmin::SetCurrentRow(int row) {
    gridAdministrator_->setCurrentCell(row - 1, 0);
}

void FormListAdmin::FillAdminList() {
    gridAdministrator_->setUpdatesEnabled(false);
    gridAdministrator_->clear();
    gridAdministrator_->setColumnCount(1);
    gridAdministrator_->setRowCount(1);
    gridPainting_ = true;
    gridAdministrator_->setColumnWidth(0, Twips(4000));
    gridAdministrator_->setHorizontalHeaderLabels({QStringLiteral("User Name")});
    gridPainting_ = false;
    try {
        const auto& administrators = AdminObject().Administrators();
        for (int position = 1; position <= administrators.Count(); ++position) {
            auto item = administrators.Item(position);
            gridAdministrator_->setItem(position - 1, 0,
                                        new QTableWidgetItem(item ? item->UserName() : QString()));
            gridAdministrator_->setRowCount(position + 1);
        }
    } catch (const DatabaseError& error) {
        ShowMessage(error.Text(), PromptIcon::Critical);
    }
    gridPainting_ = true;
    gridAdministrator_->setCurrentCell(0, 0);
    gridPainting_ = false;
    HighlightGridRow();
    gridAdministrator_->setUpdatesEnabled(true);
}

void FormListAdmin::HighlightGridRow() {
    if (gridPainting_) {
        return;
    }
    if (highlightedRow_ >= RowCount()) {
        highlightedRow_ = 0;
    }
    gridAdministrator_->setUpdatesEnabled(false);
    gridPainting_ = true;
    auto paint = [this](int row, const QBrush& brush) {
        QTableWidgetItem* cell = gridAdministrator_->item(row - 1, 0);
        if (!cell) {
            cell = new QTableWidgetItem;
            gridAdministrator_->setItem(row - 1, 0, cell);
        }
        cell->setBackground(brush);
    };
    if (highlightedRow_ != 0) {
        paint(highlightedRow_, QBrush());
    }
    const int current = CurrentRow();
    if (current >= 1) {
        paint(current, WindowsColor(AddModeColor()));
    }
    highlightedRow_ = current;
    gridPainting_ = false;
    gridAdministrator_->setUpdatesEnabled(true);
}

void FormListAdmin::ChooseAdministrator() {
    const int current = CurrentRow();
    if (current == RowCount() - 1) {
        return; // the empty last row
    }
    if (TempFormAdministrator) {
        int accounts = 0;
        try {
            accounts = AdminObject().Administrators().Count();
        } catch (const DatabaseError&) {
        }
        TempFormAdministrator->IndexAdministrator = (current >= 1 && current <= accounts) ? current : 0;
    }
    TempFormAdministrator = nullptr;
    accept();
}

void FormListAdmin::closeEvent(QCloseEvent* event) {
    TempFormAdministrator = nullptr;
    QDialog::closeEvent(event);
}

void FormListAdmin::reject() {
    TempFormAdministrator = nullptr;
    QDialog::reject();
}

} // namespace brevola
