#pragma once
// Administrator accounts: add, change the password and the absence flag, delete one's own
// account, and enroll one's own fingers for the fingerprint login.
#include "FingerScanCycle.h"
#include "PickList.h"
#include "SingleInstanceForm.h"

#include <QByteArray>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class ListGrid;

class FormAdmin : public SingleInstanceForm, public PickListCaller {
    Q_OBJECT
public:
    static constexpr int TextLimit = 15;
    static constexpr int ClosedHeightTwips = 4320;
    static constexpr int OpenHeightTwips = 7450;
    static constexpr int MaxFailedPairs = 11; // tolerated per scan; the twelfth ends it

    explicit FormAdmin(QWidget* parent = nullptr);
    ~FormAdmin() override;

    // 1-based position in AdminObject().Administrators() of the account shown; 0 = none.
    // The pick-list writes it.
    int IndexAdministrator = 0;
    void SetPickedIndex(PickKind kind, int position) override;
    // 0 = add mode, 1 = edit mode.
    int SaveType() const { return saveType_; }

    // Add mode (true) or edit mode of the account at IndexAdministrator (false).
    void SetMode(bool addMode);
    bool IsLoginUser(const QString& userName) const;
    // 0: a new account; 1: a changed password; 2: saving the enrolled fingers.
    bool CheckAdminInput(int mode);

    // Fingerprint panel.
    bool PanelOpen() const;
    int ScanCount() const { return scanCount_; }
    int FailedPairs() const { return failedPairs_; }
    bool ScanSucceeded() const { return scanSucceeded_; }
    bool AwaitFirstCapture() const { return awaitFirstCapture_; }
    bool Scanning() const;
    // One tick of the scan timer (every 500 ms while a scan runs).
    void ScanTick();
    // The template buffer of a finger (0 to 2) and capture (0 first, 1 second).
    QByteArray TemplateBuffer(int finger, int capture) const;

private:
    void ShowAdministrator();
    void ClearAdminFields();
    void FillGridNote();
    void PaintOldPasswordBox(bool enabled);
    void SetPanelOpen(bool open);
    void ChooseAdministrator();
    void SaveAdministrator();
    void DeleteAdministrator();
    void OpenFingerPrint();
    void StartStopScan();
    void SaveFingerPrint();
    void OpenReader();
    void StopScan();
    void Unloaded() override;

    QLabel* labelOld_ = nullptr;
    QLineEdit* txtUserName_ = nullptr;
    QLineEdit* txtOldPassword_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QLineEdit* txtPassword2_ = nullptr;
    QCheckBox* chkAbsenceApplied_ = nullptr;
    QPushButton* cmdAdminCode_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdOpenFingerPrint_ = nullptr;
    ListGrid* gridNote_ = nullptr;

    QWidget* fingerPanel_ = nullptr;
    QPushButton* btnScan_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    std::array<QLabel*, 3> picScan_{};
    QLabel* lblScan_ = nullptr;
    FingerScanCycle* scanCycle_ = nullptr;

    int saveType_ = 0;
    // Scan state and template buffers belong to this window alone and start empty with it.
    int scanCount_ = 0;
    int failedPairs_ = 0;
    bool scanSucceeded_ = false;
    bool awaitFirstCapture_ = true;
    std::array<FingerTemplateBuffer, 6> templates_{};
};

} // namespace brevola
