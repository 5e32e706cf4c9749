#pragma once
// The administrator login: password, finger, or both. It ends only by a successful login, by
// "&Cancel" (the program ends), or by the third failed password (the program ends).
// With no administrator account at all it creates the first one instead.
#include "AdministratorLogin.h"
#include "FingerScanCycle.h"
#include "SecMain.h"

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class FormLogin : public QDialog {
    Q_OBJECT

public:
    explicit FormLogin(QWidget* parent = nullptr);
    ~FormLogin() override;

    // True while the window offers to create the first administrator.
    bool CreatingFirstAdministrator() const { return firstAdministrator_; }

    // The password check (CmdOK, Enter in either box).
    void CheckLoginPassword();
    // Starts or stops a scan (btnScan).
    void ScanClicked();
    // One tick of the scan timer.
    void ScanTick();
    // Creates the first administrator from the boxes (CmdOK while there is none).
    void CreateFirstAdministrator();

    int FailedPasswordCount() const { return failedPasswords_; }
    int TickCount() const { return login_.TickCount(); }

    // The window can only be left by its own ways.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void MethodChanged(int index);
    void OpenReader();
    void SetFullHeight(bool full);
    void CountFailedPassword();
    void Succeed(const QString& userName);
    void ShowFirstAdministratorLayout();
    void LeaveFirstAdministratorLayout();

    QComboBox* comboMethod_ = nullptr;
    QLineEdit* textUser_ = nullptr;
    QLineEdit* textPassword_ = nullptr;
    QLineEdit* textConfirm_ = nullptr;
    QLabel* labelConfirm_ = nullptr;
    QLabel* labelFirst_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QPushButton* btnScan_ = nullptr;
    QLabel* picScan_ = nullptr;
    QLabel* lblScan_ = nullptr;
    FingerScanCycle* scanCycle_ = nullptr;

    SecMain credentials_;
    bool firstAdministrator_ = false;
    std::uint8_t failedPasswords_ = 0;
    // An account whose finger is registered has any of its three templates stored.
    AdministratorLogin login_{AdministratorLogin::RegisteredBy::AnyTemplate};
};

} // namespace brevola
