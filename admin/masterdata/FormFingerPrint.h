#pragma once
// "Finger Print Registration": three scans of an employee's first finger and, if wanted, three of
// a second finger, taken from the reader, refused when the finger is already stored, and saved
// with the employee's terminal password.
#include "FingerScanCycle.h"
#include "LinkClass.h"
#include "PickList.h"
#include "ShellState.h"
#include "StoredFingerCheck.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class FormFingerPrint : public QWidget, public PickListCaller {
    Q_OBJECT
public:
    static constexpr int PasswordLimit = 20;
    // Failed comparisons a step tolerates; the next one ends it with "Scan fail".
    static constexpr int ToleratedFailures = 11;
    static constexpr int StepsPerFinger = 3;
    static constexpr int Steps = 6;
    static constexpr int ScanMatchLevel = 2;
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
    void Linking_Notify(quint8 typeNotify, const QString& valueChange);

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

    int ScanIndex() const { return scanIndex_; }
    int CurrentStep() const { return scanIndex_ % Steps; }
    bool ScanPreparing() const { return scanPreparing_; }
    bool ScanSucceeded() const { return scanSucceeded_; }
    int FailedTries() const { return failedTries_; }
    bool StepRunning() const { return stepRunning_; }
    // Whether the three scans of finger 0 or 1 were taken since DoFill or the last save.
    bool FingerComplete(int finger) const { return fingerComplete_.at(static_cast<std::size_t>(finger)); }
    FingerScanCycle* ScanCycle() const { return scanCycle_; }
    QWidget* Picture(int index) const { return picScan_.at(static_cast<std::size_t>(index)); }
    // Whether a scan's image is shown in the picture box.
    bool PictureShown(int index) const;

    // The caption of a step when it starts.
    static QString StepCaption(int step);
    // The template buffer of a step (0 to 5) and the probe of a finger (0 or 1).
    static FingerTemplateBuffer& ScanTemplate(int step);
    static FingerTemplateBuffer& FingerProbe(int finger);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Unload();
    void CloseWindow();
    void StopStep();
    void FinishStep(const QString& text, bool succeeded);
    void EmptyPictures(int first, int last);
    void PaintSecondFinger(bool enabled);
    void EmptyEmployee();
    bool CheckPasswords();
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

    int scanIndex_ = 0;
    bool scanPreparing_ = false;
    bool scanSucceeded_ = false;
    int failedTries_ = 0;
    bool stepRunning_ = false;
    std::array<bool, 2> fingerComplete_{};
    // Damaged stored texts already reported ("code/column"), so a probe tick does not repeat them.
    QSet<QString> reportedDamage_;

    QPointer<LinkClass> linking_;
    std::optional<FormOpenFlagHolder> openFlag_;
    bool unloaded_ = false;
};

} // namespace brevola
