/*
 * Modal day editor with two panels at the same place: the reason panel for mode 0 and the shift
 * panel for mode 1, switched by ArrangePosition. In shift mode the combo lists every shift code,
 * and the read-only boxes show the chosen shift's name and times. OK checks the answer, writes it
 * to TempForm's ResultWindow and accepts. The constructor starts in mode 0, so a caller that wants
 * a shift must call ArrangePosition(1) before showing the dialog.
 */
#include "FormEditPersonal.h"

#include "Admin.h"
#include "ErrorDisplay.h"
#include "FormPersonalCalendar.h"
#include "Helpers.h"
#include "ProgramState.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace brevola {

FormEditPersonal::FormEditPersonal(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormEditPersonal"));
    setWindowTitle(QStringLiteral("Personal Calendar"));
    setModal(true);
    setFixedSize(Twips(4575), Twips(3735));

    pictureReason_ = new QWidget(this);
    pictureReason_->setObjectName(QStringLiteral("PictureReason"));
    pictureReason_->setGeometry(Twips(240), Twips(240), Twips(4095), Twips(2415));
    PlaceLabel(pictureReason_, QStringLiteral("Reason"), 240, 120)
        ->setObjectName(QStringLiteral("LabelReason"));
    txtReason_ = PlaceMultiLineBox(pictureReason_, QStringLiteral("TxtReason"), 240, 480, 3615, 1695);

    pictureShift_ = new QWidget(this);
    pictureShift_->setObjectName(QStringLiteral("PictureShift"));
    pictureShift_->setGeometry(Twips(240), Twips(240), Twips(4095), Twips(2295));
    PlaceLabel(pictureShift_, QStringLiteral("Shift Code"), 240, 240)
        ->setObjectName(QStringLiteral("LabelShiftCode"));
    comboShift_ = new QComboBox(pictureShift_);
    comboShift_->setObjectName(QStringLiteral("ComboShift"));
    comboShift_->setGeometry(Twips(1800), Twips(240), Twips(2055), Twips(315));
    // This signal also fires while the combo is being refilled; ShiftChosen ignores those calls
    // through filling_.
    connect(comboShift_, &QComboBox::currentIndexChanged, this, [this] { ShiftChosen(); });
    const std::pair<const char*, int> boxes[] = {
        {"Shift Name", 720}, {"Shift Begin", 1320}, {"Shift End", 1920}};
    QLineEdit** targets[] = {&txtShiftName_, &txtShiftBegin_, &txtShiftEnd_};
    const char* names[] = {"TxtShiftName", "TxtShiftBegin", "TxtShiftEnd"};
    for (int i = 0; i < 3; ++i) {
        // Each label is named after its box without the leading "Txt", so TxtShiftName gives
        // LabelShiftName.
        PlaceLabel(pictureShift_, QString::fromLatin1(boxes[i].first), 240, boxes[i].second)
            ->setObjectName(QStringLiteral("Label") + QString::fromLatin1(names[i]).mid(3));
        auto* box = new QLineEdit(pictureShift_);
        box->setObjectName(QString::fromLatin1(names[i]));
        box->setReadOnly(true);
        box->setGeometry(Twips(1800), Twips(boxes[i].second), Twips(2055), Twips(315));
        *targets[i] = box;
    }

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("CmdOK"));
    cmdOK_->setGeometry(Twips(1320), Twips(2880), Twips(2055), Twips(375));
    // Kept from becoming the default button, so Enter does not press OK.
    cmdOK_->setAutoDefault(false);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { OK(); });
    CenterForm(this);
    ArrangePosition(0);
}

void FormEditPersonal::ArrangePosition(int mode) {
    mode_ = mode;
    pictureReason_->setVisible(mode == 0);
    pictureShift_->setVisible(mode == 1);
    if (mode != 1) {
        return;
    }
    // The list is rebuilt each time mode 1 is chosen. Adding the first item already makes index 0
    // current while the signals are ignored, so setCurrentIndex(0) changes nothing and ShiftChosen
    // is called directly to fill the boxes.
    filling_ = true;
    comboShift_->clear();
    for (const auto& shift : AdminObject().Shifts()) {
        comboShift_->addItem(shift->ShiftCode());
    }
    filling_ = false;
    if (comboShift_->count() > 0) {
        comboShift_->setCurrentIndex(0);
        ShiftChosen();
    }
}

void FormEditPersonal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the reason box only in reason mode.
    if (pictureReason_->isVisible()) {
        txtReason_->setFocus();
    }
}

void FormEditPersonal::ShiftChosen() {
    if (filling_) {
        return;
    }
    const auto shift = AdminObject().Shifts().Item(comboShift_->currentText());
    // A code with no shift behind it leaves the boxes as they were.
    if (!shift) {
        return;
    }
    FillTextBox(txtShiftName_, shift->ShiftName());
    FillTextBox(txtShiftBegin_, ShiftBeginText(*shift));
    FillTextBox(txtShiftEnd_, ShiftEndText(*shift));
}

void FormEditPersonal::OK() {
    if (mode_ == 0) {
        const QString reason = txtReason_->toPlainText().trimmed();
        // The trimmed reason is the answer; a blank one is refused and the dialog stays open.
        if (reason.isEmpty()) {
            ShowRefusal(ReasonEmpty);
            return;
        }
        // When CheckApostrophe rejects the reason, the dialog stays open.
        if (!CheckApostrophe(reason)) {
            return;
        }
        // Without TempForm the dialog still closes as accepted, but no answer is delivered.
        if (TempForm) {
            TempForm->ResultWindow = reason;
        }
        accept();
        return;
    }
    // With no shifts listed there is nothing to answer, and the dialog stays open.
    if (comboShift_->count() == 0) {
        return;
    }
    if (TempForm) {
        TempForm->ResultWindow = comboShift_->currentText();
    }
    accept();
}

} // namespace brevola
