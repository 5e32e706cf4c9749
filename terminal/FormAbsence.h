#pragma once
// The clock-in window: clock, function keys from the reader's buttons, the punch by ID and
// finger, or by employee code and password when no reader can be opened.
#include "AttendanceRecorder.h"
#include "FingerScanCycle.h"

#include <QWidget>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace brevola {

class FormAbsence : public QWidget {
    Q_OBJECT
public:
    explicit FormAbsence(QWidget* parent = nullptr);
    ~FormAbsence() override;

    // Opens the reader, chooses the mode and fills the labels (at start and after a cancelled closing).
    void LoadWindow();
    // The closing: ends the terminal, or asks for the exit login first. True = the window may close.
    bool UnloadWindow();

    bool ReaderMode() const { return readerMode_; }
    int CurrentFunctionKey() const { return currentFunctionKey_; }
    QTimer* Timer1() const { return scanCycle_->Timer(); }
    QTimer* Timer2() const { return timer2_; }

    // Written by the exit login: 1 = keep the terminal running.
    int intCancel = 0;

    // Runs the exit login modally; tests replace it.
    void SetExitLoginRunner(std::function<void(FormAbsence&)> runner) {
        exitLoginRunner_ = std::move(runner);
    }

    void Timer1Tick();
    void Timer2Tick();
    void BtnLoginClick();
    int GetFunctionKeyStatus(int key);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshClock();
    void HandleFunctionKey(int key);
    void ShowPhoto(const QString& file);
    void ShowOutcome(const PunchResult& result);
    static void PlaySound(PunchSound sound);

    AttendanceRecorder recorder_;
    bool readerMode_ = false;
    int currentFunctionKey_ = 0;
    std::function<void(FormAbsence&)> exitLoginRunner_;

    QLabel* lblCompany_;
    QLabel* lblDate_;
    QLabel* lblTime_;
    QLabel* lblInfoFunctionKey_;
    QLabel* lblMessage_;
    QLabel* lblEmpName_;
    QLabel* employeePicture_;
    QGroupBox* fraVerification_;
    QLineEdit* txtVerificationCode_;
    QFrame* picture1_;
    QLineEdit* txtEmployeeCode_;
    QLineEdit* txtPassword_;
    QPushButton* btnLogin_;
    QLabel* label3_;
    FingerScanCycle* scanCycle_; // its timer is Timer1, the reader's polling
    QTimer* timer2_;
};

} // namespace brevola
