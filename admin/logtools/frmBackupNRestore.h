#pragma once
// The yearly archive dialog: backup mode offers the years of the company calendar, restore
// mode takes a typed year; both check the year and the files, ask, then hand the work to the
// progress window.
#include <QDialog>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class frmProgressBar;

class frmBackupNRestore : public QDialog {
    Q_OBJECT
public:
    explicit frmBackupNRestore(QWidget* parent = nullptr);
    // The result of a run after which the dialog is shown again (a finished backup).
    static constexpr int ShowAgain = 2;

    // The designed mode, with the year list read anew (a fresh load).
    void LoadBackupMode();
    // Restore captions, the year box instead of the list.
    void SetRestoreMode();
    bool IsRestoreMode() const;

    // The handover to the progress window, kept after the dialog has closed.
    QString strBackupNRestore;
    int intYear = 0;
    QString strPathDBName;

    // The button's command.
    void CmdBackupNRestoreClick();

    QComboBox* CboBackupNRestoreYear() const { return cboBackupNRestoreYear_; }
    QLineEdit* TxtBackupNRestoreYear() const { return txtBackupNRestoreYear_; }
    QPushButton* CmdBackupNRestore() const { return cmdBackupNRestore_; }
    QLabel* LblBackupNRestore() const { return lblBackupNRestore_; }
    frmProgressBar& ProgressWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FilterTypedYear();
    // Checks the year text; shows the refusal and gives nothing when it cannot be archived.
    std::optional<int> CheckedYear(const QString& yearText, bool restore);
    void Backup();
    void Restore();

    QGroupBox* fraBackupData_ = nullptr;
    QLabel* lblBackupNRestore_ = nullptr;
    QComboBox* cboBackupNRestoreYear_ = nullptr;
    QLineEdit* txtBackupNRestoreYear_ = nullptr;
    QPushButton* cmdBackupNRestore_ = nullptr;
    frmProgressBar* progress_ = nullptr;
    bool filtering_ = false;
};

} // namespace brevola
