#include "AdministratorLoginFlow.h"

#include "Prompt.h"

#include <QObject>
#include <utility>

namespace brevola {
namespace {

using Layout = AdministratorLoginWindow::Layout;
using Box = AdministratorLoginWindow::Box;

const Layout PasswordLayout{false, true, true, false};

} // namespace

AdministratorLoginFlow::AdministratorLoginFlow(QObject* owner, AdministratorLoginWindow& window,
                                               Options options, int& failedPasswords)
    : window_(window), options_(std::move(options)), failedPasswords_(failedPasswords),
      cycle_(new FingerScanCycle(owner, QStringLiteral("MyTimer"))), login_(options_.registered) {
    // A finger counts at every tick, held or swapped: a match ends the login, so there is no
    // second action to guard against.
    cycle_->SetDrawWindow([this] { return window_.ScanPictureWindow(); });
    cycle_->SetTick([this] { ScanTick(); });
}

AdministratorLoginFlow::~AdministratorLoginFlow() {
    // The cycle belongs to the window's object, which may outlive the flow for a moment.
    if (cycle_) {
        cycle_->Stop();
        cycle_->SetTick({});
        cycle_->SetDrawWindow({});
    }
}

void AdministratorLoginFlow::LoadCredentials() {
    credentials_ = SecMain();
    credentials_.LoadAll();
}

void AdministratorLoginFlow::MethodChanged(int method) {
    switch (method) {
    case PasswordOnly:
        // A reader that a finger method opened stays open, and a running scan goes on.
        method_ = PasswordOnly;
        window_.ShowLayout(PasswordLayout);
        return;
    case FingerPrintOnly:
    case Both:
        method_ = static_cast<Method>(method);
        window_.ShowLayout({true, method == Both, false, true});
        // A reader of a wrong version stays open; it is closed when the window unloads.
        if (cycle_->OpenReader() != ReaderCheck::Ready) {
            method_ = PasswordOnly;
            window_.ShowLayout(PasswordLayout);
            window_.ShowMethod(PasswordOnly);
        }
        return;
    default:
        return;
    }
}

void AdministratorLoginFlow::CheckPassword() {
    const QString userName = window_.TypedUserName();
    if (AdministratorLogin::PasswordMatches(credentials_, userName, window_.TypedPassword())) {
        window_.LoggedIn(userName.trimmed());
        return;
    }
    ++failedPasswords_;
    ShowMessage(QStringLiteral("Login Failed, Please Try Again"), PromptIcon::Information,
                QStringLiteral("VOSKA Login"));
    window_.ClearBoxes();
    window_.FocusBox(Box::UserName);
    if (failedPasswords_ >= FailedPasswordLimit) {
        failedPasswords_ = 0;
        ShowMessage(options_.passwordRefusal, PromptIcon::Critical, QStringLiteral("Login Failed"));
        window_.Refused();
    }
}

void AdministratorLoginFlow::ScanClicked() {
    const QString userName = window_.TypedUserName();
    const QString password = window_.TypedPassword();
    const bool both = method_ == Both;
    // The boxes are checked for stopping a scan too: without a user name a running scan goes on.
    switch (AdministratorLogin::CheckScanInput(userName, password, both)) {
    case AdministratorLogin::ScanStart::Started:
        break;
    case AdministratorLogin::ScanStart::NoUserName:
        if (options_.focusEmptyBox) {
            window_.FocusBox(Box::UserName);
        }
        return;
    case AdministratorLogin::ScanStart::NoPassword:
        if (options_.focusEmptyBox) {
            window_.FocusBox(Box::Password);
        }
        return;
    default:
        return;
    }
    if (scanRunning_) {
        // The buffers, the tick count and the prompt stay; so does the reader.
        cycle_->Stop();
        ShowScanStopped();
        return;
    }
    if (login_.StartScan(userName, password, both) != AdministratorLogin::ScanStart::Started) {
        return;
    }
    window_.ShowScanPrompt(QStringLiteral("Please scan your finger"));
    scanRunning_ = true;
    window_.ShowScanCaption(StopScanCaption);
    cycle_->Start();
}

void AdministratorLoginFlow::ScanTick() {
    switch (login_.ScanTick(*cycle_)) {
    case AdministratorLogin::TickOutcome::NoReader:
    case AdministratorLogin::TickOutcome::Going:
        return;
    case AdministratorLogin::TickOutcome::Matched:
        cycle_->Stop();
        ShowScanStopped();
        window_.LoggedIn(login_.ScanUser());
        return;
    case AdministratorLogin::TickOutcome::Failed:
        cycle_->Stop();
        ShowScanStopped();
        if (options_.scanRefusal.isEmpty()) {
            ShowMessage(QStringLiteral("Verification Failed"), PromptIcon::Information, MessageTitle);
            return;
        }
        ShowMessage(options_.scanRefusal, PromptIcon::Critical, QStringLiteral("Login Failed"));
        window_.Refused();
        return;
    }
}

void AdministratorLoginFlow::CloseReader() {
    if (cycle_) {
        cycle_->CloseAnyReader();
    }
}

void AdministratorLoginFlow::ShowScanStopped() {
    scanRunning_ = false;
    window_.ShowScanCaption(StartScanCaption);
}

} // namespace brevola
