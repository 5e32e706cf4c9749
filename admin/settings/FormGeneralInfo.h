#pragma once
// The company's name and working weekdays (table GeneralInfo, one row).
#include "SingleInstanceForm.h"
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class FormGeneralInfo : public SingleInstanceForm {
    Q_OBJECT
public:
    static constexpr int CompanyNameLimit = 100;
    static inline const QString DefaultCompanyName = QStringLiteral("Zelko Time Attendance");

    explicit FormGeneralInfo(QWidget* parent = nullptr);
    ~FormGeneralInfo() override;

    // 1 = a company name was stored when the window loaded (or a save has run), else 0.
    int SaveType() const { return saveType_; }
    QLineEdit* TxtCompanyName() const { return txtCompanyName_; }
    // Index 0 (Sunday) to 6 (Saturday).
    QCheckBox* CheckWD(int index) const { return checkWD_[index]; }

    // The NonWorkingDay list of the boxes: ",0," and the number of every unticked weekday.
    QString NonWorkingDayText() const;
    bool Save();

private:
    void LoadGeneralInfo();
    bool ValidateGeneralInfo();
    void Unloaded() override;

    QLineEdit* txtCompanyName_ = nullptr;
    std::array<QCheckBox*, 7> checkWD_{};
    QPushButton* btnSave_ = nullptr;
    int saveType_ = 0;
};

} // namespace brevola
