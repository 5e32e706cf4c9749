#pragma once
// The matching level at which the terminal compares a live finger ("SecurityLevel").
#include <QWidget>
#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace brevola {

class frmSecurityLevel : public QWidget {
    Q_OBJECT
public:
    explicit frmSecurityLevel(QWidget* parent = nullptr);

    // 1 "High Level", 2 "Medium Level", 3 "Low Level".
    QRadioButton* optSecurityLevel(int index) const { return optSecurityLevel_[index - 1]; }
    int ChosenLevel() const { return chosenLevel_; }
    void Save();

private:
    std::array<QRadioButton*, 3> optSecurityLevel_{};
    QGroupBox* fraSecurityLevel_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QTableWidget* gridNote_ = nullptr;
    int chosenLevel_ = 2;
};

} // namespace brevola
