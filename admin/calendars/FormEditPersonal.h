#pragma once
// The personal calendar's day editor: asks a reason (mode 0) or a shift (mode 1) and answers in
// the calling window's ResultWindow; closed any other way it leaves the answer empty.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace brevola {

class FormPersonalCalendar;

class FormEditPersonal : public QDialog {
    Q_OBJECT
public:
    static inline const QString ReasonEmpty = QStringLiteral("Reason must not empty");

    explicit FormEditPersonal(QWidget* parent = nullptr);

    // The window that receives the answer in its ResultWindow.
    FormPersonalCalendar* TempForm = nullptr;
    void ArrangePosition(int mode);
    int Mode() const { return mode_; }

    QWidget* PictureReason() const { return pictureReason_; }
    QWidget* PictureShift() const { return pictureShift_; }
    QPlainTextEdit* TxtReason() const { return txtReason_; }
    QComboBox* ComboShift() const { return comboShift_; }
    QLineEdit* TxtShiftName() const { return txtShiftName_; }
    QLineEdit* TxtShiftBegin() const { return txtShiftBegin_; }
    QLineEdit* TxtShiftEnd() const { return txtShiftEnd_; }
    QPushButton* CmdOK() const { return cmdOK_; }
    void OK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShiftChosen();

    QWidget* pictureReason_ = nullptr;
    QWidget* pictureShift_ = nullptr;
    QPlainTextEdit* txtReason_ = nullptr;
    QComboBox* comboShift_ = nullptr;
    QLineEdit* txtShiftName_ = nullptr;
    QLineEdit* txtShiftBegin_ = nullptr;
    QLineEdit* txtShiftEnd_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    int mode_ = 0;
    bool filling_ = false;
};

} // namespace brevola
