#pragma once
// The listing report windows (departments, shifts, birth dates and anniversaries): a title label
// "Label1", a list grid and the print buttons "CmdPrint(0)" and "CmdPrint(1)" on light grey.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace brevola {

class ListGrid;

class ListingReportForm : public QDialog {
    Q_OBJECT
public:
    ListGrid* Grid() const { return grid_; }
    QLabel* Label1() const { return label1_; }
    QPushButton* CmdPrint(int index) const { return index == 0 ? cmdPrint0_ : cmdPrint1_; }
    // The print buttons; each window prints its own report.
    virtual void CmdPrintClick(int index) = 0;

protected:
    // Before it is shown the window takes the room its grid needs on the screen, as a pick-list
    // does: wider for the columns' texts whole, taller for all of its rows.
    void showEvent(QShowEvent* event) override;
    // Sizes in twips: the grid under the label, the two buttons under the grid.
    ListingReportForm(QWidget* parent, const QString& caption, const QString& title, const QString& gridName,
                      int gridWidth, int gridHeight, const QString& print0, const QString& print1);

private:
    QLabel* label1_ = nullptr;
    ListGrid* grid_ = nullptr;
    QPushButton* cmdPrint0_ = nullptr;
    QPushButton* cmdPrint1_ = nullptr;
};

// Fills the department grid (code, name, shift begin and end, description, number of employees)
// and rewrites every department's EmployeeAmount with its number of employees, all the counts read
// first and written in one transaction. A department whose shift is missing shows empty times.
void LoadDepartmentReportGrid(ListGrid& grid);
// Fills the shift grid (code, name, begin, end) from the shifts in memory.
void LoadShiftReportGrid(ListGrid& grid);

// A print button acts only while an item row is current (not the trailing empty row).
bool ListingPrintAllowed(const ListGrid& grid);

} // namespace brevola
