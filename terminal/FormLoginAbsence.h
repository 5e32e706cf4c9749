#pragma once
// The exit login: an administrator closes the terminal by password, by finger, or by both.
#include "AdministratorLoginFlow.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class FormAbsence;

class FormLoginAbsence : public QDialog, private AdministratorLoginWindow {
    Q_OBJECT
public:
    // owner receives intCancel = 1 whenever the login is left without success.
    explicit FormLoginAbsence(FormAbsence* owner, QWidget* parent = nullptr);
    ~FormLoginAbsence() override;

    void MethodChanged(int index);
    void CheckExitPassword();
    void BtnScanClick();
    void MyTimerTick();
    void CmdExitClick();

    int ScanTickCount() const { return flow_.TickCount(); }
    // Failed passwords since the last refusal; kept from one showing of the window to the next.
    static int FailedPasswordCount();
    static void ResetFailedPasswordCount();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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

    void SetHeight(int height);
    int bottom_ = 0; // the bottom edge of the password layout on the screen
    void Leave();    // without success: the terminal keeps running
    static void ShowDatabaseError(const class DatabaseError& error);

    FormAbsence* owner_;
    QComboBox* comboMethod_;
    QLineEdit* textUser_;
    QLineEdit* textPassWord_;
    QPushButton* cmdOK_;
    QPushButton* cmdExit_;
    QPushButton* btnScan_;
    QLabel* picScan_;
    QLabel* lblScan_;
    AdministratorLoginFlow flow_;
};

} // namespace brevola
