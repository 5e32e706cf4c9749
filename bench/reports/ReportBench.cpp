// The employee log report over a year of clock records: 200 employees, about 200,000 records.
// Goals: the query and the first page within 1 s; the whole report as PDF within 15 s, with a
// peak memory that does not grow with the number of pages (compare the 50- and 200-employee runs).
#include "Database.h"
#include "EmployeeReportStatements.h"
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

// The delivered database and templates in a program folder of their own, opened.
void OpenDeliveredDatabase(const QTemporaryDir& dir, Connection& connection) {
    // The database is copied from the pristine data folder into this benchmark's own temporary
    // folder, so the inserts below never touch the delivered file.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
    QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb"), path);
    // QFile::copy gives the copy the source's permissions, so owner read and write are set here to
    // let the connection write the generated rows.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QDir bin(QStringLiteral(BREVOLA_BIN_DIR));
    // The report templates are copied into the same folder that becomes the program folder, so the
    // benchmarks can load templates by name from there.
    for (const QString& name : bin.entryList({QStringLiteral("*.Rpt")}, QDir::Files)) {
        QFile::copy(bin.filePath(name), QDir(dir.path()).filePath(name));
    }
    // The program folder is set before the connection opens, so the opened database and the
    // template look-up both point at this temporary folder.
    SetProgramFolder(dir.path());
    connection.Open(path);
}

// One database per employee count, made once.
struct Company {
    QTemporaryDir dir;
    Connection connection;

    // The connection name carries the employee count, so a company of 50 and one of 200 open under
    // different names.
    explicit Company(int employees) : connection(QStringLiteral("reportbench%1").arg(employees)) {
        OpenDeliveredDatabase(dir, connection);
        // Every insert runs in one transaction, which is committed once at the end of the
        // constructor.
        Transaction tx(connection);
        // A single day shift, S1, which the five departments reference.
        connection.Execute(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        for (int d = 0; d < 5; ++d) {
            connection.Execute(QStringLiteral("INSERT INTO Department VALUES (?, 'S1', ?, '', 0)"),
                               {QStringLiteral("D%1").arg(d), QStringLiteral("Department %1").arg(d)});
        }
        // One prepared statement for the employees and one for the punches; each is bound and run
        // once per row.
        Statement employee(connection,
                           QStringLiteral("INSERT INTO Employee (EmployeeCode, DepartmentCode, "
                                          "EmployeeFirstName, EmployeeLastName, EmployeeTitle, "
                                          "EmployeeHireDate) VALUES (?, ?, ?, ?, 'Staff', '2001-02-03')"));
        Statement punch(connection,
                        QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, "
                                       "FunctionKey, FlagAbsence) VALUES (?, ?, ?, ?, 'Device')"));
        // 2004 is a leap year, so the 366 offsets in the day loop run from 1 January to 31
        // December.
        const QDate first(2004, 1, 1);
        const char* times[] = {"08:01", "12:00", "13:00", "17:02"};
        // Each key goes with the time at the same index: 08:01 and 17:02 use key 0, 12:00 uses 1
        // and 13:00 uses 2.
        const qint64 keys[] = {0, 1, 2, 0};
        for (int e = 0; e < employees; ++e) {
            // Codes are padded to four digits, E0000 to E0199 for 200 employees, and department D0
            // to D4 follows from e % 5.
            const QString code = QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
            employee.Bind(1, code)
                .Bind(2, QStringLiteral("D%1").arg(e % 5))
                .Bind(3, QStringLiteral("First%1").arg(e))
                .Bind(4, QStringLiteral("Last%1").arg(e))
                .Run();
            for (int d = 0; d < 366; ++d) {
                const QDate day = first.addDays(d);
                // Saturdays (6) and Sundays (7) get no punches. 2004 begins on a Thursday, so it
                // has 52 × 5 + 2 = 262 weekdays, giving 1,048 punches per employee and 209,600 for
                // 200 employees.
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

// Companies are cached by employee count, so a database is generated once and shared by every
// benchmark and argument that uses that count. main clears the cache before it returns.
std::map<int, std::unique_ptr<Company>> companies;

Company& CompanyOf(int employees) {
    auto& company = companies[employees];
    if (!company) {
        company = std::make_unique<Company>(employees);
    }
    // The program folder is set again on each call, because the listing benchmark moves it to
    // another temporary folder, and the templates must load from this company's folder.
    SetProgramFolder(company->dir.path());
    return *company;
}

void BM_LogReportFirstPage(benchmark::State& state) {
    // The company is built before the timing loop, so generating the data is never part of the
    // measured time.
    Company& company = CompanyOf(static_cast<int>(state.range(0)));
    qint64 rows = 0;
    int pages = 0;
    for (auto _ : state) {
        // The report, with its query over the whole of 2004, is built inside the loop, so each
        // iteration times the query together with the layout of page 1.
        Report report(company.connection, ReportTemplate::Load(QStringLiteral("EmployeeDetail_Log")),
                      ReportQueries::EmployeeLogOfAll, {QDate(2004, 1, 1), QDate(2004, 12, 31)},
                      {{QStringLiteral("Period"), QStringLiteral("01-01-2004 to 31-12-2004")}});
        // DoNotOptimize keeps the first page from being discarded as an unused result.
        benchmark::DoNotOptimize(report.Page(1));
        rows = report.RowCount();
        pages = report.PageCount();
    }
    // The counters come from the last iteration.
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LogReportFirstPage)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LogReportPdf(benchmark::State& state) {
    Company& company = CompanyOf(static_cast<int>(state.range(0)));
    // The PDF goes into the company's temporary folder and is overwritten on each run, so pdf_MB
    // reports the last export.
    const QString pdf = QDir(company.dir.path()).filePath(QStringLiteral("log.pdf"));
    int pages = 0;
    double before = 0;
    double peak = 0;
    for (auto _ : state) {
        // The peak is reset and read just before the report is built, so peak_growth_MB covers
        // only the report and its export, and the earlier data generation does not count.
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
    // With one iteration these are the values of that one run. Comparing the 50- and 200-employee
    // rows shows whether peak memory grows with the page count.
    state.counters["peak_growth_MB"] = peak - before;
    // Bytes are converted to MiB, for example 3,145,728 bytes → 3.0.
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
        // pages is never reset between iterations, so it equals the page count only because the
        // benchmark runs for one iteration.
        report.ForEachPage([&](const ReportPage& page) {
            // Only the item count is consumed, so each page is laid out without being drawn.
            benchmark::DoNotOptimize(page.items.size());
            ++pages;
            return true;
        });
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LogReportAllPagesLaidOut)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

// The employee listing of a company whose employees have long names, titles, addresses, phones
// and e-mail addresses: the first page with its page count, as the preview shows it. Every cell
// of the first rows is measured for the column fit, and the long texts wrap in their rows.
struct LongTextCompany {
    QTemporaryDir dir;
    Connection connection;

    // The "listingbench" prefix keeps these connection names apart from the "reportbench" ones of
    // the log company.
    explicit LongTextCompany(int employees) : connection(QStringLiteral("listingbench%1").arg(employees)) {
        OpenDeliveredDatabase(dir, connection);
        // The name lists have lengths 10, 7 and 12 and are indexed by e, e / 3 and e / 7, so names
        // vary across rows. For e = 23 this gives Demetrius Josephine Cholmondeley-Warner.
        const QStringList first{"Alexandrina", "Bartholomew", "Christabel", "Demetrius", "Evangeline",
                                "Fitzgerald",  "Georgiana",   "Hieronymus", "Isadora",   "Jeremiah"};
        const QStringList middle{"Josephine", "Maximilian", "Rosalind", "Sebastian",
                                 "Theodora",  "Augustus",   "Ophelia"};
        const QStringList last{"Montgomery-Fairweather",
                               "Wolstenholme-Pritchard",
                               "Featherstonehaugh",
                               "Cholmondeley-Warner",
                               "Vanderbilt-Ashworth",
                               "Oyelaran-Whitfield",
                               "Delacroix-Beaumont",
                               "Castellanos-Rivera",
                               "Abernathy",
                               "Fitzwilliam-Darcy",
                               "Hargreaves",
                               "Kowalczyk-Nowak"};
        const QStringList titles{
            "Senior Warehouse Operations Supervisor",      "Assistant Human Resources Coordinator",
            "Principal Quality Assurance Engineer",        "Night Security and Facilities Officer",
            "Regional Logistics and Distribution Planner", "Clerk"};
        const QStringList streets{"Kensington Park Gardens Road", "Upper Richmond Road West",
                                  "Great Western Avenue", "Old Kent Road",
                                  "Northumberland Park Industrial Estate"};
        const QStringList cities{"Newcastle upon Tyne", "Royal Leamington Spa", "Bury St Edmunds",
                                 "Stoke-on-Trent", "Leeds"};
        Transaction tx(connection);
        // Two shifts with long names are inserted in one multi-row statement. The departments
        // alternate between them, odd codes getting S2.
        connection.Execute(
            QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Early Morning Production Line Shift', "
                           "6, 0, 14, 0), ('S2', 'Late Evening Warehouse Logistics Rota', 14, 0, 22, 0)"));
        for (int d = 0; d < 5; ++d) {
            connection.Execute(
                QStringLiteral("INSERT INTO Department VALUES (?, ?, ?, 'Goods in, storage and "
                               "dispatch to customers', 0)"),
                {QStringLiteral("D%1").arg(d), d % 2 ? QStringLiteral("S2") : QStringLiteral("S1"),
                 QStringLiteral("Research, Development and Quality Assurance %1").arg(d)});
        }
        // Every text column the listing can show is filled, so the column fit measures long values
        // in all of them.
        Statement employee(
            connection,
            QStringLiteral("INSERT INTO Employee (EmployeeCode, EmployeeID, DepartmentCode, ShiftCode, "
                           "EmployeeFirstName, EmployeeMiddleName, EmployeeLastName, EmployeeTitle, "
                           "EmployeeAddress, EmployeeCity, EmployeeHandPhone, EmployeeEmail, "
                           "EmployeeBirthDate, EmployeeHireDate) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int e = 0; e < employees; ++e) {
            const QString firstName = first[e % first.size()];
            const QString lastName = last[(e / 7) % last.size()];
            // For e = 95 this gives EMP-0095, ID 96, address "Flat 6, 96 Kensington Park Gardens
            // Road" and phone ending 095. Days stay within 1 to 28, so each generated date is
            // valid in any month.
            employee.Bind(1, QStringLiteral("EMP-%1").arg(e, 4, 10, QLatin1Char('0')))
                .Bind(2, e + 1)
                .Bind(3, QStringLiteral("D%1").arg(e % 5))
                .Bind(4, e % 2 ? QStringLiteral("S2") : QStringLiteral("S1"))
                .Bind(5, firstName)
                .Bind(6, middle[(e / 3) % middle.size()])
                .Bind(7, lastName)
                .Bind(8, titles[(e / 2) % titles.size()])
                .Bind(9, QStringLiteral("Flat %1, %2 %3")
                             .arg(e % 90 + 1)
                             .arg(e % 300 + 1)
                             .arg(streets[e % streets.size()]))
                .Bind(10, cities[(e / 5) % cities.size()])
                .Bind(11, QStringLiteral("+44 7700 900 %1").arg(e % 1000, 3, 10, QLatin1Char('0')))
                .Bind(12, QStringLiteral("%1.%2@example-company.co.uk")
                              .arg(firstName.toLower(), lastName.toLower()))
                .Bind(13, QDate(1950 + e % 50, 1 + e % 12, 1 + e % 28))
                .Bind(14, QDate(1990 + e % 30, 1 + (e * 5) % 12, 1 + (e * 7) % 28))
                .Run();
        }
        tx.Commit();
    }
};

// Listings have a cache of their own, keyed by employee count and separate from the log companies.
std::map<int, std::unique_ptr<LongTextCompany>> listings;

void BM_EmployeeListingFirstPage(benchmark::State& state) {
    const int employees = static_cast<int>(state.range(0));
    auto& company = listings[employees];
    if (!company) {
        company = std::make_unique<LongTextCompany>(employees);
    }
    // The folder has to be set here as well, because CompanyOf may have left it pointing at a log
    // company.
    SetProgramFolder(company->dir.path());
    // The statement, made of a template name, SQL and parameters, is built once outside the loop,
    // so only building the report and its first page are timed.
    const ReportStatement statement = AllEmployeeStatement(QString(), 0);
    int pages = 0;
    for (auto _ : state) {
        Report report(company->connection, ReportTemplate::Load(statement.templateName), statement.sql,
                      statement.params);
        benchmark::DoNotOptimize(report.Page(1));
        pages = report.PageCount();
    }
    state.counters["pages"] = pages;
}
// Ten iterations each at 2,000 and 5,000 employees.
BENCHMARK(BM_EmployeeListingFirstPage)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform has to be set before QGuiApplication is constructed, so the benchmark
    // runs without a display. A GUI application is needed because text is measured with fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Initialize takes out the benchmark's own command-line flags before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The caches are cleared while the application still exists, which closes the connections and
    // removes the temporary folders. The program folder is then reset, so it no longer names a
    // deleted folder.
    companies.clear();
    listings.clear();
    SetProgramFolder(QString());
    return 0;
}
