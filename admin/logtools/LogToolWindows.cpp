#include "LogToolWindows.h"

#include "CompactAndRepair.h"
#include "ZelkoMain.h"
#include "frmBackupNRestore.h"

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

} // namespace

void RegisterLogToolWindows(ZelkoMain& main) {
    ZelkoMain* window = &main;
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
