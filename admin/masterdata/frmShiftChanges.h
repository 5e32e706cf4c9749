#pragma once
// "Form Shift Changes": the date from which an employee works the shift just chosen in the
// employee window. OK hands the date over; Cancel (and the close box) puts the stored shift back.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace brevola {

// What the dialog needs of the employee window.
class ShiftChangeTarget {
public:
    virtual ~ShiftChangeTarget() = default;
    // OK: the effective date ("DD-MM-YYYY") of the shift shown.
    virtual void AcceptShiftChange(const QString& effectiveDate) = 0;
    // Cancel: no date, and the stored shift shown again.
    virtual void CancelShiftChange() = 0;
};

class frmShiftChanges : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString ResultWindow MEMBER ResultWindow)
public:
    explicit frmShiftChanges(ShiftChangeTarget& target, QWidget* parent = nullptr);

    // The date picker's answer.
    QString ResultWindow;

    QLineEdit* txtShiftChangesDate() const { return txtShiftChangesDate_; }
    // The picker for the date box; OK; Cancel.
    void PickDate();
    void Ok();
    void Cancel();

    void reject() override;

private:
    ShiftChangeTarget& target_;
    QLineEdit* txtShiftChangesDate_ = nullptr;
    bool answered_ = false;
};

} // namespace brevola
