#pragma once

#include <QString>
#include <QtGlobal>

class QComboBox;
class QListWidget;

namespace brevola {

// The department box, the list of the chosen department's active employees and the year box of
// the calendar windows, and how they follow other windows' changes. The window makes and places
// the widgets and draws whatever employee is selected; every fill here is quiet (no signals).
class DepartmentEmployeeList {
public:
    // Entries read "CODE<separator>Name".
    DepartmentEmployeeList(QComboBox* departments, QListWidget* employees, QComboBox* years,
                           QString separator);

    QString CodeFromEntry(const QString& entry) const;
    // The code of the selected entry; "" when none is selected.
    QString SelectedCode() const;

    // "All Departments" followed by every department, the first chosen.
    void FillDepartments();
    // The active employees of the chosen department (of all of them for "All Departments").
    void FillEmployees();
    // Every year of the holiday calendar, this year chosen, or the last year when it is missing.
    void FillYears();

    enum class Reselected { Same, First, Empty };
    // Selects the entry of `code` again after a fill, quietly; else the first entry.
    Reselected Reselect(const QString& code);

    enum class Followed { Nothing, Employees, YearAdded, YearArchived };
    // Fills the boxes again after another window's change: a department (kept by place after
    // an edit, by name otherwise), an employee, a year added or archived (the chosen year kept
    // while it exists). Says what changed; the window then reselects or redraws.
    Followed Follow(quint8 typeNotify, const QString& valueChange);

private:
    QComboBox* departments_;
    QListWidget* employees_;
    QComboBox* years_;
    QString separator_;
};

} // namespace brevola
