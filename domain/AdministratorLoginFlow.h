#pragma once
// The administrator login of both programs as the user goes through it, without widgets: the
// choice of method and the reader it opens, the password check and its count of failures, and a
// finger scan from "Start Scan" to its match or its failure. The window shows what the flow tells
// it and hands on what was typed; the options hold what the two programs do differently.
#include "AdministratorLogin.h"
#include "FingerScanCycle.h"
#include "SecMain.h"

#include <QPointer>
#include <QString>
#include <cstdint>

namespace brevola {

// What the flow asks of its window.
class AdministratorLoginWindow {
public:
    enum class Box { UserName, Password };
    // What a method shows: the scan area (the window's full height) and the controls in use.
    struct Layout {
        bool scanArea = false;
        bool passwordEnabled = true;
        bool okEnabled = true;
        bool scanEnabled = false;
        bool operator==(const Layout&) const = default;
    };

    virtual QString TypedUserName() const = 0;
    virtual QString TypedPassword() const = 0;
    virtual void ShowLayout(const Layout& layout) = 0;
    // Selects the method in the method list (a change of the list comes back as MethodChanged).
    virtual void ShowMethod(int method) = 0;
    virtual void ShowScanCaption(const QString& caption) = 0;
    virtual void ShowScanPrompt(const QString& text) = 0;
    virtual void ClearBoxes() = 0;
    virtual void FocusBox(Box box) = 0;
    // The native window into which each capture is drawn; 0 for none.
    virtual std::int32_t ScanPictureWindow() = 0;
    // The login succeeded for `userName` (without surrounding blanks, in the letter case typed).
    virtual void LoggedIn(const QString& userName) = 0;
    // The login is refused for good; its message has been shown.
    virtual void Refused() = 0;

protected:
    ~AdministratorLoginWindow() = default;
};

class AdministratorLoginFlow {
public:
    // The entries of the method list, in list order.
    enum Method { PasswordOnly = 0, FingerPrintOnly = 1, Both = 2 };

    struct Options {
        AdministratorLogin::RegisteredBy registered = AdministratorLogin::RegisteredBy::AnyTemplate;
        // The critical message (title "Login Failed") with which the third failed password refuses.
        QString passwordRefusal;
        // The critical message (title "Login Failed") with which a scan's failure refuses; when
        // empty, a failed scan says "Verification Failed" and the user may scan again.
        QString scanRefusal;
        // Whether a box found empty at "Start Scan" receives the focus.
        bool focusEmptyBox = false;
    };

    // The third failure refuses the login.
    static constexpr int FailedPasswordLimit = 3;
    inline static const QString StartScanCaption = QStringLiteral("Start Scan");
    inline static const QString StopScanCaption = QStringLiteral("Stop Scan");

    // The scan ticks on a timer "MyTimer" that belongs to `owner`. `failedPasswords` is the count
    // of failed passwords, kept where the program wants it to live (it goes back to 0 when it
    // refuses).
    AdministratorLoginFlow(QObject* owner, AdministratorLoginWindow& window, Options options,
                           int& failedPasswords);
    ~AdministratorLoginFlow();
    AdministratorLoginFlow(const AdministratorLoginFlow&) = delete;
    AdministratorLoginFlow& operator=(const AdministratorLoginFlow&) = delete;

    // Fills the list of administrators anew (every Admin row). Throws DatabaseError.
    void LoadCredentials();
    const SecMain& Credentials() const { return credentials_; }

    // The user chose an entry of the method list (or the window selected one).
    void MethodChanged(int method);
    Method CurrentMethod() const { return method_; }
    // The password check, against the list of administrators.
    void CheckPassword();
    // "Start Scan" / "Stop Scan". A failing read of the account throws DatabaseError.
    void ScanClicked();
    // One tick of the running scan.
    void ScanTick();
    // Closes the program's reader (the window unloads, or the program ends).
    void CloseReader();

    bool ScanRunning() const { return scanRunning_; }
    int TickCount() const { return login_.TickCount(); }
    int FailedPasswordCount() const { return failedPasswords_; }
    const AdministratorLogin& Login() const { return login_; }

private:
    void ShowScanStopped();

    AdministratorLoginWindow& window_;
    Options options_;
    int& failedPasswords_;
    QPointer<FingerScanCycle> cycle_; // a child of the window's object
    AdministratorLogin login_;
    SecMain credentials_;
    Method method_ = PasswordOnly;
    bool scanRunning_ = false;
};

} // namespace brevola
