/*
 * Exports the attendance of the chosen employees and period to a new workbook and opens it. It
 * also holds the destination that decides where workbooks go and how they are opened. Print
 * prepares the statement, counts it and refuses an empty result or one too long for a sheet.
 * Save2Excel then writes the sheet while a progress bar follows the rows, and shows either the
 * path or the failure. An installed destination is not owned and replaces the desktop one until
 * nullptr is installed.
 */
#include "FormReportEmployeeToExcel.h"

#include "Clock.h"
#include "Database.h"
#include "Prompt.h"
#include "RunReport.h"
#include "Save2Excel.h"
#include "WaitCursor.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

namespace brevola {

namespace {

class DesktopDestination final : public WorkbookDestination {
public:
    // When Qt finds no documents location, this falls back to a Documents folder under the home
    // directory.
    QString Folder() const override {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return documents.isEmpty() ? QDir::home().filePath(QStringLiteral("Documents")) : documents;
    }
    bool Open(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

// Stays null until a destination is installed, and while it is null WorkbookPlace returns the
// desktop one.
WorkbookDestination* installed = nullptr;

} // namespace

WorkbookDestination& WorkbookPlace() {
    static DesktopDestination desktop;
    return installed ? *installed : desktop;
}

void SetWorkbookDestination(WorkbookDestination* destination) {
    installed = destination;
}

FormReportEmployeeToExcel::FormReportEmployeeToExcel(QWidget* parent)
    : AttendanceReportWindow({QStringLiteral("FormReportEmployeeToExcel"),
                              QStringLiteral("Save Employee Attendance To Ms. Excel File"),
                              QStringLiteral("List Of Employees Save To Excel"), true, true,
                              ReportWindowLayout::Lists::Condition,
                              QStringLiteral("Print Employee Report To Excel"),
                              QStringLiteral("Print All Employee Report To Excel")},
                             AttendanceVariant::Excel, parent) {
    information_ = new QLabel(this);
    information_->setObjectName(QStringLiteral("lblInformation"));
    information_->setWordWrap(true);
    information_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressExcel"));
    progress_->hide();
    // Both keep their room while hidden or empty; the window grows by that room, so the employee
    // grid keeps the height it has in the other report windows.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    information_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    information_->setFixedHeight(information_->fontMetrics().lineSpacing() * 2);
    if (auto* root = qobject_cast<QBoxLayout*>(layout())) {
        root->addWidget(progress_);
        root->addWidget(information_);
        // Example: a 20-pixel bar, a 32-pixel label and a spacing of 6 give 20 + 32 + 12 = 64,
        // which adds 960 to the form height after the scaling by 15.
        const int added = progress_->sizeHint().height() + information_->height() + 2 * root->spacing();
        SetFormHeight(this, FormHeight(this) + added * 15);
    }
    // Only this report window refuses a regional date that does not put the month first.
    CloseOnInvalidDateSetting(this);
    Load();
}

void FormReportEmployeeToExcel::Print(int index) {
    if (!CanPrint()) {
        return;
    }
    AttendanceStatement statement;
    AttendanceSize size;
    // An empty result is thrown as a ReportError, so it takes the same path through RunGuarded as
    // a failed query, and Print stops when found is false.
    const bool found = RunGuarded([&] {
        WaitCursor busy;
        statement = PrepareAttendanceQuery(MainConnection(), Request(index));
        size = CountAttendance(MainConnection(), statement);
        if (size.days == 0) {
            throw ReportError(ReportErrors::DataNotFound, QStringLiteral("Data was not found"));
        }
    });
    if (!found) {
        return;
    }
    // Refused before anything is written, rather than when the sheet runs out of rows.
    const qint64 lastRow = AttendanceSheetLastRow(size.days, size.employees);
    if (lastRow > sheetRowLimit_) {
        ShowMessage(QStringLiteral("The attendance sheet would need %1 rows, but a sheet holds only %2.\n\n"
                                   "Please choose a shorter period or fewer employees.")
                        .arg(lastRow)
                        .arg(sheetRowLimit_),
                    PromptIcon::Exclamation, MessageTitle);
        return;
    }
    // The day count only sets the bar's first range; rows read beyond it raise the maximum as they
    // are written.
    Save2Excel(statement, static_cast<int>(size.days));
}

QString FormReportEmployeeToExcel::Save2Excel(const AttendanceStatement& statement, int days) {
    information_->setText(QStringLiteral("Writing the workbook..."));
    progress_->setRange(0, days);
    progress_->setValue(0);
    progress_->show();
    // The buttons wait while the workbook is written; the focus comes back where it was.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    CmdPrint(0)->setEnabled(false);
    CmdPrint(1)->setEnabled(false);
    const auto restore = [this, focused] {
        progress_->hide();
        CmdPrint(0)->setEnabled(true);
        CmdPrint(1)->setEnabled(true);
        if (focused) {
            focused->setFocus();
        }
    };
    QString path;
    {
        WaitCursor busy;
        // Shared by both catch branches: the cursor and the buttons come back before the message
        // appears, and the information line is cleared so it does not still name an earlier
        // workbook.
        const auto fail = [&](int number, const QString& description) {
            busy.Restore();
            restore();
            information_->clear();
            ShowMessage(QStringLiteral("Error :") + QString::number(number) + QStringLiteral("\n\n") +
                            description,
                        PromptIcon::Critical, MessageTitle);
        };
        try {
            // The folder and the current time go to WriteAttendanceWorkbook, which returns the
            // path it wrote; the callback opens the row reader on the main connection and fills
            // the sheet from it.
            path = WriteAttendanceWorkbook(
                WorkbookPlace().Folder(), CurrentClock().Now(), [&](ExcelSheet& sheet) {
                    AttendanceRows rows(MainConnection(), statement);
                    WriteAttendanceSheet(rows, sheet, [this](int written) {
                        // Rows that another program added since the count raise the end.
                        progress_->setMaximum(std::max(progress_->maximum(), written));
                        progress_->setValue(written);
                        // Paints the progress; the user's input waits until the workbook is done.
                        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    });
                });
        } catch (const ReportError& error) {
            fail(error.Number(), error.Description());
            // The empty string is the failure result promised by the header.
            return {};
        } catch (const DatabaseError& error) {
            fail(error.Number(), error.Text());
            return {};
        }
    }
    // Runs after the block has ended, so the wait cursor's scope is already closed when the
    // buttons return.
    restore();
    const QString shown = QDir::toNativeSeparators(path);
    information_->setText(QStringLiteral("The workbook was written to ") + shown);
    // The path is already in the window before the open is tried, so a failed open only adds a
    // warning, and the workbook stays where it was written.
    if (!WorkbookPlace().Open(path)) {
        ShowMessage(QStringLiteral("The workbook was written to\n") + shown +
                        QStringLiteral("\n\nbut no program opens the file."),
                    PromptIcon::Exclamation, MessageTitle);
    }
    return path;
}

} // namespace brevola
