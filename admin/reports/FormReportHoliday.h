#pragma once
// "Company Holiday Report": the named holidays of one year.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace brevola {

class FormReportHoliday : public QDialog {
    Q_OBJECT
public:
    // Loading lists the years and selects the current one (else the first).
    explicit FormReportHoliday(QWidget* parent = nullptr);
    QComboBox* ComboYear() const { return comboYear_; }
    QPushButton* CmdPrint(int index) const { return index == 0 ? cmdPrint_ : nullptr; }
    void CmdPrintClick(int index);

private:
    QComboBox* comboYear_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
};

} // namespace brevola
