// The attendance workbook of 200 employees over a year (73,200 days, about 1.5 million cells).
// Goals: the whole workbook, from the query to the finished file, within 15 s; one employee's
// month within 1 s. The cells stream to the file, so the memory grows with the rows read only.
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

AttendanceBenchCompany& Company() {
    if (!company) {
        company = std::make_unique<AttendanceBenchCompany>(QStringLiteral("excelbench"));
    }
    return *company;
}

// The Excel window's query with "All Condition"; every weekday counts as a working day here, so
// every day of the period is listed.
std::vector<AttendanceRow> Rows(const AttendanceSelection& selection, const QDate& begin, const QDate& end) {
    AttendanceRequest request;
    request.selection = selection;
    request.begin = begin;
    request.end = end;
    request.conditions.allConditions = true;
    request.nonWorkingWeekdays = {0};
    request.variant = AttendanceVariant::Excel;
    Connection& connection = Company().connection();
    return ReadAttendanceRows(connection, PrepareAttendanceQuery(connection, request));
}

QString Documents() {
    return QDir(Company().Folder()).filePath(QStringLiteral("Documents"));
}

void BM_AttendanceWorkbookOfAYear(benchmark::State& state) {
    int days = 0;
    double before = 0;
    double peak = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        ResetPeak();
        before = PeakMegabytes();
        const QString path =
            WriteAttendanceWorkbook(Documents(), QDateTime::currentDateTime(), [&](ExcelSheet& sheet) {
                const auto rows = Rows({}, QDate(2004, 1, 1), QDate(2004, 12, 31));
                days = static_cast<int>(rows.size());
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
BENCHMARK(BM_AttendanceWorkbookOfAYear)->Unit(benchmark::kMillisecond)->Iterations(2);

// One employee's month, as a user most often asks for it.
void BM_AttendanceWorkbookOfOneEmployeeMonth(benchmark::State& state) {
    for (auto _ : state) {
        const QString path =
            WriteAttendanceWorkbook(Documents(), QDateTime::currentDateTime(), [&](ExcelSheet& sheet) {
                WriteAttendanceSheet(
                    Rows({AttendanceSelection::Who::Employee, AttendanceBenchCompany::Code(100)},
                         QDate(2004, 3, 1), QDate(2004, 3, 31)),
                    sheet);
            });
        QFile::remove(path);
    }
}
BENCHMARK(BM_AttendanceWorkbookOfOneEmployeeMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    company.reset();
    return 0;
}
