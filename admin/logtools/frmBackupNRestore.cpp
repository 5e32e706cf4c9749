/*
 * Runs the yearly archive dialog in two modes that share one button. In backup mode the years of
 * the company calendar are offered in a drop-down list. In restore mode a year is typed into a
 * line edit placed over that list. The button's caption is the mode, so only LoadBackupMode and
 * SetRestoreMode switch it. A click checks the date setting and the year, asks for confirmation
 * and checks the files. It then stores the command, year and archive path in the public fields,
 * closes the dialog and hands the same three values to the progress window's Run.
 */
#include "frmBackupNRestore.h"

#include "Clock.h"
#include "DateSetting.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "WindowHelpers.h"
#include "YearArchive.h"
#include "frmProgressBar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace brevola {

namespace {
// These captions also act as the mode: IsRestoreMode and the click handler compare the button's
// text with them, so changing a caption here changes both.
const QString BackupCaption = QStringLiteral("Backup Database");
const QString RestoreCaption = QStringLiteral("Restore Database");
} // namespace

frmBackupNRestore::frmBackupNRestore(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBackupNRestore"));
    setModal(true);
    setFixedSize(Twips(4215), Twips(1905));
    fraBackupData_ = new QGroupBox(this);
    fraBackupData_->setObjectName(QStringLiteral("fraBackupData"));
    fraBackupData_->setGeometry(Twips(120), Twips(60), Twips(3975), Twips(1050));
    lblBackupNRestore_ = new QLabel(fraBackupData_);
    lblBackupNRestore_->setObjectName(QStringLiteral("lblBackupNRestore"));
    lblBackupNRestore_->setGeometry(Twips(240), Twips(390), Twips(1335), Twips(255));
    cboBackupNRestoreYear_ = new QComboBox(fraBackupData_);
    cboBackupNRestoreYear_->setObjectName(QStringLiteral("cboBackupNRestoreYear"));
    cboBackupNRestoreYear_->setEditable(false);
    cboBackupNRestoreYear_->setGeometry(Twips(1680), Twips(360), Twips(1695), Twips(315));
    // The line edit has the same rectangle as the combo box, and only one of the two is visible at
    // a time.
    txtBackupNRestoreYear_ = new QLineEdit(fraBackupData_);
    txtBackupNRestoreYear_->setObjectName(QStringLiteral("txtBackupNRestoreYear"));
    txtBackupNRestoreYear_->setGeometry(Twips(1680), Twips(360), Twips(1695), Twips(315));
    cmdBackupNRestore_ = new QPushButton(this);
    cmdBackupNRestore_->setObjectName(QStringLiteral("cmdBackupNRestore"));
    cmdBackupNRestore_->setGeometry(Twips(2160), Twips(1230), Twips(1935), Twips(435));
    connect(cmdBackupNRestore_, &QPushButton::clicked, this, &frmBackupNRestore::CmdBackupNRestoreClick);
    connect(txtBackupNRestoreYear_, &QLineEdit::textChanged, this, &frmBackupNRestore::FilterTypedYear);
    // The dialog always starts in backup mode; restore mode is reached only through
    // SetRestoreMode.
    LoadBackupMode();
}

// The progress window is created once, on first use, and reused by later runs. Its parent is the
// dialog's parent, not the dialog, so it is not a child of the dialog that closes just before Run.
frmProgressBar& frmBackupNRestore::ProgressWindow() {
    if (!progress_) {
        progress_ = new frmProgressBar(parentWidget());
    }
    return *progress_;
}

void frmBackupNRestore::LoadBackupMode() {
    setWindowTitle(BackupCaption);
    lblBackupNRestore_->setText(QStringLiteral("Backup Year"));
    cmdBackupNRestore_->setText(BackupCaption);
    txtBackupNRestoreYear_->clear();
    txtBackupNRestoreYear_->setVisible(false);
    cboBackupNRestoreYear_->setVisible(true);
    // The list is refilled from the loaded company calendar each time, so it reflects any change
    // made since the last load.
    cboBackupNRestoreYear_->clear();
    if (AdminObjectExists()) {
        for (const auto& year : AdminObject().YearHolidays()) {
            cboBackupNRestoreYear_->addItem(QString::number(year->Year()));
        }
    }
    // The current year is preselected when listed, else the first item, else none on an empty
    // list. For example, with 2021, 2022 and 2024 listed and today in 2024, index 2 is selected;
    // CheckedYear still refuses that year.
    const int current = cboBackupNRestoreYear_->findText(QString::number(CurrentClock().Today().year()));
    cboBackupNRestoreYear_->setCurrentIndex(current >= 0 ? current
                                                         : (cboBackupNRestoreYear_->count() > 0 ? 0 : -1));
}

void frmBackupNRestore::SetRestoreMode() {
    setWindowTitle(RestoreCaption);
    lblBackupNRestore_->setText(QStringLiteral("Restore Year"));
    cmdBackupNRestore_->setText(RestoreCaption);
    txtBackupNRestoreYear_->setVisible(true);
    cboBackupNRestoreYear_->setVisible(false);
}

// The mode is read from the caption rather than kept in a flag, so it always matches what
// LoadBackupMode or SetRestoreMode last set.
bool frmBackupNRestore::IsRestoreMode() const {
    return cmdBackupNRestore_->text() == RestoreCaption;
}

void frmBackupNRestore::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
    if (IsRestoreMode()) {
        txtBackupNRestoreYear_->setFocus();
    }
    // Deferred to the next event-loop turn so the check runs after the dialog is on screen. The
    // dialog is rejected only if it is still visible and the check fails.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !CheckDateSetting()) {
            reject();
        }
    });
}

void frmBackupNRestore::FilterTypedYear() {
    // Stops the textChanged signal raised by setText and clear below from running the filter
    // again. Example: "20245" is cut to "2024". A text over four characters is cut without the
    // digit test, which CheckedYear makes later. " 2a" shows the message and empties the box.
    if (filtering_) {
        return;
    }
    const QString trimmed = txtBackupNRestoreYear_->text().trimmed();
    filtering_ = true;
    if (trimmed.size() > 4) {
        txtBackupNRestoreYear_->setText(trimmed.left(4));
    } else {
        for (const QChar c : trimmed) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                ShowMessage(QStringLiteral("Restore Year only can contain '0123456789' character"),
                            PromptIcon::Information);
                txtBackupNRestoreYear_->clear();
                break;
            }
        }
    }
    filtering_ = false;
}

// The checks run in order: empty, equal to the current year, then ArchiveYear. Only when
// ArchiveYear refuses is the reason worked out. Example with the current year 2025: "2025" gets
// the current-year message and "2030" the future-year message. "0000" gets the range message,
// showing 0001 to 2024.
std::optional<int> frmBackupNRestore::CheckedYear(const QString& yearText, bool restore) {
    const QString what = restore ? QStringLiteral("Restore") : QStringLiteral("Backup");
    const QString year = yearText.trimmed();
    const int current = CurrentClock().Today().year();
    if (year.isEmpty()) {
        ShowMessage(restore ? QStringLiteral("Please type the year to restore.")
                            : QStringLiteral("Please choose the year to back up."),
                    PromptIcon::Exclamation);
        return std::nullopt;
    }
    if (year == QString::number(current)) {
        ShowMessage(
            QStringLiteral("The Database %1 can not running for current year ''%2'' ").arg(what).arg(current),
            PromptIcon::Exclamation);
        return std::nullopt;
    }
    const std::optional<int> past = ArchiveYear(year);
    if (!past) {
        const bool fourDigits = year.size() == 4 && std::all_of(year.begin(), year.end(), [](QChar c) {
                                    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                                });
        QString message;
        if (!fourDigits) {
            message = QStringLiteral("The year ''%1'' must be written with four digits.").arg(year);
        } else if (year.toInt() > current) {
            message =
                QStringLiteral("The Database %1 can not running for a future year ''%2'' ").arg(what, year);
        } else {
            message = QStringLiteral("The year ''%1'' is out of range: the year must be from 0001 to %2.")
                          .arg(year)
                          .arg(current - 1, 4, 10, QLatin1Char('0'));
        }
        ShowMessage(message, PromptIcon::Exclamation);
    }
    return past;
}

void frmBackupNRestore::CmdBackupNRestoreClick() {
    if (!CheckDateSetting()) {
        return;
    }
    // A caption other than the two does nothing.
    if (cmdBackupNRestore_->text() == BackupCaption) {
        Backup();
    } else if (cmdBackupNRestore_->text() == RestoreCaption) {
        Restore();
    }
}

void frmBackupNRestore::Backup() {
    const std::optional<int> year = CheckedYear(cboBackupNRestoreYear_->currentText(), false);
    if (!year) {
        return;
    }
    const QString yearText = QString::number(*year);
    if (!AskYesNo(QStringLiteral("Are you sure to Backup Database for ''ZelkoTA_%1''...? ").arg(yearText))) {
        return;
    }
    // The template is checked only after the user has agreed.
    if (!QFileInfo(ArchiveTemplatePath()).isFile()) {
        ShowMessage(
            QStringLiteral("The ZelkoTA_History.mdb Was not found \n\nPlease copy the ZelkoTA_History.mdb "
                           "from setup disk \nIn The Folder ''\\\\Setup\\Setup QuorlanTA Admin\\Support ''"),
            PromptIcon::Information);
        return;
    }
    // An older archive of the year stays until the new one is complete.
    strPathDBName = ArchiveFilePath(yearText);
    strBackupNRestore = BackupCaption;
    intYear = *year;
    frmProgressBar& progress = ProgressWindow();
    progress.setWindowTitle(QStringLiteral("Backup Database - Year ''%1''").arg(yearText));
    // The dialog goes before the work; its caller shows it again afterwards.
    done(ShowAgain);
    progress.Run(strBackupNRestore, intYear, strPathDBName);
    // Fresh in backup mode again, without the year just archived.
    LoadBackupMode();
}

void frmBackupNRestore::Restore() {
    const std::optional<int> year = CheckedYear(txtBackupNRestoreYear_->text(), true);
    if (!year) {
        return;
    }
    const QString yearText = QString::number(*year);
    QString question =
        QStringLiteral("Are you sure to Restore Database for ''ZelkoTA_%1''...? ").arg(yearText);
    // Rows of the year still in the database only extend the question with a warning that they
    // will be replaced; a count of zero adds nothing.
    const qint64 present = YearRowsInDatabase(*year);
    if (present > 0) {
        question +=
            QStringLiteral("\n\nThe database still holds %1 rows of %2; the archive's rows replace them.")
                .arg(present)
                .arg(yearText);
    }
    if (!AskYesNo(question)) {
        return;
    }
    strPathDBName = ArchiveFilePath(yearText);
    // Runs before the existence check, so an archive that an interrupted backup left only under
    // its second name is found under its own name.
    RecoverInterruptedArchive(strPathDBName);
    if (!QFileInfo(strPathDBName).isFile()) {
        ShowMessage(
            QStringLiteral(
                "The ZelkoTA_History%1.mdb Was not found \n\nThe Restore Database can not running ...!! ")
                .arg(yearText),
            PromptIcon::Exclamation);
        return;
    }
    strBackupNRestore = RestoreCaption;
    intYear = *year;
    frmProgressBar& progress = ProgressWindow();
    progress.setWindowTitle(QStringLiteral("Restore Database - Year ''%1''").arg(yearText));
    // Unlike a backup, a restore closes the dialog with accept rather than ShowAgain.
    accept();
    progress.Run(strBackupNRestore, intYear, strPathDBName);
}

} // namespace brevola
