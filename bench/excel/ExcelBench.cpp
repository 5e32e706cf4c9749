// The attendance workbook of 200 employees over a year (73,200 days, about 1.5 million cells), and
// of 500 and 2,000. Goals: the whole workbook of 200, from the query to the finished file, within
// 15 s, its peak memory growing by less than 16 MB, and no more at 2,000; one employee's month
// within 1 s. The rows stream from the statement to the file: nothing grows with their number.
#include "PeakMemory.h"
#include "Save2Excel.h"
#include "reports/AttendanceBenchCompany.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

using namespace brevola;
using brevola::bench::AttendanceBenchCompany;
using brevola::bench::PeakMegabytes;
using brevola::bench::ResetPeak;

namespace {

std::unique_ptr<AttendanceBenchCompany> company;

// The company of the given size, made anew when the size changes.
AttendanceBenchCompany& Company(int employees = 200) {
    if (!company || company->Employees() != employees) {
        company.reset();
        company = std::make_unique<AttendanceBenchCompany>(QStringLiteral("excelbench"), employees);
    }
    return *company;
}

// The Excel window's query with "All Condition"; every weekday counts as a working day here, so
// every day of the period is listed.
AttendanceStatement SheetStatement(const AttendanceSelection& selection, const QDate& begin, const QDate& end) {
    AttendanceRequest request;
    request.selection = selection;
    request.begin = begin;
    request.end = end;
    request.conditions.allConditions = true;
    request.nonWorkingWeekdays = {0};
    request.variant = AttendanceVariant::Excel;
    Connection& connection = company->connection();
    return PrepareAttendanceQuery(connection, request);
}

QString Documents() {
    return QDir(company->Folder()).filePath(QStringLiteral("Documents"));
}

// One employee's month, as a user most often asks for it.
void BM_AttendanceWorkbookOfOneEmployeeMonth(benchmark::State& state) {
    Company();
    for (auto _ : state) {
        const AttendanceStatement statement =
            SheetStatement({AttendanceSelection::Who::Employee, AttendanceBenchCompany::Code(100)}, QDate(2004, 3, 1),
                      QDate(2004, 3, 31));
        const QString path =
            WriteAttendanceWorkbook(Documents(), QDateTime::currentDateTime(), [&](ExcelSheet& sheet) {
                AttendanceRows rows(company->connection(), statement);
                WriteAttendanceSheet(rows, sheet);
            });
        QFile::remove(path);
    }
}
BENCHMARK(BM_AttendanceWorkbookOfOneEmployeeMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

// Everyone's year as the window writes it: the count for the progress, then the rows streamed
// from the statement to the file. The memory must not grow with the company. The counters are
// those of the last pass, when the connection's page cache (of a bounded size) is filled, as it
// is in a program that has been running.
void BM_AttendanceWorkbookOfAYear(benchmark::State& state) {
    Company(static_cast<int>(state.range(0)));
    int days = 0;
    double before = 0;
    double peak = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        ResetPeak();
        before = PeakMegabytes();
        const AttendanceStatement statement = SheetStatement({}, QDate(2004, 1, 1), QDate(2004, 12, 31));
        days = static_cast<int>(CountAttendance(company->connection(), statement).days);
        const QString path =
            WriteAttendanceWorkbook(Documents(), QDateTime::currentDateTime(), [&](ExcelSheet& sheet) {
                AttendanceRows rows(company->connection(), statement);
                WriteAttendanceSheet(rows, sheet);
            });
        peak = PeakMegabytes();
        bytes = QFile(path).size();
        QFile::remove(path);
    }
    state.counters["days"] = days;
    state.counters["cells"] = days * 20.0;
    state.counters["peak_growth_MB"] = peak - before;
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_AttendanceWorkbookOfAYear)
    ->ArgName("employees")
    ->Arg(200)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    company.reset();
    return 0;
}
