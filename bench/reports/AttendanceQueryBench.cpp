// The attendance query and the detail report over a year of 200 employees (73,200 days), and of
// 2,000 (732,000 days). Goals: the detail query of everyone's year within 1 s at 200; its first
// preview page within 3 s; one employee's month, query and first page, within 1 s; at 2,000
// everything grows no faster than the days.
#include "AttendanceBenchCompany.h"
#include "AttendanceQuery.h"
#include "PeakMemory.h"
#include "Report.h"
#include "ReportTemplate.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace brevola;

namespace {

// The companies by their number of employees, each made once.
std::map<int, std::unique_ptr<bench::AttendanceBenchCompany>> companies;

bench::AttendanceBenchCompany& Company(int employees = 200) {
    auto& company = companies[employees];
    if (!company) {
        company = std::make_unique<bench::AttendanceBenchCompany>(
            QStringLiteral("attendancebench%1").arg(employees), employees);
    }
    SetProgramFolder(company->Folder());
    return *company;
}

// The year benchmarks' arguments: the conditions, then the number of employees.
void ConditionsAndCompanies(benchmark::internal::Benchmark* b) {
    for (const int employees : {200, 2000}) {
        for (const int conditions : {0, 1}) {
            b->Args({conditions, employees});
        }
    }
}

// Which conditions a benchmark chooses: 0 "All Condition", 1 the three time conditions.
AttendanceRequest YearOfEveryone(int conditions, AttendanceVariant variant = AttendanceVariant::Detail) {
    AttendanceRequest request;
    request.begin = QDate(2004, 1, 1);
    request.end = QDate(2004, 12, 31);
    request.nonWorkingWeekdays = {1, 7};
    request.variant = variant;
    if (conditions == 0) {
        request.conditions.allConditions = true;
    } else {
        request.conditions.lateComing = request.conditions.earlyDeparture = request.conditions.overTime =
            true;
    }
    return request;
}

const QHash<QString, QString> Period{
    {QStringLiteral("Period"), QStringLiteral("01-01-2004  s/d  31-12-2004")}};

// The statement prepared (with the time-condition days collected) and run to its last row.
void BM_DetailQueryYearOfEveryone(benchmark::State& state) {
    Connection& connection = Company(static_cast<int>(state.range(1))).connection();
    qint64 rows = 0;
    for (auto _ : state) {
        const AttendanceStatement statement =
            PrepareAttendanceQuery(connection, YearOfEveryone(static_cast<int>(state.range(0))));
        Recordset rs = connection.Query(statement.sql, statement.params);
        rows = 0;
        while (rs.Next()) {
            ++rows;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DetailQueryYearOfEveryone)->Apply(ConditionsAndCompanies)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the preview needs before it shows page 1: the statement, the page count, the first page.
void BM_DetailFirstPageYearOfEveryone(benchmark::State& state) {
    Connection& connection = Company(static_cast<int>(state.range(1))).connection();
    int pages = 0;
    for (auto _ : state) {
        const AttendanceStatement statement =
            PrepareAttendanceQuery(connection, YearOfEveryone(static_cast<int>(state.range(0))));
        Report report(connection, ReportTemplate::Load(statement.templateName), statement.sql,
                      statement.params, Period);
        benchmark::DoNotOptimize(report.Page(1));
        pages = report.PageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_DetailFirstPageYearOfEveryone)->Apply(ConditionsAndCompanies)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DetailOneEmployeeMonth(benchmark::State& state) {
    Connection& connection = Company().connection();
    AttendanceRequest request = YearOfEveryone(0);
    request.selection = {AttendanceSelection::Who::Employee, bench::AttendanceBenchCompany::Code(123)};
    request.begin = QDate(2004, 7, 1);
    request.end = QDate(2004, 7, 31);
    qint64 rows = 0;
    for (auto _ : state) {
        const AttendanceStatement statement = PrepareAttendanceQuery(connection, request);
        Report report(connection, ReportTemplate::Load(statement.templateName), statement.sql,
                      statement.params, Period);
        benchmark::DoNotOptimize(report.Page(1));
        rows = report.RowCount();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DetailOneEmployeeMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

// The rows the Excel sheet receives (with the lunch breaks), read one at a time as the sheet
// takes them: the memory does not grow with their number.
void BM_SheetRowsYearOfEveryone(benchmark::State& state) {
    Connection& connection = Company().connection();
    std::size_t rows = 0;
    double growth = 0;
    for (auto _ : state) {
        bench::ResetPeak();
        const double before = bench::PeakMegabytes();
        const AttendanceStatement statement =
            PrepareAttendanceQuery(connection, YearOfEveryone(0, AttendanceVariant::Excel));
        AttendanceRows reader(connection, statement);
        rows = 0;
        for (AttendanceRow row; reader.Next(row);) {
            ++rows;
        }
        growth = bench::PeakMegabytes() - before;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_growth_MB"] = growth;
}
BENCHMARK(BM_SheetRowsYearOfEveryone)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The program has its fonts loaded long before a report opens (its windows draw text): so
    // has the benchmark, so the first report timed does not pay the font database's loading.
    benchmark::DoNotOptimize(QFontMetricsF(QFont(QStringLiteral("DejaVu Sans"))).horizontalAdvance(QStringLiteral("0")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    companies.clear();
    SetProgramFolder(QString());
    return 0;
}
