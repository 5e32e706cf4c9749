// Opening the employee pick-list and refiltering its selection panel with 1,000 employees
// (goal: at most 100 ms each).
#include "AdminState.h"
#include "EmployeeSelectionPanel.h"
#include "FormListEmployee.h"
#include "ListGrid.h"
#include "ProgramState.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>
#include <memory>

using namespace brevola;

namespace {

constexpr int EmployeeCount = 1000;
constexpr int DepartmentCount = 10;

// The root object's lists as the start-up loads them: 10 departments, 1,000 employees.
void FillLists() {
    // The root object must exist before AdminObject is asked for. Each benchmark ends with
    // ResetProgramObjects, so the next benchmark's FillLists starts from empty lists.
    CreateAdminObjects();
    SetModeColors();
    Admin& admin = AdminObject();
    for (int d = 1; d <= DepartmentCount; ++d) {
        auto department = std::make_shared<Department>();
        department->SetDepartmentCode(QStringLiteral("D%1").arg(d));
        department->SetDepartmentName(QStringLiteral("Department %1").arg(d));
        department->SetShiftCode(QStringLiteral("S1"));
        admin.Departments().Add(department, department->DepartmentCode());
    }
    for (int e = 1; e <= EmployeeCount; ++e) {
        auto employee = std::make_shared<Employee>();
        // Codes are padded to four digits, E0001 through E1000, which keeps their text order the
        // same as their numeric order.
        employee->SetEmployeeCode(QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0')));
        employee->SetEmployeeID(e);
        employee->SetEmployeeFirstName(QStringLiteral("First%1").arg(e));
        employee->SetEmployeeLastName(QStringLiteral("Last%1").arg(e));
        employee->SetEmployeeTitle(QStringLiteral("Clerk"));
        // e % 10 + 1 deals the employees out evenly: employee 1 goes to D2 and employee 10 to D1,
        // giving each department 100.
        employee->SetDepartmentCode(QStringLiteral("D%1").arg(e % DepartmentCount + 1));
        employee->SetEmployeeBirthDate(QStringLiteral("12-05-1970"));
        employee->SetEmployeeHireDate(QStringLiteral("01-02-2000"));
        employee->SetEmployeeAddress(QStringLiteral("Street %1").arg(e));
        employee->SetEmployeeCity(QStringLiteral("Town"));
        employee->SetEmployeePostalCode(QStringLiteral("12345"));
        employee->SetEmployeeHomePhone(QStringLiteral("555-0100"));
        employee->SetEmployeeHandPhone(QStringLiteral("0812-000"));
        employee->SetEmployeeEmail(QStringLiteral("e%1@example.com").arg(e));
        // Every seventh employee (142 of the 1,000) gets status 1 and the rest 0.
        employee->SetEmployeeStatus(e % 7 == 0 ? 1 : 0);
        admin.Employees().Add(employee, employee->EmployeeCode());
    }
}

// Load, fill and first paint of the pick-list.
void BM_OpenEmployeePickList(benchmark::State& state) {
    // The lists are filled before the timed loop, so only the form's load, fill and paint are
    // measured.
    FillLists();
    for (auto _ : state) {
        // A new form is built and destroyed each iteration, so no iteration reuses an earlier
        // grid.
        FormListEmployee list;
        list.ArrangeGrid();
        list.show();
        // Without processing events here, the paint queued by show would happen outside the
        // iteration, or never.
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.Grid()->Rows());
    }
    ResetProgramObjects();
}
BENCHMARK(BM_OpenEmployeePickList)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// "Refresh List" by one department and "Active", repainted.
void BM_RefilterPanel(benchmark::State& state) {
    FillLists();
    FormListEmployee list;
    list.ArrangeGrid();
    list.show();
    QApplication::processEvents();
    EmployeeSelectionPanel* panel = list.Panel();
    int department = 0;
    for (auto _ : state) {
        // The index cycles 1, 2, …, 10, 1, …, so each iteration changes the department and the
        // panel cannot keep its last result.
        department = department % DepartmentCount + 1;
        panel->ComboDepartment()->setCurrentIndex(department);
        panel->ComboStatus()->setCurrentIndex(1);
        panel->Refresh();
        QApplication::processEvents();
        benchmark::DoNotOptimize(panel->GridEmployee()->Row());
    }
    ResetProgramObjects();
}
BENCHMARK(BM_RefilterPanel)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, so the widgets can be shown and painted
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
