#pragma once
// The progress window of the yearly archive: it runs the backup or the restore once it is shown,
// naming the table being worked on and showing how far the work is.
#include "YearArchive.h"

#include <QDialog>
#include <QElapsedTimer>

class QGroupBox;
class QLabel;
class QProgressBar;

namespace brevola {

class frmProgressBar : public QDialog, public ArchiveProgress {
    Q_OBJECT
public:
    explicit frmProgressBar(QWidget* parent = nullptr);

    // Shows the window modally and runs the operation named by the mode ("Backup Database" or
    // "Restore Database") on the year and its archive file; returns when the work is done and
    // the window has closed itself. True when the operation succeeded.
    bool Run(const QString& mode, int year, const QString& archivePath);

    // Runs the operation the mode names; any other mode runs nothing.
    void BackupNRestoreDatabase(const QString& mode);

    QLabel* LblBackupNRestore() const { return lblBackupNRestore_; }
    QProgressBar* PgbBackupNRestore() const { return pgbBackupNRestore_; }

    // ArchiveProgress: the label is repainted at once, the bar at most every 100 ms.
    void Phase(const QString& caption) override;
    void SetMaximum(double maximum) override;
    void SetValue(double value) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Repaint();

    QGroupBox* fraBackupNRestore_ = nullptr;
    QLabel* lblBackupNRestore_ = nullptr;
    QProgressBar* pgbBackupNRestore_ = nullptr;
    QString mode_;
    int year_ = 0;
    QString archivePath_;
    bool started_ = false;
    bool succeeded_ = false;
    QElapsedTimer sincePaint_;
};

} // namespace brevola
