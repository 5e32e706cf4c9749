/*
 * Fills this window's condition list and turns the window's controls into one AttendanceRequest
 * for a print button. FillLists must have filled the list before Request runs, because Request
 * reads every item's text and selection. A period box that is no date stops the request with a
 * ReportError, so no query is prepared from it.
 */
#include "AttendanceReportWindow.h"

#include "Admin.h"
#include "DayClassification.h"
#include "Department.h"
#include "Helpers.h"
#include "ProgramState.h"
#include "ReportError.h"

#include <QListWidget>

namespace brevola {

namespace {

// `what` names the box in the message, for example: The begin of the period "abc" is not a date.
QDate PeriodBound(const QString& text, const QString& what) {
    const QDate date = FromDateText(text);
    if (!date.isValid()) {
        throw ReportError(ReportErrors::DataNotFound,
                          QStringLiteral("%1 \"%2\" is not a date.").arg(what, text));
    }
    return date;
}

} // namespace

AttendanceReportWindow::AttendanceReportWindow(ReportWindowLayout layout, AttendanceVariant variant,
                                               QWidget* parent)
    : ReportWindowFrame(std::move(layout), parent), variant_(variant) {}

bool AttendanceReportWindow::CanPrint() const {
    return HasEmployeeRows() && CurrentRowIsEmployee();
}

void AttendanceReportWindow::FillLists() {
    QListWidget* list = ComboCondition();
    list->clear();
    list->addItems(AttendanceConditionEntries(AdminObject()));
    list->item(ConditionEntry::AllCondition)->setSelected(true);
}

AttendanceRequest AttendanceReportWindow::Request(int index) {
    Admin& admin = AdminObject();
    QListWidget* list = ComboCondition();
    // This applies only when the list has items, so an empty list stays without a selection rather
    // than reading a missing item.
    if (list->selectedItems().isEmpty() && list->count() > 0) {
        list->item(ConditionEntry::AllCondition)->setSelected(true);
    }
    // Texts and flags are gathered in list order so ConditionsFromList can pair entry i with flag
    // i.
    QStringList entries;
    std::vector<bool> selected;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->item(i)->text();
        selected.push_back(list->item(i)->isSelected());
    }

    AttendanceRequest request;
    request.variant = variant_;
    // Index 0 is the current row's employee. A department position of 0 or less leaves
    // `request.selection` at its default value.
    if (index == 0) {
        request.selection = {AttendanceSelection::Who::Employee, CurrentEmployeeCode()};
    } else if (const int k = DepartmentPosition(); k > 0) {
        const auto department = admin.Departments().Item(k);
        if (!department) {
            throw DatabaseError(DbErrors::BadValue,
                                QStringLiteral("The chosen department no longer exists."));
        }
        request.selection = {AttendanceSelection::Who::Department, department->DepartmentCode()};
    }
    // The begin is read before the end, so when both boxes are bad, only the begin's error is
    // thrown.
    request.begin = PeriodBound(BeginPeriod(), QStringLiteral("The begin of the period"));
    request.end = PeriodBound(EndPeriod(), QStringLiteral("The end of the period"));
    request.nonWorkingWeekdays = ParseWeekdayList(NonWorkingDayList());
    request.conditions = ConditionsFromList(admin, entries, selected);
    return request;
}

} // namespace brevola
