#include "EnrollmentSession.h"

#include "Admin.h"
#include "Database.h"
#include "Helpers.h"
#include "Password.h"
#include "ProgramState.h"

#include <QStringList>
#include <algorithm>

namespace brevola {
namespace {

// The template columns of Employee in the order of the scan steps.
const std::array<QString, EnrollmentSession::Steps> TemplateColumns{
    QStringLiteral("minutiaeF1T1"), QStringLiteral("minutiaeF1T2"), QStringLiteral("minutiaeF2T1"),
    QStringLiteral("minutiaeF2T2"), QStringLiteral("minutiaeF3T1"), QStringLiteral("minutiaeF3T2")};

QString TemplateText(const FingerTemplateBuffer& buffer) {
    return BytesToMinutiaeText(
        QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size())));
}

using StoredState = FingerScanCycle::StoredTemplate::State;

// The scans of a finger not yet taken three times, and the second finger's tick when that finger
// has no three scans, new or stored. "" when nothing is left out.
QString LeftOutOfSave(int scansOfUnfinishedFinger, int unfinishedFinger, bool secondTicked, int secondSaved) {
    QStringList lines;
    if (scansOfUnfinishedFinger > 0) {
        lines << QStringLiteral(
                     "The %1 finger was not saved: it has %2 of its three scans, and only a finger "
                     "with all three scans is saved.")
                     .arg(unfinishedFinger == 0 ? QStringLiteral("first") : QStringLiteral("second"))
                     .arg(scansOfUnfinishedFinger);
    }
    if (secondTicked && secondSaved == 0) {
        lines << QStringLiteral("The second finger is not active, since it has no three saved scans; "
                                "its check box was cleared.");
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString EnrollmentSession::StepCaption(int step) {
    static const QStringList captions{
        QStringLiteral("First finger first scan"),   QStringLiteral("First finger second scan"),
        QStringLiteral("First finger third scan"),   QStringLiteral("Second finger first scan"),
        QStringLiteral("Second finger second scan"), QStringLiteral("Second finger third scan")};
    return captions.at(((step % Steps) + Steps) % Steps);
}

void EnrollmentSession::Reset() {
    stepRunning_ = false;
    scanIndex_ = 0;
    scanTemplates_ = {};
    fingerProbes_ = {};
    scanSucceeded_ = false;
    failedTries_ = 0;
    fingerComplete_ = {false, false};
}

void EnrollmentSession::Forget() {
    stepRunning_ = false;
    scanSucceeded_ = false;
    fingerComplete_ = {false, false};
}

void EnrollmentSession::StartStep() {
    scanPreparing_ = true;
    failedTries_ = 0;
    scanSucceeded_ = false;
    fingerComplete_[static_cast<std::size_t>(CurrentStep() / StepsPerFinger)] = false;
    stepRunning_ = true;
}

EnrollmentTick EnrollmentSession::EndStep(EnrollmentTick::Outcome outcome, const QString& caption,
                                          bool succeeded) {
    scanSucceeded_ = succeeded;
    stepRunning_ = false;
    return {outcome, caption, {}};
}

EnrollmentTick EnrollmentSession::Tick(const FingerCapture& capture) {
    if (!stepRunning_) {
        return {EnrollmentTick::Outcome::Ended, QString(), {}};
    }
    if (capture.result < 0) {
        return EndStep(EnrollmentTick::Outcome::CaptureFailed, QString(), false);
    }
    const int step = CurrentStep();
    return scanPreparing_ ? Prepare(capture, step) : Compare(capture, step);
}

// The first step of a finger takes a probe and checks it against the stored fingers; the other
// steps wait until the finger is lifted.
EnrollmentTick EnrollmentSession::Prepare(const FingerCapture& capture, int step) {
    const int finger = step / StepsPerFinger;
    const bool fingerOn = capture.result == 1;
    if (step % StepsPerFinger != 0) {
        if (fingerOn) {
            return {EnrollmentTick::Outcome::Continue, LiftYourFinger, {}};
        }
        scanPreparing_ = false;
        return {EnrollmentTick::Outcome::Continue, ScanYourFinger, {}};
    }
    if (!fingerOn) {
        return {};
    }
    fingerProbes_.at(static_cast<std::size_t>(finger)) = capture.fingerTemplate;
    const int result = storedCheck_ ? storedCheck_(finger) : 0;
    if (!stepRunning_) {
        return {EnrollmentTick::Outcome::Ended, QString(), {}};
    }
    if (result == 1) {
        // ScanIndex stays at the finger's first step, where this step began.
        stepRunning_ = false;
        const int first = finger * StepsPerFinger;
        return {EnrollmentTick::Outcome::StoredFinger, QString(), {first, first + StepsPerFinger - 1}};
    }
    scanPreparing_ = false;
    return {EnrollmentTick::Outcome::Continue, ScanYourFinger, {}};
}

// Only a capture with a finger on the reader is compared (and can fail).
EnrollmentTick EnrollmentSession::Compare(const FingerCapture& capture, int step) {
    if (capture.result != 1) {
        return {};
    }
    const int finger = step / StepsPerFinger;
    const bool firstOfFinger = step % StepsPerFinger == 0;
    FingerTemplateBuffer& buffer = scanTemplates_.at(static_cast<std::size_t>(step));
    buffer = capture.fingerTemplate;
    const FingerTemplateBuffer& reference = firstOfFinger ? FingerProbe(finger) : ScanTemplate(step - 1);
    if (FingerScanCycle::Matches(reference, buffer, ScanMatchLevel)) {
        ++scanIndex_;
        if (step % StepsPerFinger == StepsPerFinger - 1) {
            fingerComplete_[static_cast<std::size_t>(finger)] = true;
        }
        return EndStep(EnrollmentTick::Outcome::Success, ScanSuccess, true);
    }
    if (failedTries_ >= ToleratedFailures) {
        failedTries_ = 0;
        scanPreparing_ = true;
        return EndStep(EnrollmentTick::Outcome::Fail, ScanFail, false);
    }
    ++failedTries_;
    if (firstOfFinger) {
        // The next tick takes a new probe.
        scanPreparing_ = true;
    }
    return {};
}

PictureRange EnrollmentSession::Clear() {
    const int step = CurrentStep();
    if (step == 4 || step == 5) {
        scanIndex_ = 3;
        fingerComplete_[1] = false;
        return {3, 5};
    }
    if (step >= 1 && step <= 3) {
        scanIndex_ = 0;
        fingerComplete_[0] = false;
        return {0, 2};
    }
    return {};
}

EnrollmentSave EnrollmentSession::Save(const QString& employeeCode, const QString& password,
                                       const QString& confirmation, bool secondFingerTicked) {
    const QString code = employeeCode.trimmed();
    const bool newTemplates = fingerComplete_[0] || fingerComplete_[1];
    // The finger whose scans are under way, and how many of its three were taken.
    const int unfinishedFinger = CurrentStep() / StepsPerFinger;
    const int scansOfUnfinishedFinger = FingerComplete(unfinishedFinger) ? 0 : CurrentStep() % StepsPerFinger;
    const bool passwordTyped = !password.trimmed().isEmpty() || !confirmation.trimmed().isEmpty();
    EnrollmentSave save;

    QString storedPassword;
    // What each template column holds (read as the logins and the terminal read it).
    std::array<StoredState, Steps> stored{};
    {
        Recordset rs = MainConnection().Query(
            QStringLiteral("SELECT EmployeePassword, %1 FROM Employee WHERE EmployeeCode = ?")
                .arg(
                    QStringList(TemplateColumns.cbegin(), TemplateColumns.cend()).join(QStringLiteral(", "))),
            {code});
        if (code.isEmpty() || !rs.Next()) {
            save.outcome = EnrollmentSave::Outcome::EmployeeMissing;
            save.message = QStringLiteral("Employee \"%1\" was not found.").arg(code);
            return save;
        }
        storedPassword = rs.Text(QStringLiteral("EmployeePassword"));
        for (std::size_t k = 0; k < stored.size(); ++k) {
            stored[k] = FingerScanCycle::ReadStoredTemplate(rs.Text(TemplateColumns[k])).state;
        }
    }
    // A stored scan the library refuses still counts as one of the finger's three: the terminal
    // matches the finger with the others, so only a scan not there at all keeps it off.
    const bool storedSecondFinger =
        std::none_of(stored.cbegin() + StepsPerFinger, stored.cend(),
                     [](StoredState state) { return state == StoredState::None; });
    // Fingers are matched only for an employee with a password: new ones need one typed or stored.
    if (passwordTyped || (newTemplates && storedPassword.trimmed().isEmpty())) {
        if (password.trimmed().isEmpty() || confirmation.trimmed().isEmpty()) {
            save.outcome = EnrollmentSave::Outcome::PasswordEmpty;
            save.message = PasswordEmptyText;
            return save;
        }
        if (password.trimmed() != confirmation.trimmed()) {
            save.outcome = EnrollmentSave::Outcome::PasswordMismatch;
            save.message = PasswordMismatchText;
            return save;
        }
    }

    // The second finger counts only with its three scans, new or stored.
    save.secondFinger = secondFingerTicked && (fingerComplete_[1] || storedSecondFinger) ? 1 : 0;
    QStringList assignments{QStringLiteral("EmployeeSecondFinger = ?")};
    Params values{save.secondFinger};
    QString newPassword;
    if (passwordTyped) {
        newPassword = Password::EncryptPassword(password.trimmed());
        assignments << QStringLiteral("EmployeePassword = ?");
        values.push_back(newPassword);
    }
    for (int finger = 0; finger < 2; ++finger) {
        if (!fingerComplete_[static_cast<std::size_t>(finger)]) {
            continue;
        }
        for (int step = finger * StepsPerFinger; step < (finger + 1) * StepsPerFinger; ++step) {
            assignments << TemplateColumns[static_cast<std::size_t>(step)] + QStringLiteral(" = ?");
            values.push_back(TemplateText(ScanTemplate(step)));
        }
    }
    values.push_back(code);
    MainConnection().Execute(QStringLiteral("UPDATE Employee SET %1 WHERE EmployeeCode = ?")
                                 .arg(assignments.join(QStringLiteral(", "))),
                             values);

    if (const auto employee = AdminObject().Employees().Item(code)) {
        employee->SetEmployeeSecondFinger(save.secondFinger);
        if (passwordTyped) {
            employee->SetEmployeePassword(newPassword);
        }
    }
    save.passwordWritten = passwordTyped;
    save.templatesWritten = newTemplates;
    for (int step = 0; step < Steps; ++step) {
        if (stored[static_cast<std::size_t>(step)] == StoredState::Damaged &&
            !fingerComplete_[static_cast<std::size_t>(step / StepsPerFinger)]) {
            save.damagedColumns << TemplateColumns[static_cast<std::size_t>(step)];
        }
    }
    save.leftOut =
        LeftOutOfSave(scansOfUnfinishedFinger, unfinishedFinger, secondFingerTicked, save.secondFinger);
    if (newTemplates) {
        fingerComplete_ = {false, false};
        scanSucceeded_ = false;
    }
    return save;
}

} // namespace brevola
