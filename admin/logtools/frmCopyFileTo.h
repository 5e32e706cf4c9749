#pragma once
// "Export Employee Log To Text File": writes a period's clock records, of one employee or of
// all, into a text file of fixed-width fields; every outcome shows in the information line.
#include "PickList.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brevola {

class PeriodBoxes;

class frmCopyFileTo : public QWidget, public PickListCaller {
    Q_OBJECT
public:
    explicit frmCopyFileTo(QWidget* parent = nullptr);

    int IndexEmployee = 0;
    void SetPickedIndex(PickKind kind, int position) override;
    // Writes the code of the employee at IndexEmployee into the code box.
    void DoFill();

    // The path preset: "File Log.txt" in the user's Documents folder.
    static QString PresetPath();

    void CmdEmployeeCodeClick();
    void CmdPathNameClick();
    void CmdInfoClick();
    void CmdCopyFileToClick();

    QRadioButton* OptEmployee(int index) const { return optEmployee_[index]; }
    QLineEdit* TxtEmployeeCode() const { return txtEmployeeCode_; }
    QLineEdit* TxtPathName() const { return txtPathName_; }
    QLabel* LblInformation() const { return lblInformation_; }
    PeriodBoxes* Period() const { return period_; }

private:
    QGroupBox* frame2_ = nullptr;
    PeriodBoxes* period_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QRadioButton* optEmployee_[2] = {nullptr, nullptr};
    QLineEdit* txtEmployeeCode_ = nullptr;
    QPushButton* cmdEmployeeCode_ = nullptr;
    QLineEdit* txtPathName_ = nullptr;
    QPushButton* cmdPathName_ = nullptr;
    QPushButton* cmdCopyFileTo_ = nullptr;
    QPushButton* cmdInfo_ = nullptr;
    QLabel* lblInformation_ = nullptr;
};

} // namespace brevola
