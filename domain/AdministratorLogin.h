#pragma once
// The administrator login of both programs, without its window: the password check over the
// credential list, and the finger scan of one account (its start, its ticks, and the failure on
// the twelfth tick without a match). The windows show the boxes, and do what a login or a
// failure means for their program.
#include "FingerScanCycle.h"

#include <QString>
#include <array>

namespace brevola {

class SecMain;

class AdministratorLogin {
public:
    // Which stored template makes an account's finger registered: the administration program's
    // login takes an account with any of its three, the terminal's exit login one whose first is
    // stored.
    enum class RegisteredBy { AnyTemplate, FirstTemplate };

    enum class ScanStart {
        Started,
        NoUserName,    // "Please fill the login id first"
        NoPassword,    // "Please fill the password first" (with the password)
        NoAccount,     // "Login Id not exist in Database"
        PasswordWrong, // "Password wrong" (with the password); not a failed password
        NotRegistered, // "Login Id not registered finger print yet"
        Unreadable,    // none of the stored templates can be read: no finger could match them
    };
    enum class TickOutcome { NoReader, Matched, Going, Failed };

    // Ticks without a match that a scan survives; the next one fails it (about six seconds).
    static constexpr int ToleratedTicksWithoutMatch = 11;

    explicit AdministratorLogin(RegisteredBy registered) : registered_(registered) {}

    // Whether an entry of the list has the typed user name and password, letter case and
    // surrounding blanks aside (the first entry in list order decides).
    static bool PasswordMatches(const SecMain& credentials, const QString& userName, const QString& password);

    // The boxes a scan needs: a user name, and a password when the method asks for both. Says
    // what is missing (information box, title "Zelko Time Attendace").
    static ScanStart CheckScanInput(const QString& userName, const QString& password, bool withPassword);
    // Checks the boxes and the account and, when they allow it, loads the account's stored
    // templates that can be read for a new scan (buffers of absent or unreadable templates hold
    // zeros and are not compared) with the tick count 0.
    // Says why a scan cannot start. A failing read throws DatabaseError.
    ScanStart StartScan(const QString& userName, const QString& password, bool withPassword);

    // One tick of a running scan: captures through `cycle` and compares with the stored templates
    // at level 1. No reader open: nothing happens. The tick after the tolerated ones without a
    // match fails the scan and clears the buffers; a tick whose capture failed is a tick without a match.
    TickOutcome ScanTick(FingerScanCycle& cycle);

    // The trimmed user name the scan was started with.
    const QString& ScanUser() const { return scanUser_; }
    int TickCount() const { return tickCount_; }
    const std::array<FingerTemplateBuffer, 3>& StoredTemplates() const { return stored_; }
    const FingerTemplateBuffer& LiveTemplate() const { return live_; }
    void ClearTemplates();

private:
    RegisteredBy registered_;
    int tickCount_ = 0;
    QString scanUser_;
    std::array<FingerTemplateBuffer, 3> stored_{};
    std::array<bool, 3> present_{};
    FingerTemplateBuffer live_{};
};

} // namespace brevola
