#pragma once
// "Finger Print Registration": three scans of an employee's first finger and, if wanted, three of
// a second finger, taken from the reader, refused when the finger is already stored, and saved
// with the employee's terminal password.
#include "EnrollmentSession.h"
#include "FingerScanCycle.h"
#include "PickList.h"
#include "SingleInstanceForm.h"
#include "StoredFingerCheck.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class FormFingerPrint : public SingleInstanceForm, public PickListCaller {
    Q_OBJECT
public:
    static constexpr int PasswordLimit = 20;
    static constexpr int StepsPerFinger = EnrollmentSession::StepsPerFinger;
    static constexpr int Steps = EnrollmentSession::Steps;
    static constexpr int WidthTwips = 6000;
    static constexpr int HeightTwips = 7620;
    static constexpr int PictureTwips = 1695;

    // Loading opens the reader (it is kept until the window unloads).
    explicit FormFingerPrint(QWidget* parent = nullptr);
    ~FormFingerPrint() override;

    // 1-based position in Employees of the employee shown; 0 = none. The pick-list and the
    // employee window write it before DoFill.
    int IndexEmployee = 0;
    void SetPickedIndex(PickKind kind, int position) override;

    // Starts a registration afresh for the employee at IndexEmployee.
    void DoFill();
    // The duplicate check of finger 0 or 1's probe: result 1 when it matches a stored finger.
    void ValidateMinutiae(int finger, int& result);
    void Linking_Notify(quint8 typeNotify, const QString& valueChange) override;

    // The reader check after loading: without a reader, or with one of another version, the
    // window warns and unloads.
    void CheckReader();

    // The controls' actions.
    void ChooseEmployee();
    void StartStopScan();
    void Save();
    void Clear();
    void SecondFingerClicked();
    // One tick of MyTimer (every 500 ms while a step runs).
    void ScanTick();

    // The registration's steps and what they took.
    const EnrollmentSession& Session() const { return session_; }
    int ScanIndex() const { return session_.ScanIndex(); }
    bool ScanPreparing() const { return session_.ScanPreparing(); }
    bool ScanSucceeded() const { return session_.ScanSucceeded(); }
    int FailedTries() const { return session_.FailedTries(); }
    bool StepRunning() const { return session_.StepRunning(); }
    bool FingerComplete(int finger) const { return session_.FingerComplete(finger); }
    FingerScanCycle* ScanCycle() const { return scanCycle_; }
    QWidget* Picture(int index) const { return picScan_.at(static_cast<std::size_t>(index)); }
    // Whether a scan's image is shown in the picture box.
    bool PictureShown(int index) const;

protected:
    void Unloaded() override;

private:
    void CloseWindow();
    void StopStep();
    void EmptyPictures(const PictureRange& range);
    void PaintSecondFinger(bool enabled);
    void EmptyEmployee();
    void ReportDamaged(const StoredFingerCheck& check);
    // Shows a message with the scan tick stopped; a running step's tick starts again afterwards.
    void WithTickPaused(const std::function<void()>& show);

    QLineEdit* txtLoginID_ = nullptr;
    QLineEdit* txtFirstName_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QLineEdit* txtPassword2_ = nullptr;
    QPushButton* cmdEmployeeCode_ = nullptr;
    QCheckBox* chkSecondFinger_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* lblSecondFinger_ = nullptr;
    std::array<QWidget*, Steps> picScan_{};
    QLabel* lblScan_ = nullptr;
    QPushButton* btnScan_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    FingerScanCycle* scanCycle_ = nullptr;

    EnrollmentSession session_;
    // Damaged stored texts already reported ("code/column"), so a probe tick does not repeat them.
    QSet<QString> reportedDamage_;
};

} // namespace brevola
