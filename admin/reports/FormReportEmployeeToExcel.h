#pragma once
// "Save Employee Attendance To Ms. Excel File": the attendance days of the chosen employee,
// department or everyone over the period, narrowed by the condition list, written as the
// attendance sheet into a new workbook in the user's Documents folder, which is then opened
// with the desktop's program for it. The window shows the progress while the workbook is
// written and then where it was written.
#include "AttendanceReportWindow.h"
#include "ExcelSheet.h"

class QLabel;
class QProgressBar;

namespace brevola {

// Where the workbooks go and what shows them; tests install their own.
class WorkbookDestination {
public:
    virtual ~WorkbookDestination() = default;
    // The folder new workbooks are written to (made when missing).
    virtual QString Folder() const = 0;
    // Opens the workbook with the desktop's default program; false when no program opens it.
    virtual bool Open(const QString& path) = 0;
};
// The destination in force: the user's Documents folder and the desktop, until one is installed.
WorkbookDestination& WorkbookPlace();
// Installs a destination (not owned); nullptr restores the desktop one.
void SetWorkbookDestination(WorkbookDestination* destination);

class FormReportEmployeeToExcel : public AttendanceReportWindow {
    Q_OBJECT
public:
    explicit FormReportEmployeeToExcel(QWidget* parent = nullptr);

    // Writes the statement's rows as they are read (days: how many it lists, for the progress)
    // as the sheet into a new workbook and opens it. Its failures are shown here ("Error :", the
    // number, two line breaks and the description) and leave no file.
    // Returns the workbook's path, or "" after a failure.
    QString Save2Excel(const AttendanceStatement& statement, int days);

    // The last row a sheet holds; an export that needs more is refused before it writes.
    qint64 SheetRowLimit() const { return sheetRowLimit_; }
    void SetSheetRowLimit(qint64 lastRow) { sheetRowLimit_ = lastRow; }

    QProgressBar* Progress() const { return progress_; }
    // What the window tells about the last workbook.
    QLabel* Information() const { return information_; }

protected:
    void Print(int index) override;

private:
    QProgressBar* progress_ = nullptr;
    QLabel* information_ = nullptr;
    qint64 sheetRowLimit_ = SheetLastRow;
};

} // namespace brevola
