#pragma once
// Connects the master-data windows to the main window's menus, opens the employee window for the
// windows that show an employee in it, and reaches the fingerprint registration window for the
// employee window's "Go to Finger Print".
#include <QString>
#include <functional>

namespace brevola {

class MainWindowHost;

void RegisterMasterDataWindows(MainWindowHost& main);

// Closes an open employee window (unsaved edits are lost) and opens it again; true when it is
// open afterwards.
bool ReopenEmployeeWindow();

// The fingerprint registration window, as its own part provides it:
//   open(indexEmployee)  loads it (which opens the reader) on the employee at that position of
//                        Employees, fills it and shows it modeless;
//   checkReader()        the reader check that follows (no reader, or the wrong version, warns and
//                        closes the registration window).
struct FingerprintWindowHooks {
    std::function<void(int indexEmployee)> open;
    std::function<void()> checkReader;
};
void SetFingerprintWindowHooks(FingerprintWindowHooks hooks);
// Opens the registration window through its hook and disables "&Admin Information" until the
// registration window unloads; nothing without a hook.
void OpenFingerprintWindow(int indexEmployee);
void CheckFingerprintReader();

} // namespace brevola
