#pragma once
// The administrator login: password, finger, or both. It ends only by a successful login, by
// "&Cancel" (the program ends), or by the third failed password (the program ends).
// With no administrator account at all it creates the first one instead.
#include "AdministratorLoginFlow.h"

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class FormLogin : public QDialog, private AdministratorLoginWindow {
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
    int TickCount() const { return flow_.TickCount(); }

    // The window can only be left by its own ways.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // What the login's flow asks of the window.
    QString TypedUserName() const override;
    QString TypedPassword() const override;
    void ShowLayout(const Layout& layout) override;
    void ShowMethod(int method) override;
    void ShowScanCaption(const QString& caption) override;
    void ShowScanPrompt(const QString& text) override;
    void ClearBoxes() override;
    void FocusBox(Box box) override;
    std::int32_t ScanPictureWindow() override;
    void LoggedIn(const QString& userName) override;
    void Refused() override;

    void SetFullHeight(bool full);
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

    bool firstAdministrator_ = false;
    // Failed passwords while the window is loaded; the third ends the program.
    int failedPasswords_ = 0;
    AdministratorLoginFlow flow_;
};

} // namespace brevola
