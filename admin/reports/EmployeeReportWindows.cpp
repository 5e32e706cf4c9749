/*
 * Five report windows built on ReportWindowFrame. Each constructor passes its layout (window name,
 * captions, flags, list kind and print button captions) and then calls Load. Print(index) serves
 * button 0 for the current employee and button 1 for the wider choice, with all the work done
 * inside RunGuarded. The recapitulation and statistic windows compute every chosen employee into a
 * print object, write it, then run the report on that object's query. The other windows run a
 * statement built in EmployeeReportStatements.
 */
#include "EmployeeReportWindows.h"

#include "Admin.h"
#include "AttendanceComputation.h"
#include "Clock.h"
#include "Database.h"
#include "DayClassification.h"
#include "EmployeeReportStatements.h"
#include "Helpers.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "ReportError.h"
#include "RunReport.h"
#include "WaitCursor.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QListWidget>

namespace brevola {

namespace {

// Forwards a built statement to RunReport, with empty captions unless some are given.
void RunStatement(const ReportStatement& statement, const ReportCaptions& captions = {}) {
    RunReport(statement.templateName, statement.sql, statement.params, captions);
}

} // namespace

// --- Recapitulation -------------------------------------------------------------------------

FormReportEmployeeRekapitulasi::FormReportEmployeeRekapitulasi(QWidget* parent)
    : ReportWindowFrame({QStringLiteral("FormReportEmployeeRekapitulasi"),
                         QStringLiteral("Employee Recapitulation Report"),
                         QStringLiteral("List Of Employees Recapitulation"), true, true,
                         ReportWindowLayout::Lists::None, QStringLiteral("Print Employee Recapitulation"),
                         QStringLiteral("Print All Employee Recapitulation")},
                        parent) {
    Load();
}

void FormReportEmployeeRekapitulasi::Print(int index) {
    // Button 1 only needs some employee rows; button 0 also needs the current row to be an
    // employee.
    if (!HasEmployeeRows() || (index == 0 && !CurrentRowIsEmployee())) {
        return;
    }
    RunGuarded([&] {
        WaitCursor busy;
        RecapitulationPrint print(AdminObject(), BeginPeriod(), EndPeriod());
        // Button 1 covers every employee the grid lists; button 0 covers only the current one.
        const QStringList codes = index == 1 ? ListedEmployeeCodes() : QStringList{CurrentEmployeeCode()};
        for (const QString& code : codes) {
            print.ComputeRecapitulation(code, 1);
        }
        // All employees are computed before the single Write. The report then reads
        // RecapitulationPrint::ReportQuery.
        print.Write();
        // The wait cursor is restored before the message box, so the prompt does not appear under
        // a busy cursor.
        busy.Restore();
        ShowMessage(SeeTheReport, PromptIcon::Information, MessageTitle);
        RunReport(index == 1 ? QStringLiteral("AllEmployeeRekapitulasi")
                             : QStringLiteral("EmployeeRekapitulasi"),
                  RecapitulationPrint::ReportQuery(), {});
    });
}

// --- Statistic ------------------------------------------------------------------------------

FormReportStatistic::FormReportStatistic(QWidget* parent)
    : ReportWindowFrame(
          {QStringLiteral("FormReportStatistic"), QStringLiteral("Employee Annual Statistic Report"),
           QStringLiteral("List Of Employees Annual Statistic"), true, false,
           ReportWindowLayout::Lists::YearAndStatistic, QStringLiteral("Print Employee Statistic"),
           QStringLiteral("Print All Employee Statistic")},
          parent) {
    Load();
}

void FormReportStatistic::FillLists() {
    Admin& admin = AdminObject();
    QComboBox* years = ComboYear();
    years->clear();
    // The year list follows YearHolidays positions 1 to Count, one entry per year.
    for (int i = 1; i <= admin.YearHolidays().Count(); ++i) {
        years->addItem(QString::number(admin.YearHolidays().Item(i)->Year()));
    }
    // Picks the current year's entry, else the first entry, else -1 when no year exists.
    const int current = years->findText(QString::number(CurrentClock().Today().year()));
    years->setCurrentIndex(current >= 0 ? current : (years->count() > 0 ? 0 : -1));

    QListWidget* list = ListStatus();
    list->clear();
    list->addItems(StatisticListEntries(admin));
    // The first entry is selected by default; Print treats it being selected as printing all
    // figures.
    list->item(0)->setSelected(true);
}

bool FormReportStatistic::IsStatisticSelected(const QString& name) const {
    QStringList entries;
    std::vector<bool> selected;
    // Texts and flags are paired by position for brevola::IsStatisticSelected.
    for (int i = 0; i < ListStatus()->count(); ++i) {
        entries << ListStatus()->item(i)->text();
        selected.push_back(ListStatus()->item(i)->isSelected());
    }
    return brevola::IsStatisticSelected(entries, selected, name);
}

void FormReportStatistic::Print(int index) {
    // Both buttons need a current employee row and at least one year.
    if (!HasEmployeeRows() || !CurrentRowIsEmployee() || ComboYear()->count() == 0) {
        return;
    }
    RunGuarded([&] {
        WaitCursor busy;
        const QListWidget* list = ListStatus();
        const bool allFigures = list->count() > 0 && list->item(0)->isSelected();
        StatisticPrint print(AdminObject(), ComboYear()->currentText());
        if (index == 1) {
            for (const QString& code : ListedEmployeeCodes()) {
                // Button 1 filters by the chosen figures unless the first entry is selected.
                // Button 0 always passes false and no predicate.
                print.ComputeYearStatistics(
                    code, !allFigures, [this](const QString& name) { return IsStatisticSelected(name); });
            }
        } else {
            print.ComputeYearStatistics(CurrentEmployeeCode(), false);
        }
        print.Write();
        // Only entries from index 1 on are collected. Their count sets the number of placeholders
        // ReportQuery is given, so the query and the bound values match.
        Params chosen;
        if (!allFigures) {
            for (int i = 1; i < list->count(); ++i) {
                if (list->item(i)->isSelected()) {
                    chosen.push_back(list->item(i)->text());
                }
            }
        }
        busy.Restore();
        ShowMessage(SeeTheReport, PromptIcon::Information, MessageTitle);
        RunReport(index == 1 ? QStringLiteral("AllEmployeeStatistic") : QStringLiteral("EmployeeStatistic"),
                  StatisticPrint::ReportQuery(allFigures, static_cast<int>(chosen.size())), chosen);
    });
}

// --- Break time -----------------------------------------------------------------------------

FormReportBreakTime::FormReportBreakTime(QWidget* parent)
    : ReportWindowFrame({QStringLiteral("FormReportBreakTime"), QStringLiteral("Employee Break Time Report"),
                         QStringLiteral("List Of Employees Break Time"), true, true,
                         ReportWindowLayout::Lists::None, QStringLiteral("Print Employee Break Time"),
                         QStringLiteral("Print All Employee Break Time")},
                        parent) {
    Load();
}

void FormReportBreakTime::Print(int index) {
    if (!HasEmployeeRows() || !CurrentRowIsEmployee()) {
        return;
    }
    RunGuarded([&] {
        BreakTimeChoice choice;
        if (index == 0) {
            choice = {BreakTimeChoice::Who::Employee, CurrentEmployeeCode()};
        } else if (const int k = DepartmentPosition(); k > 0) {
            const auto department = AdminObject().Departments().Item(k);
            choice = {BreakTimeChoice::Who::Department,
                      department ? department->DepartmentCode() : QString()};
        }
        // Both period dates are read before the statement is built, and the same boxes supply the
        // report's period caption.
        RunStatement(BreakTimeStatement(choice,
                                        PeriodDate(BeginPeriod(), QStringLiteral("The begin of the period")),
                                        PeriodDate(EndPeriod(), QStringLiteral("The end of the period")),
                                        ParseWeekdayList(NonWorkingDayList())),
                     PeriodCaption(BeginPeriod(), EndPeriod()));
    });
}

// --- Employee listing -----------------------------------------------------------------------

FormReportEmployee::FormReportEmployee(QWidget* parent)
    : ReportWindowFrame({QStringLiteral("FormReportEmployee"), QStringLiteral("Employee Report"),
                         QStringLiteral("List Of Employees"), true, false, ReportWindowLayout::Lists::None,
                         QStringLiteral("Print Employee"), QStringLiteral("Print All Employee")},
                        parent) {
    Load();
}

void FormReportEmployee::Print(int index) {
    if (!HasEmployeeRows() || !CurrentRowIsEmployee()) {
        return;
    }
    RunGuarded([&] {
        Admin& admin = AdminObject();
        if (index == 0) {
            // Reads the employee at the grid row and falls back to CurrentEmployeeCode when none
            // is returned there.
            const auto employee = admin.Employees().Item(GridEmployee()->Row());
            RunStatement(EachEmployeeStatement(employee ? employee->EmployeeCode() : CurrentEmployeeCode()));
            return;
        }
        // An empty department code lists every department; a position that no longer returns a
        // department also falls back to all.
        QString department;
        if (const int k = DepartmentPosition(); k > 0) {
            if (const auto item = admin.Departments().Item(k)) {
                department = item->DepartmentCode();
            }
        }
        RunStatement(AllEmployeeStatement(department, StatusPosition()));
    });
}

// --- Terminal closings ----------------------------------------------------------------------

FormReportAttendanceLog::FormReportAttendanceLog(QWidget* parent)
    : ReportWindowFrame({QStringLiteral("FormReportAttendanceLog"),
                         QStringLiteral("Attendance Form Closed Activeties Report"), QString(), false, true,
                         ReportWindowLayout::Lists::None,
                         QStringLiteral("Print Attendance Closed Activitives Form "), QString(), 60},
                        parent) {
    Load();
}

// The index is ignored, and no employee row is required; only the period boxes feed the statement.
void FormReportAttendanceLog::Print(int) {
    RunGuarded([&] {
        RunStatement(
            AttendanceLogStatement(PeriodDate(BeginPeriod(), QStringLiteral("The begin of the period")),
                                   PeriodDate(EndPeriod(), QStringLiteral("The end of the period"))),
            PeriodCaption(BeginPeriod(), EndPeriod()));
    });
}

} // namespace brevola
