#pragma once
// The steps of an employee's fingerprint registration without the window: three scans of a first
// finger and three of a second, each step fed one capture per tick, the probe of a finger checked
// against the stored fingers, and the save of the completed fingers with the password.
#include "FingerScanCycle.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace brevola {

// Pictures a change empties (0-based, both included); first -1 = none.
struct PictureRange {
    int first = -1;
    int last = -1;
};

// What a tick asks the window to show.
struct EnrollmentTick {
    enum class Outcome {
        Continue,      // the step goes on: the next tick captures again
        Success,       // the step ended with an accepted scan
        Fail,          // the step ended after too many failed comparisons
        StoredFinger,  // the probe matches a stored finger: the step ended at the finger's first step
        CaptureFailed, // the reader failed: the step ended
        Ended          // the step was stopped while the tick ran (the duplicate check ended it)
    };
    Outcome outcome = Outcome::Continue;
    // The new text of the scan label; "" = unchanged.
    QString caption;
    // The pictures of a refused finger.
    PictureRange emptied;
};

struct EnrollmentSave {
    enum class Outcome { Saved, EmployeeMissing, PasswordEmpty, PasswordMismatch };
    Outcome outcome = Outcome::Saved;
    // The refusal's text; "" when saved.
    QString message;
    // What was stored (when saved).
    int secondFinger = 0;
    bool templatesWritten = false;
    bool passwordWritten = false;
    // What the save left out, told to the user after it; "" when nothing was left out.
    QString leftOut;
    // The employee's stored scans that cannot be read and were kept as they are (this save wrote
    // no new scans of their finger), in the order of the columns: to be registered again.
    QStringList damagedColumns;
};

class EnrollmentSession {
public:
    // Failed comparisons a step tolerates; the next one ends it with "Scan fail".
    static constexpr int ToleratedFailures = 11;
    static constexpr int StepsPerFinger = 3;
    static constexpr int Steps = 6;
    static constexpr int ScanMatchLevel = 2;
    static inline const QString ScanYourFinger = QStringLiteral("Scan your finger");
    static inline const QString LiftYourFinger = QStringLiteral("Lift up your finger");
    static inline const QString ScanSuccess = QStringLiteral("Scan success");
    static inline const QString ScanFail = QStringLiteral("Scan fail");
    static inline const QString PasswordEmptyText = QStringLiteral("Password can not empty");
    static inline const QString PasswordMismatchText = QStringLiteral("Please confirm a right Password");

    // The duplicate check of finger 0 or 1, whose probe is FingerProbe(finger): 1 when it
    // matches a stored finger.
    using StoredCheck = std::function<int(int finger)>;
    explicit EnrollmentSession(StoredCheck storedCheck) : storedCheck_(std::move(storedCheck)) {}

    // The caption of a step when it starts.
    static QString StepCaption(int step);
    // The template buffer of a step (0 to 5) and the probe of a finger (0 or 1).
    const FingerTemplateBuffer& ScanTemplate(int step) const {
        return scanTemplates_.at(static_cast<std::size_t>(step));
    }
    const FingerTemplateBuffer& FingerProbe(int finger) const {
        return fingerProbes_.at(finger == 0 ? 0 : 1);
    }

    // A registration afresh: step 0, the buffers and probes zeroed, nothing taken.
    void Reset();
    // The employee is gone: nothing taken can be saved.
    void Forget();

    // "Start Scan": the current step begins; its finger counts as complete again only after its
    // third scan.
    void StartStep();
    // "Stop Scan", or any end of a step.
    void StopStep() { stepRunning_ = false; }
    // One capture of a running step.
    EnrollmentTick Tick(const FingerCapture& capture);
    // "Clear": back to the first step of the finger being taken.
    PictureRange Clear();

    // Writes the completed fingers' templates, the second-finger flag and a typed password to the
    // employee `code`. Throws DatabaseError.
    EnrollmentSave Save(const QString& code, const QString& password, const QString& confirmation,
                        bool secondFingerTicked);

    int ScanIndex() const { return scanIndex_; }
    int CurrentStep() const { return scanIndex_ % Steps; }
    bool ScanPreparing() const { return scanPreparing_; }
    bool ScanSucceeded() const { return scanSucceeded_; }
    int FailedTries() const { return failedTries_; }
    bool StepRunning() const { return stepRunning_; }
    // Whether the three scans of finger 0 or 1 were taken since Reset or the last save.
    bool FingerComplete(int finger) const { return fingerComplete_.at(static_cast<std::size_t>(finger)); }

private:
    EnrollmentTick Prepare(const FingerCapture& capture, int step);
    EnrollmentTick Compare(const FingerCapture& capture, int step);
    EnrollmentTick EndStep(EnrollmentTick::Outcome outcome, const QString& caption, bool succeeded);

    StoredCheck storedCheck_;
    int scanIndex_ = 0;
    bool scanPreparing_ = false;
    bool scanSucceeded_ = false;
    int failedTries_ = 0;
    bool stepRunning_ = false;
    std::array<bool, 2> fingerComplete_{};
    // The accepted capture of each step, in the order of the Employee columns minutiaeF1T1 to
    // minutiaeF3T2, and each finger's first capture, which its steps and the duplicate check use.
    std::array<FingerTemplateBuffer, Steps> scanTemplates_{};
    std::array<FingerTemplateBuffer, 2> fingerProbes_{};
};

} // namespace brevola
