// The attendance query and the detail report over a year of 200 employees (73,200 days), and of
// 2,000 (732,000 days). Goals: the detail query of everyone's year within 1 s at 200; its first
// preview page within 3 s, and the preview window showing it within 1.5 times the first page's
// time; one employee's month, query and first page, within 1 s; at 2,000 everything grows no
// faster than the days, and the preview (at any zoom) and the PDF export of everyone's year peak
// under 200 MB.
#include "AttendanceBenchCompany.h"
#include "AttendanceQuery.h"
#include "PeakMemory.h"
#include "PreviewWindow.h"
#include "Report.h"
#include "ReportDocument.h"
#include "ReportOutput.h"
#include "ReportTemplate.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <functional>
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
BENCHMARK(BM_DetailQueryYearOfEveryone)
    ->Apply(ConditionsAndCompanies)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What the preview needs before it shows page 1: the statement, the page count, the first page;
// also for companies of 20 and 75 employees, whose years have 5,124 and 20,130 rows.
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
BENCHMARK(BM_DetailFirstPageYearOfEveryone)
    ->Apply(ConditionsAndCompanies)
    ->Args({0, 20})
    ->Args({0, 75})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Everyone's year in the preview window at the size of a 1366 x 768 screen, opened as the report
// windows open it: from the statement's run (the report's start, once "OK" is pressed) on.
struct PreviewOfEveryonesYear {
    PreviewOfEveryonesYear(Connection& connection, int conditions)
        : statement(PrepareAttendanceQuery(connection, YearOfEveryone(conditions))),
          report(connection, ReportTemplate::Load(statement.templateName), statement.sql, statement.params,
                 Period),
          document(report), preview(document, report.Template().title) {
        preview.resize(1366, 720);
        preview.show();
    }
    // Runs `act` (a tool bar button by its name, or nothing) and waits until the preview has painted
    // a page for it; false when none came within a minute.
    bool Paints(const char* button = nullptr) {
        return Paints([this, button] {
            if (button) {
                preview.findChild<QAction*>(QString::fromLatin1(button))->trigger();
            }
        });
    }
    bool Paints(const std::function<void()>& act) {
        const int before = preview.PagesPainted();
        act();
        QElapsedTimer waited;
        waited.start();
        while (preview.PagesPainted() == before && waited.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return preview.PagesPainted() > before;
    }

    AttendanceStatement statement;
    Report report;
    ReportDocument document;
    PreviewWindow preview;
};

// Opens everyone's year in the preview in each iteration and runs `browse` on it, which tells
// whether each of its steps painted; counts the pages and the peak memory.
void PreviewBenchmark(benchmark::State& state, const std::function<bool(PreviewOfEveryonesYear&)>& browse) {
    Connection& connection = Company(static_cast<int>(state.range(1))).connection();
    int pages = 0;
    double peak = 0;
    for (auto _ : state) {
        bench::ResetPeak();
        PreviewOfEveryonesYear shown(connection, static_cast<int>(state.range(0)));
        if (!browse(shown)) {
            state.SkipWithError("a step painted no page");
        }
        pages = shown.report.PageCount();
        peak = bench::PeakMegabytes();
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peak;
}

// What a user waits for: from the statement's run until the preview window has painted its first
// page. Its peak memory stays that of the report alone.
void BM_PreviewFirstPageYearOfEveryone(benchmark::State& state) {
    PreviewBenchmark(state, [](PreviewOfEveryonesYear& shown) { return shown.Paints(); });
}
BENCHMARK(BM_PreviewFirstPageYearOfEveryone)
    ->Apply(ConditionsAndCompanies)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Paging through everyone's year at the largest zoom, where a whole page would take 32 MB: zoomed in
// step by step from the first page, 20 pages forward one at a time, each with the foot of the page
// before it in view (a page boundary in the middle of the view), then the last page, each step
// waiting until what it brings into view is painted; then back to the width of the window. Its peak
// memory stays within the same 200 MB, and after zooming out the program is back near its size
// before zooming in.
void BM_PreviewBrowseAtLargestZoom(benchmark::State& state) {
    double before = 0;
    double after = 0;
    PreviewBenchmark(state, [&](PreviewOfEveryonesYear& shown) {
        bool painted = shown.Paints();
        before = bench::ResidentMegabytes();
        for (double scale = 0; painted && scale != shown.preview.Scale();) {
            scale = shown.preview.Scale();
            painted = shown.Paints("ZoomIn");
        }
        auto* pages = shown.preview.findChild<QAbstractScrollArea*>(QStringLiteral("PreviewPages"));
        for (int page = 2; painted && page <= 21; ++page) {
            // The foot of the page before and the head of this one, each seen for the first time.
            painted = shown.Paints([&shown, pages, page] {
                shown.preview.ShowPage(page);
                pages->verticalScrollBar()->setValue(pages->verticalScrollBar()->value() -
                                                     pages->viewport()->height() / 2);
            });
        }
        painted = painted && shown.Paints("LastPage") && shown.Paints("FitWidth");
        after = bench::ResidentMegabytes();
        return painted;
    });
    state.counters["before_zoom_MB"] = before;
    state.counters["after_zoom_out_MB"] = after;
}
BENCHMARK(BM_PreviewBrowseAtLargestZoom)->Args({0, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);
// The whole report written into a PDF file, page by page.
void BM_PdfExportYearOfEveryone(benchmark::State& state) {
    bench::AttendanceBenchCompany& company = Company(static_cast<int>(state.range(1)));
    Connection& connection = company.connection();
    const QString path = QDir(company.Folder()).filePath(QStringLiteral("detail.pdf"));
    int pages = 0;
    double peak = 0;
    for (auto _ : state) {
        bench::ResetPeak();
        const AttendanceStatement statement =
            PrepareAttendanceQuery(connection, YearOfEveryone(static_cast<int>(state.range(0))));
        Report report(connection, ReportTemplate::Load(statement.templateName), statement.sql,
                      statement.params, Period);
        NoPageProgress progress;
        ExportReportPdf(report, path, &progress);
        pages = report.PageCount();
        peak = bench::PeakMegabytes();
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peak;
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
    QFile::remove(path);
}
BENCHMARK(BM_PdfExportYearOfEveryone)->Args({0, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);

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
    QApplication app(argc, argv);
    // The program has its fonts loaded long before a report opens (its windows draw text): so
    // has the benchmark, so the first report timed does not pay the font database's loading.
    benchmark::DoNotOptimize(
        QFontMetricsF(QFont(QStringLiteral("DejaVu Sans"))).horizontalAdvance(QStringLiteral("0")));
    // Its windows (tool bars, labels, scroll areas) have been shown too, so the style is loaded.
    {
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QToolBar(&window));
        layout->addWidget(new QLabel(QStringLiteral("Page 1 of 1"), &window));
        layout->addWidget(new QScrollArea(&window));
        window.show();
        QCoreApplication::processEvents();
        window.grab();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    companies.clear();
    SetProgramFolder(QString());
    return 0;
}
