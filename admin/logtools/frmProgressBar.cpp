/*
 * Builds a fixed-size modal dialog with a caption and a bar, and runs the yearly archive backup or
 * restore inside the dialog's own event loop. Run resets the state, centres the window and calls
 * exec. On the first show only, showEvent queues the work with a zero-delay timer, so the window
 * is painted before the work holds the thread, and accept ends exec when the work returns. The
 * archive code reports through Phase, SetMaximum and SetValue, which repaint and let pending
 * non-input events through so the window stays current.
 */
#include "frmProgressBar.h"

#include "WindowHelpers.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace brevola {

namespace {
// Smallest gap between two repaints asked for by SetValue; values set every 30 ms repaint about
// every fourth call.
constexpr qint64 PaintIntervalMs = 100;
}

frmProgressBar::frmProgressBar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProgressBar"));
    setModal(true);
    setFixedSize(Twips(5400), Twips(1500));
    fraBackupNRestore_ = new QGroupBox(this);
    fraBackupNRestore_->setObjectName(QStringLiteral("fraBackupNRestore"));
    lblBackupNRestore_ = new QLabel(QStringLiteral("Backup PersonalLog Table"), fraBackupNRestore_);
    lblBackupNRestore_->setObjectName(QStringLiteral("lblBackupNRestore"));
    pgbBackupNRestore_ = new QProgressBar(fraBackupNRestore_);
    pgbBackupNRestore_->setObjectName(QStringLiteral("pgbBackupNRestore"));
    pgbBackupNRestore_->setRange(0, 100);
    pgbBackupNRestore_->setValue(0);
    auto* inner = new QVBoxLayout(fraBackupNRestore_);
    inner->addWidget(lblBackupNRestore_);
    inner->addWidget(pgbBackupNRestore_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(fraBackupNRestore_);
}

bool frmProgressBar::Run(const QString& mode, int year, const QString& archivePath) {
    mode_ = mode;
    year_ = year;
    archivePath_ = archivePath;
    // Cleared so that each Run starts the work again on its own show, and reports false unless
    // that run succeeds.
    started_ = false;
    succeeded_ = false;
    pgbBackupNRestore_->setRange(0, 100);
    pgbBackupNRestore_->setValue(0);
    CentreOnScreen(this);
    exec();
    return succeeded_;
}

void frmProgressBar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_) {
        return;
    }
    started_ = true;
    // The work starts once the window is on the screen.
    QTimer::singleShot(0, this, [this] {
        BackupNRestoreDatabase(mode_);
        // Ends exec in Run, which then returns succeeded_; a mode naming neither operation leaves
        // it false.
        accept();
    });
}

void frmProgressBar::BackupNRestoreDatabase(const QString& mode) {
    sincePaint_.start();
    if (mode == QLatin1String("Backup Database")) {
        succeeded_ = BackupDatabase(year_, archivePath_, this);
    } else if (mode == QLatin1String("Restore Database")) {
        succeeded_ = RestoreDatabase(year_, archivePath_, this);
    }
}

void frmProgressBar::Phase(const QString& caption) {
    lblBackupNRestore_->setText(caption);
    pgbBackupNRestore_->setValue(0);
    Repaint();
}

void frmProgressBar::SetMaximum(double maximum) {
    // The cast drops the fraction: a maximum of 2.9 becomes 2.
    pgbBackupNRestore_->setMaximum(static_cast<int>(maximum));
}

void frmProgressBar::SetValue(double value) {
    pgbBackupNRestore_->setValue(static_cast<int>(value));
    // Before BackupNRestoreDatabase starts the timer it is invalid, so any value set then repaints
    // at once.
    if (!sincePaint_.isValid() || sincePaint_.elapsed() >= PaintIntervalMs) {
        Repaint();
    }
}

void frmProgressBar::Repaint() {
    lblBackupNRestore_->repaint();
    pgbBackupNRestore_->repaint();
    // Lets the window system show the window; the user's input waits until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sincePaint_.restart();
}

} // namespace brevola
