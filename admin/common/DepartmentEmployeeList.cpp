/*
 * Keeps three widgets that the window owns in step with AdminObject: a department box whose entry
 * i above 0 stands for Departments().Item(i), an employee list of "CODE<separator>Name" entries,
 * and a year box of the holiday years. Each refill and reselection runs under a QSignalBlocker, so
 * the window's selection handlers do not fire from here. The window acts on the Reselected or
 * Followed value it gets back instead. FillEmployees reads the chosen department index, so
 * FillDepartments has to run before it.
 */
#include "DepartmentEmployeeList.h"

#include "Admin.h"
#include "Clock.h"
#include "LinkClass.h"
#include "ProgramState.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <utility>

namespace brevola {

DepartmentEmployeeList::DepartmentEmployeeList(QComboBox* departments, QListWidget* employees,
                                               QComboBox* years, QString separator)
    : departments_(departments), employees_(employees), years_(years), separator_(std::move(separator)) {}

QString DepartmentEmployeeList::CodeFromEntry(const QString& entry) const {
    const int at = entry.indexOf(separator_);
    return at < 0 ? entry : entry.left(at);
}

QString DepartmentEmployeeList::SelectedCode() const {
    const QListWidgetItem* item = employees_->currentItem();
    return item ? CodeFromEntry(item->text()) : QString();
}

void DepartmentEmployeeList::FillDepartments() {
    const QSignalBlocker quiet(departments_);
    departments_->clear();
    departments_->addItem(QStringLiteral("All Departments"));
    for (const auto& department : AdminObject().Departments()) {
        departments_->addItem(department->DepartmentName());
    }
    departments_->setCurrentIndex(0);
}

void DepartmentEmployeeList::FillEmployees() {
    const QSignalBlocker quiet(employees_);
    employees_->clear();
    const int index = departments_->currentIndex();
    // Entry i of the department box maps to Departments().Item(i), the order FillDepartments adds
    // them in; when that item is missing, no employee matches and the list stays empty.
    const auto department = index > 0 ? AdminObject().Departments().Item(index) : nullptr;
    for (const auto& employee : AdminObject().Employees()) {
        // Only employees whose status is 0 are listed, whatever the department.
        if (employee->EmployeeStatus() != 0 ||
            (index > 0 && (!department || employee->DepartmentCode() != department->DepartmentCode()))) {
            continue;
        }
        employees_->addItem(employee->EmployeeCode() + separator_ + employee->EmployeeName());
    }
}

void DepartmentEmployeeList::FillYears() {
    const QSignalBlocker quiet(years_);
    years_->clear();
    for (const auto& year : AdminObject().YearHolidays()) {
        years_->addItem(QString::number(year->Year()));
    }
    const int current = years_->findText(QString::number(CurrentClock().Today().year()));
    // A year that is not listed (the program ran past the year's end): the last year present.
    years_->setCurrentIndex(current >= 0 ? current : years_->count() - 1);
}

DepartmentEmployeeList::Reselected DepartmentEmployeeList::Reselect(const QString& code) {
    const QSignalBlocker quiet(employees_);
    // An empty code skips the search and falls through to the first entry; codes match
    // case-insensitively, so "e01" reselects "E01".
    for (int row = 0; !code.isEmpty() && row < employees_->count(); ++row) {
        if (CodeFromEntry(employees_->item(row)->text()).compare(code, Qt::CaseInsensitive) == 0) {
            employees_->setCurrentRow(row);
            return Reselected::Same;
        }
    }
    if (employees_->count() == 0) {
        return Reselected::Empty;
    }
    employees_->setCurrentRow(0);
    return Reselected::First;
}

DepartmentEmployeeList::Followed DepartmentEmployeeList::Follow(quint8 typeNotify,
                                                                const QString& valueChange) {
    switch (typeNotify) {
    case NotifyDepartmentEdited:
    case NotifyDepartmentDeleted:
    case NotifyDepartmentAdded: {
        const int position = departments_->currentIndex();
        const QString text = departments_->currentText();
        FillDepartments();
        // An edit may rename the chosen department, so it is found again by its old position; an
        // add or delete shifts positions, so it is found by its old name. A name no longer listed
        // falls back to entry 0, All Departments.
        int again = typeNotify == NotifyDepartmentEdited ? position : departments_->findText(text);
        if (again < 0 || again >= departments_->count()) {
            again = 0;
        }
        {
            const QSignalBlocker quiet(departments_);
            departments_->setCurrentIndex(again);
        }
        FillEmployees();
        return Followed::Employees;
    }
    case NotifyEmployeeEdited:
    case NotifyEmployeeDeleted:
    case NotifyEmployeeAdded:
        FillEmployees();
        return Followed::Employees;
    case NotifyYearAdded: {
        const QSignalBlocker quiet(years_);
        const QString kept = years_->currentText();
        // The new year is appended after the listed ones only when absent, and the previous choice
        // is restored, so adding a year does not change the chosen one.
        if (years_->findText(valueChange) < 0) {
            years_->addItem(valueChange);
        }
        years_->setCurrentIndex(years_->findText(kept));
        return Followed::YearAdded;
    }
    case NotifyYearArchived: {
        const QString kept = years_->currentText();
        FillYears();
        // FillYears has chosen this year; the previous choice is put back unless it was the year
        // just archived or is gone from the list.
        if (valueChange != kept && years_->findText(kept) >= 0) {
            const QSignalBlocker quiet(years_);
            years_->setCurrentIndex(years_->findText(kept));
        }
        return Followed::YearArchived;
    }
    default:
        return Followed::Nothing;
    }
}

} // namespace brevola
