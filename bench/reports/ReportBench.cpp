// The employee log report over a year of clock records: 200 employees, about 200,000 records.
// Goals: the query and the first page within 1 s; the whole report as PDF within 15 s, with a
// peak memory that does not grow with the number of pages (compare the 50- and 200-employee runs).
#include "Database.h"
#include "PeakMemory.h"
#include "Program.h"
#include "Report.h"
#include "ReportOutput.h"
#include "ReportQueries.h"
#include "ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace brevola;
using brevola::bench::PeakMegabytes;
using brevola::bench::ResetPeak;

namespace {

// One database per employee count, made once.
struct Company {
    QTemporaryDir dir;
    Connection connection;

    explicit Company(int employees) : connection(QStringLiteral("reportbench%1").arg(employees)) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
        QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb"), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QDir bin(QStringLiteral(BREVOLA_BIN_DIR));
        for (const QString& name : bin.entryList({QStringLiteral("*.Rpt")}, QDir::Files)) {
            QFile::copy(bin.filePath(name), QDir(dir.path()).filePath(name));
        }
        SetProgramFolder(dir.path());
        connection.Open(path);
        Transaction tx(connection);
        connection.Execute(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        for (int d = 0; d < 5; ++d) {
            connection.Execute(QStringLiteral("INSERT INTO Department VALUES (?, 'S1', ?, '', 0)"),
                               {QStringLiteral("D%1").arg(d), QStringLiteral("Department %1").arg(d)});
        }
        Statement employee(connection,
                           QStringLiteral("INSERT INTO Employee (EmployeeCode, DepartmentCode, "
                                          "EmployeeFirstName, EmployeeLastName, EmployeeTitle, "
                                          "EmployeeHireDate) VALUES (?, ?, ?, ?, 'Staff', '2001-02-03')"));
        Statement punch(connection,
                        QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, "
                                       "FunctionKey, FlagAbsence) VALUES (?, ?, ?, ?, 'Device')"));
        const QDate first(2004, 1, 1);
        const char* times[] = {"08:01", "12:00", "13:00", "17:02"};
        const qint64 keys[] = {0, 1, 2, 0};
        for (int e = 0; e < employees; ++e) {
            const QString code = QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
            employee.Bind(1, code)
                .Bind(2, QStringLiteral("D%1").arg(e % 5))
                .Bind(3, QStringLiteral("First%1").arg(e))
                .Bind(4, QStringLiteral("Last%1").arg(e))
                .Run();
            for (int d = 0; d < 366; ++d) {
                const QDate day = first.addDays(d);
                if (day.dayOfWeek() >= 6) {
                    continue;
                }
                for (int p = 0; p < 4; ++p) {
                    punch.Bind(1, code)
                        .Bind(2, day)
                        .Bind(3, QString::fromLatin1(times[p]))
                        .Bind(4, keys[p])
                        .Run();
                }
            }
        }
        tx.Commit();
    }
};

std::map<int, std::unique_ptr<Company>> companies;

Company& CompanyOf(int employees) {
    auto& company = companies[employees];
    if (!company) {
        company = std::make_unique<Company>(employees);
    }
    SetProgramFolder(company->dir.path());
    return *company;
}

void BM_LogReportFirstPage(benchmark::State& state) {
    Company& company = CompanyOf(static_cast<int>(state.range(0)));
    qint64 rows = 0;
    int pages = 0;
    for (auto _ : state) {
        Report report(company.connection, ReportTemplate::Load(QStringLiteral("EmployeeDetail_Log")),
                      ReportQueries::EmployeeLogOfAll, {QDate(2004, 1, 1), QDate(2004, 12, 31)},
                      {{QStringLiteral("Period"), QStringLiteral("01-01-2004 to 31-12-2004")}});
        benchmark::DoNotOptimize(report.Page(1));
        rows = report.RowCount();
        pages = report.PageCount();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LogReportFirstPage)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LogReportPdf(benchmark::State& state) {
    Company& company = CompanyOf(static_cast<int>(state.range(0)));
    const QString pdf = QDir(company.dir.path()).filePath(QStringLiteral("log.pdf"));
    int pages = 0;
    double before = 0;
    double peak = 0;
    for (auto _ : state) {
        ResetPeak();
        before = PeakMegabytes();
        Report report(company.connection, ReportTemplate::Load(QStringLiteral("EmployeeDetail_Log")),
                      ReportQueries::EmployeeLogOfAll, {QDate(2004, 1, 1), QDate(2004, 12, 31)},
                      {{QStringLiteral("Period"), QStringLiteral("01-01-2004 to 31-12-2004")}});
        ExportReportPdf(report, pdf);
        pages = report.PageCount();
        peak = PeakMegabytes();
    }
    state.counters["pages"] = pages;
    state.counters["peak_growth_MB"] = peak - before;
    state.counters["pdf_MB"] = static_cast<double>(QFile(pdf).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LogReportPdf)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

// Laying out every page without drawing: what the PDF output costs beyond the layout.
void BM_LogReportAllPagesLaidOut(benchmark::State& state) {
    Company& company = CompanyOf(static_cast<int>(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        Report report(company.connection, ReportTemplate::Load(QStringLiteral("EmployeeDetail_Log")),
                      ReportQueries::EmployeeLogOfAll, {QDate(2004, 1, 1), QDate(2004, 12, 31)},
                      {{QStringLiteral("Period"), QStringLiteral("01-01-2004 to 31-12-2004")}});
        report.ForEachPage([&](const ReportPage& page) {
            benchmark::DoNotOptimize(page.items.size());
            ++pages;
            return true;
        });
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LogReportAllPagesLaidOut)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    companies.clear();
    SetProgramFolder(QString());
    return 0;
}
