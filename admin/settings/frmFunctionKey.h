#pragma once
// The terminal's function keys: names of keys 3 to 7 and the on/off state of keys 1 to 7 and 9.
#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace brevola {

class frmFunctionKey : public QWidget {
    Q_OBJECT
public:
    static constexpr int KeyCount = 10;
    static constexpr int DescriptionLimit = 30;

    explicit frmFunctionKey(QWidget* parent = nullptr);

    // True when every ticked key 3 to 7 has a description; otherwise warns about the first.
    bool ValidateValue();

    QLineEdit* txtFunctionKey(int key) const { return txtFunctionKey_[key]; }
    QCheckBox* chkFunctionKeyStatus(int key) const { return chkFunctionKeyStatus_[key]; }

    // Keys the administrator may name, and keys whose state is written.
    static bool IsNamedKey(int key) { return key >= 3 && key <= 7; }
    static bool IsWrittenKey(int key) { return key != 0 && key != 8; }

private:
    void LoadKeys();
    void UpdateKeys();

    std::array<QLineEdit*, KeyCount> txtFunctionKey_{};
    std::array<QCheckBox*, KeyCount> chkFunctionKeyStatus_{};
    QPushButton* cmdUpdate_ = nullptr;
    QTableWidget* gridNote_ = nullptr;
};

} // namespace brevola
