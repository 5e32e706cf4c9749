#include "AdministratorLogin.h"

#include "Database.h"
#include "Helpers.h"
#include "Password.h"
#include "Prompt.h"
#include "SecMain.h"

#include <algorithm>
#include <vector>

namespace brevola {
namespace {

void InformAboutLoginScan(const QString& text) {
    ShowMessage(text, PromptIcon::Information, MessageTitle);
}

} // namespace

bool AdministratorLogin::PasswordMatches(const SecMain& credentials, const QString& userName,
                                         const QString& password) {
    const QString typedUser = userName.trimmed().toUpper();
    const int count = credentials.Count();
    for (int position = 1; position <= count; ++position) {
        const auto details = credentials.Item(position);
        if (details && details->UserName().trimmed().toUpper() == typedUser &&
            Password::VerifyPassword(password, details->LoginPassword())) {
            return true;
        }
    }
    return false;
}

AdministratorLogin::ScanStart AdministratorLogin::CheckScanInput(const QString& userName,
                                                                 const QString& password, bool withPassword) {
    if (userName.trimmed().isEmpty()) {
        InformAboutLoginScan(QStringLiteral("Please fill the login id first"));
        return ScanStart::NoUserName;
    }
    if (withPassword && password.trimmed().isEmpty()) {
        InformAboutLoginScan(QStringLiteral("Please fill the password first"));
        return ScanStart::NoPassword;
    }
    return ScanStart::Started;
}

AdministratorLogin::ScanStart AdministratorLogin::StartScan(const QString& userName, const QString& password,
                                                            bool withPassword) {
    if (const ScanStart input = CheckScanInput(userName, password, withPassword);
        input != ScanStart::Started) {
        return input;
    }
    const QString user = userName.trimmed();
    QStringList texts;
    {
        Recordset rs = MainConnection().Query(
            QStringLiteral(
                "SELECT UserPassword, MinutiaeFP1, MinutiaeFP2, MinutiaeFP3 FROM Admin WHERE UserName = ?"),
            {user});
        if (!rs.Next()) {
            InformAboutLoginScan(QStringLiteral("Login Id not exist in Database"));
            return ScanStart::NoAccount;
        }
        if (withPassword && !Password::VerifyPassword(password, rs.Text(QStringLiteral("UserPassword")))) {
            InformAboutLoginScan(QStringLiteral("Password wrong"));
            return ScanStart::PasswordWrong;
        }
        texts = {rs.Text(QStringLiteral("MinutiaeFP1")), rs.Text(QStringLiteral("MinutiaeFP2")),
                 rs.Text(QStringLiteral("MinutiaeFP3"))};
    }
    // A column holds a finger when a template is stored in it, readable or not: the zeros written
    // for a scan not taken hold none. Where the first column decides, it keeps deciding as it
    // always has (something stored in it), so an account whose first column holds zeros beside a
    // stored finger still logs in with that finger.
    const FingerScanCycle::StoredTemplates read = FingerScanCycle::ReadStoredTemplates(texts);
    const bool registered = read.anyStored && (registered_ == RegisteredBy::AnyTemplate || !texts[0].isEmpty());
    if (!registered) {
        InformAboutLoginScan(QStringLiteral("Login Id not registered finger print yet"));
        return ScanStart::NotRegistered;
    }
    // The scan compares the stored templates that can be read; a damaged one is left out, so that
    // another stored finger still logs in. Only an account none of whose templates can be read is
    // told at once, not scanned in vain until the last tick.
    ClearTemplates();
    if (read.NoneReadable()) {
        ShowMessage(QStringLiteral("The stored finger print of this login id can not be read"),
                    PromptIcon::Exclamation, MessageTitle);
        return ScanStart::Unreadable;
    }
    for (std::size_t k = 0; k < stored_.size(); ++k) {
        if (read.read[k]) {
            stored_[k] = *read.read[k];
            present_[k] = true;
        }
    }
    tickCount_ = 0;
    scanUser_ = user;
    return ScanStart::Started;
}

AdministratorLogin::TickOutcome AdministratorLogin::ScanTick(FingerScanCycle& cycle) {
    if (!FingerScanCycle::ReaderOpen()) {
        return TickOutcome::NoReader;
    }
    // A failed capture leaves an empty template.
    live_ = cycle.Capture().fingerTemplate;
    // Only a stored template is compared; an empty buffer never is.
    std::vector<const FingerTemplateBuffer*> stored;
    for (std::size_t k = 0; k < stored_.size(); ++k) {
        stored.push_back(present_[k] ? &stored_[k] : nullptr);
    }
    if (FingerScanCycle::FirstMatch(live_, stored, 1) >= 0) {
        return TickOutcome::Matched;
    }
    if (tickCount_ < ToleratedTicksWithoutMatch) {
        ++tickCount_;
        return TickOutcome::Going;
    }
    ClearTemplates();
    return TickOutcome::Failed;
}

void AdministratorLogin::ClearTemplates() {
    for (FingerTemplateBuffer& buffer : stored_) {
        buffer.fill(0);
    }
    present_.fill(false);
    live_.fill(0);
}

} // namespace brevola
