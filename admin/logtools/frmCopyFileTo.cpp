/*
 * Exports a period's clock records, of one employee or of all, to a text file through
 * ExportPersonalLog. The period comes from PeriodBoxes, the employee from an employee pick list,
 * and the path is typed or picked in a save dialog. The pick list reports its position through
 * SetPickedIndex, and DoFill then writes that employee's code into the read-only code box. Every
 * outcome, including a database error, goes into the information line. Either calendar button, the
 * employee button or a nonempty code clears that line.
 */
#include "frmCopyFileTo.h"

#include "Database.h"
#include "Dialogs.h"
#include "FormListEmployee.h"
#include "LogExport.h"
#include "PeriodBoxes.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace brevola {

frmCopyFileTo::frmCopyFileTo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmCopyFileTo"));
    setWindowTitle(QStringLiteral("Zelko Time Attendance - Form Dialog Copy File..."));
    // The window is deleted when closed, so each opening builds a new one with the defaults set
    // below.
    setAttribute(Qt::WA_DeleteOnClose);
    // The title bar shows the whole title.
    setMinimumWidth(TitleWidth(this));

    frame2_ = new QGroupBox(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    period_ = new PeriodBoxes(frame2_);
    period_->SetPickerOffset(200);
    period_->SetPickerBelow(true);
    auto* range = new QVBoxLayout(frame2_);
    range->addWidget(period_);

    frame1_ = new QGroupBox(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    optEmployee_[0] = new QRadioButton(QStringLiteral("Employee Code"), frame1_);
    optEmployee_[1] = new QRadioButton(QStringLiteral("All Employee"), frame1_);
    optEmployee_[0]->setObjectName(QStringLiteral("optEmployee_0"));
    optEmployee_[1]->setObjectName(QStringLiteral("optEmployee_1"));
    auto* lblEmployeeCode = new QLabel(QStringLiteral("Employee Code"), frame1_);
    lblEmployeeCode->setObjectName(QStringLiteral("lblEmployeeCode"));
    txtEmployeeCode_ = new QLineEdit(frame1_);
    txtEmployeeCode_->setObjectName(QStringLiteral("txtEmployeeCode"));
    // The box is read-only, so the code comes only from the pick list through DoFill.
    txtEmployeeCode_->setReadOnly(true);
    cmdEmployeeCode_ = new QPushButton(QStringLiteral("--"), frame1_);
    cmdEmployeeCode_->setObjectName(QStringLiteral("cmdEmployeeCode"));
    auto* employees = new QGridLayout(frame1_);
    employees->addWidget(optEmployee_[0], 0, 0);
    employees->addWidget(optEmployee_[1], 0, 1);
    employees->addWidget(lblEmployeeCode, 1, 0);
    employees->addWidget(txtEmployeeCode_, 1, 1);
    employees->addWidget(cmdEmployeeCode_, 1, 2);

    auto* lblPathName = new QLabel(QStringLiteral("Input Path/FileName"), this);
    lblPathName->setObjectName(QStringLiteral("lblPathName"));
    txtPathName_ = new QLineEdit(this);
    txtPathName_->setObjectName(QStringLiteral("txtPathName"));
    cmdPathName_ = new QPushButton(QStringLiteral("--"), this);
    cmdPathName_->setObjectName(QStringLiteral("CmdPathName_2"));
    cmdCopyFileTo_ = new QPushButton(QStringLiteral("Copy File To ..."), this);
    cmdCopyFileTo_->setObjectName(QStringLiteral("cmdCopyFileTo"));
    cmdInfo_ = new QPushButton(QStringLiteral("Structure Info"), this);
    cmdInfo_->setObjectName(QStringLiteral("cmdInfo"));
    lblInformation_ = new QLabel(this);
    lblInformation_->setObjectName(QStringLiteral("lblInformation"));
    // A failure names the file, whose path can be longer than the window is wide.
    lblInformation_->setWordWrap(true);

    auto* path = new QHBoxLayout;
    path->addWidget(lblPathName);
    path->addWidget(txtPathName_, 1);
    path->addWidget(cmdPathName_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdInfo_);
    buttons->addStretch();
    buttons->addWidget(cmdCopyFileTo_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame2_);
    layout->addWidget(frame1_);
    layout->addLayout(path);
    layout->addWidget(lblInformation_);
    layout->addLayout(buttons);

    optEmployee_[0]->setChecked(true);
    period_->PresetToday();
    // Choosing a date with either calendar button clears the previous outcome.
    for (int i = 0; i < 2; ++i) {
        connect(period_->CalendarButton(i), &QPushButton::clicked, lblInformation_, &QLabel::clear);
    }
    connect(cmdEmployeeCode_, &QPushButton::clicked, this, &frmCopyFileTo::CmdEmployeeCodeClick);
    connect(cmdPathName_, &QPushButton::clicked, this, &frmCopyFileTo::CmdPathNameClick);
    connect(cmdInfo_, &QPushButton::clicked, this, &frmCopyFileTo::CmdInfoClick);
    connect(cmdCopyFileTo_, &QPushButton::clicked, this, &frmCopyFileTo::CmdCopyFileToClick);
    // Only a nonempty code clears the line; an emptied box leaves the last message in place.
    connect(txtEmployeeCode_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) {
            lblInformation_->clear();
        }
    });
}

// Falls back to the home folder when the platform gives no Documents location; the file name is
// always "File Log.txt" in that folder.
QString frmCopyFileTo::PresetPath() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return QDir(documents).filePath(QStringLiteral("File Log.txt"));
}

// Positions of any other pick kind are ignored.
void frmCopyFileTo::SetPickedIndex(PickKind kind, int position) {
    if (kind == PickKind::Employee) {
        IndexEmployee = position;
    }
}

void frmCopyFileTo::DoFill() {
    if (!AdminObjectExists()) {
        return;
    }
    // When no employee is found at the position, the code box keeps its current text.
    if (const auto employee = AdminObject().Employees().Item(IndexEmployee)) {
        FillTextBox(txtEmployeeCode_, employee->EmployeeCode());
    }
}

void frmCopyFileTo::CmdEmployeeCodeClick() {
    FormListEmployee list(this);
    list.ArrangeGrid();
    // The information line is cleared whether or not the pick changed, but the code box is
    // refilled only on a change.
    const bool changed = ShowPickList(list, *this, IndexEmployee);
    lblInformation_->clear();
    if (changed) {
        DoFill();
    }
}

void frmCopyFileTo::CmdPathNameClick() {
    const QString preset = PresetPath();
    // A cancelled dialog fills the box with the preset path, so after this button the box always
    // holds a path.
    const std::optional<QString> chosen = DialogService().SaveFile(QString(), preset, QString());
    FillTextBox(txtPathName_, chosen.value_or(preset));
}

void frmCopyFileTo::CmdInfoClick() {
    // The lines are separated by carriage returns and the columns aligned with spaces; the text is
    // shown exactly as written.
    const QString text = QStringLiteral("Field Name           Type              Width      \r\r"
                                        "Employee Code    Character           15\r"
                                        "Date Log              Date                     8\r"
                                        "Time Log              Caharacter           5\r"
                                        "Function Key        Numeric                1\r"
                                        "Edit Log                Date                     8\r"
                                        "User Name           Character           15");
    Prompts().Message(text, PromptButtons::Ok, PromptIcon::Information,
                      QStringLiteral("Text File Structure"));
}

void frmCopyFileTo::CmdCopyFileToClick() {
    try {
        // All checks on the path, period and employee are left to ExportPersonalLog. The "All
        // Employee" button's state decides whether the typed code is used.
        const LogExportOutcome outcome =
            ExportPersonalLog(txtPathName_->text(), period_->BeginPeriod(), period_->EndPeriod(),
                              optEmployee_[1]->isChecked(), txtEmployeeCode_->text());
        lblInformation_->setText(outcome.information);
        // Only an empty path moves the focus, and only to the path box.
        if (outcome.result == LogExportResult::EmptyPath) {
            txtPathName_->setFocus();
        }
    } catch (const DatabaseError& error) {
        // The window reports everything in its information line.
        lblInformation_->setText(QString::number(error.Number()) + error.Text());
    }
}

} // namespace brevola
