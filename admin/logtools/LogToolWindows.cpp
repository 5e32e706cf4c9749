/*
 * Binds the log tools' menu names to openers on the main window. The two modal dialogs are made
 * once per run and are loaded again at every opening. The two modeless windows are kept in static
 * guarded pointers and reused while they exist. The compaction runs directly with empty caller
 * text.
 */
#include "LogToolWindows.h"

#include "CompactAndRepair.h"
#include "MainWindowHost.h"
#include "frmBackupNRestore.h"
#include "frmCopyFileTo.h"
#include "frmEditTimeLog.h"
#include "frmRefreshLogData.h"

#include <QPointer>

namespace brevola {

namespace {

// A dialog's one instance for the run: made at its first opening; what an opening resets is the
// opener's call.
template <typename Dialog> Dialog& RunInstance(MainWindowHost& main) {
    // QPointer turns null when the dialog is destroyed, so a destroyed dialog is made again at the
    // next opening.
    static QPointer<Dialog> dialog;
    if (!dialog) {
        dialog = new Dialog(main.Widget());
    }
    return *dialog;
}

// A modeless window without an open flag: chosen again while open, it comes forward.
template <typename Form> void ShowModeless(MainWindowHost& main, QPointer<Form>& form) {
    if (!form) {
        form = new Form;
    }
    main.ShowChildWindow(form);
}

} // namespace

void RegisterLogToolWindows(MainWindowHost& main) {
    static QPointer<frmEditTimeLog> editTimeLog;
    static QPointer<frmCopyFileTo> copyFileTo;
    // The openers capture this pointer, not the reference, and use it at every later menu choice.
    MainWindowHost* window = &main;
    main.RegisterWindowOpener(QStringLiteral("MNUtilitiesRefreshLogData"),
                              [window] {
                                  frmRefreshLogData& dialog = RunInstance<frmRefreshLogData>(*window);
                                  dialog.Load();
                                  dialog.exec();
                              });
    main.RegisterWindowOpener(QStringLiteral("MNCopyFileLogTo"),
                              [window] { ShowModeless(*window, copyFileTo); });
    main.RegisterWindowOpener(QStringLiteral("MNEditedLog"),
                              [window] { ShowModeless(*window, editTimeLog); });
    // Empty caller text marks the menu, so a write lock held by another program is reported as
    // "already opened".
    main.RegisterWindowOpener(QStringLiteral("MNDBCompactandRepair"), [] { CompactAndRepair(QString()); });
    main.RegisterWindowOpener(QStringLiteral("MNUtilitiesDatabaseBackup"), [window] {
        frmBackupNRestore& dialog = RunInstance<frmBackupNRestore>(*window);
        dialog.LoadBackupMode();
        // The dialog is shown again for as long as it ends with ShowAgain.
        while (dialog.exec() == frmBackupNRestore::ShowAgain) {
        }
    });
    main.RegisterWindowOpener(QStringLiteral("MNUtilitiesRestoreDatabase"), [window] {
        frmBackupNRestore& dialog = RunInstance<frmBackupNRestore>(*window);
        dialog.LoadBackupMode();
        // Backup and restore share one instance, so restore first loads backup mode and then
        // switches, starting from the same state each time.
        dialog.SetRestoreMode();
        while (dialog.exec() == frmBackupNRestore::ShowAgain) {
        }
    });
}

} // namespace brevola
