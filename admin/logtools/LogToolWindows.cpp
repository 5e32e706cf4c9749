#include "LogToolWindows.h"

#include "CompactAndRepair.h"
#include "ZelkoMain.h"
#include "frmBackupNRestore.h"
#include "frmCopyFileTo.h"
#include "frmEditTimeLog.h"
#include "frmRefreshLogData.h"

#include <QPointer>

namespace brevola {

namespace {

frmBackupNRestore& ArchiveDialog(ZelkoMain& main) {
    static QPointer<frmBackupNRestore> dialog;
    if (!dialog) {
        dialog = new frmBackupNRestore(&main);
    }
    return *dialog;
}

// A modeless window without an open flag: chosen again while open, it comes forward.
template <typename Form> void ShowModeless(ZelkoMain& main, QPointer<Form>& form) {
    if (!form) {
        form = new Form;
    }
    main.ShowChildWindow(form);
}

} // namespace

void RegisterLogToolWindows(ZelkoMain& main) {
    static QPointer<frmEditTimeLog> editTimeLog;
    static QPointer<frmCopyFileTo> copyFileTo;
    ZelkoMain* window = &main;
    main.RegisterWindowOpener(QStringLiteral("MNUtilitiesRefreshLogData"), [window] {
        frmRefreshLogData refresh(window);
        refresh.exec();
    });
    main.RegisterWindowOpener(QStringLiteral("MNCopyFileLogTo"),
                              [window] { ShowModeless(*window, copyFileTo); });
    main.RegisterWindowOpener(QStringLiteral("MNEditedLog"),
                              [window] { ShowModeless(*window, editTimeLog); });
    main.RegisterWindowOpener(QStringLiteral("MNDBCompactandRepair"), [] { CompactAndRepair(QString()); });
    main.RegisterWindowOpener(QStringLiteral("MNUtilitiesDatabaseBackup"), [window] {
        frmBackupNRestore& dialog = ArchiveDialog(*window);
        dialog.LoadBackupMode();
        dialog.exec();
    });
    main.RegisterWindowOpener(QStringLiteral("MNUtilitiesRestoreDatabase"), [window] {
        frmBackupNRestore& dialog = ArchiveDialog(*window);
        dialog.LoadBackupMode();
        dialog.SetRestoreMode();
        dialog.exec();
    });
}

} // namespace brevola
