#pragma once
// The attendance method setting ("AttendanceMethod").
#include <QWidget>
#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace brevola {

class frmAttendanceMethod : public QWidget {
    Q_OBJECT
public:
    explicit frmAttendanceMethod(QWidget* parent = nullptr);

    // 1 "Verfication Method", 2 "Identification Method", 3 "Both".
    QRadioButton* optAttendanceMethod(int index) const { return optAttendanceMethod_[index - 1]; }
    // The index of the first selected option, 0 when none is.
    int Method() const;
    void Save();

private:
    std::array<QRadioButton*, 3> optAttendanceMethod_{};
    QGroupBox* fraAttendanceMethod_ = nullptr;
    QPushButton* cmdAttendanceMethod_ = nullptr;
    QTableWidget* gridNote_ = nullptr;
};

} // namespace brevola
