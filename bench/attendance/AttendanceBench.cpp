// The recapitulation and the yearly statistic of 200 employees and of one employee over a year
// of calendars and clock records: from the print button's work (computation, work tables) to
// the report's first page laid out.
#include "Admin.h"
#include "AttendanceComputation.h"
#include "Clock.h"
#include "Database.h"
#include "Helpers.h"
#include "Program.h"
#include "Report.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace brevola;

namespace {

// Both benchmarks run with 1 and with this count, and it is also the number of report rows the
// full run expects.
constexpr int EmployeeCount = 200;
constexpr int Year = 2024;
// The program's clock is fixed at the end of the benchmarked year, so every run sees the same
// present time.
const FixedClock benchClock{QDateTime(QDate(Year, 12, 31), QTime(18, 0))};

// A program folder with the delivered database, filled once: five statuses, two shifts,
// 200 employees with a year of days (times on most days, a status now and then) and two
// punches a working day, some of them entered by an administrator.
class Company {
public:
    // The folder and the clock are set before the delivered database is copied and opened. The
    // copy is set to owner read and write so the runs can change it. Every *.Rpt file is then
    // copied beside the database, before Fill loads anything.
    Company() {
        SetProgramFolder(dir_.path());
        SetClock(&benchClock);
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
        QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb"), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        MainConnection().Open(path);
        const QDir bin(QStringLiteral(BREVOLA_BIN_DIR_PATH));
        for (const QString& name : bin.entryList({QStringLiteral("*.Rpt")}, QDir::Files)) {
            QFile::copy(bin.filePath(name), QDir(dir_.path()).filePath(name));
        }
        Fill();
    }
    // The connection is closed before the folder and the clock are cleared. The temporary folder
    // member is destroyed only after this body has run.
    ~Company() {
        MainConnection().Close();
        SetProgramFolder(QString());
        SetClock(nullptr);
    }
    Admin admin;

private:
    // The two transactions cannot be swapped or merged. The base rows are committed first and
    // loaded into admin, CreateYearCalendar then makes the PersonalCalendar rows, and only after
    // that can the second transaction update those rows and add the punches.
    void Fill() {
        Connection& db = MainConnection();
        {
            Transaction tx(db);
            for (int i = 0; i < 5; ++i) {
                db.Execute(QStringLiteral("INSERT INTO StatusWork (StatusName) VALUES (?)"),
                           {QStringLiteral("Status%1").arg(i)});
            }
            db.Execute(QStringLiteral("INSERT INTO Shift VALUES ('S0', 'Day', 8, 0, 17, 0)"));
            db.Execute(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Late', 10, 0, 19, 0)"));
            for (int i = 0; i < 5; ++i) {
                db.Execute(
                    QStringLiteral("INSERT INTO Department (DepartmentCode, ShiftCode, DepartmentName, "
                                   "DepartmentDescription) VALUES (?, 'S0', ?, '')"),
                    {QStringLiteral("D%1").arg(i), QStringLiteral("Department %1").arg(i)});
            }
            // One prepared statement is rebound for each employee. For e = 7 it binds code E0007,
            // ID 8, shift S1 (7 % 2) and department D2 (7 % 5), so the shifts alternate and the
            // departments cycle through five.
            Statement employee(db,
                               QStringLiteral("INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, "
                                              "EmployeeFirstName, EmployeeLastName, DepartmentCode, "
                                              "EmployeeHireDate, EmployeeStatus) VALUES (?, ?, ?, 'First', "
                                              "'Last', ?, '2010-01-01', 0)"));
            for (int e = 0; e < EmployeeCount; ++e) {
                employee.Bind(1, Code(e))
                    .Bind(2, static_cast<qint64>(e + 1))
                    .Bind(3, QStringLiteral("S%1").arg(e % 2))
                    .Bind(4, QStringLiteral("D%1").arg(e % 5));
                employee.Run();
            }
            tx.Commit();
        }
        admin.LoadStatusWork();
        admin.LoadShift();
        admin.LoadDepartment();
        admin.LoadEmployee();
        admin.CreateYearCalendar(Year);
        admin.LoadCalendarHoliday();

        Transaction tx(db);
        // The arrival time is chosen by the row id modulo 7 and the leaving time by the id modulo
        // 5. Row 35 gets an empty arrival and 16:30, row 36 gets 08:10 and 17:05, and row 37 gets
        // 07:55 and 17:05.
        db.Execute(QStringLiteral(
            "UPDATE PersonalCalendar SET TimeCome = CASE PersonalCalendarId % 7 WHEN 0 THEN '' WHEN 1 THEN "
            "'08:10' ELSE '07:55' END, TimeHome = CASE PersonalCalendarId % 5 WHEN 0 THEN '16:30' ELSE "
            "'17:05' END"));
        // Every 23rd row gets the smallest StatusId plus its id modulo 5: row 23 gets offset 3 and
        // row 46 gets offset 1.
        db.Execute(QStringLiteral("UPDATE PersonalCalendar SET PersonalCalendarStatus = "
                                  "(SELECT MIN(StatusId) FROM StatusWork) + PersonalCalendarId % 5 "
                                  "WHERE PersonalCalendarId % 23 = 0"));
        Statement punch(
            db, QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, "
                               "FlagAbsence, Edited, UserName) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        int n = 0;
        for (int e = 0; e < EmployeeCount; ++e) {
            for (QDate d(Year, 1, 1); d.year() == Year; d = d.addDays(1)) {
                // Qt numbers Saturday 6 and Sunday 7, so only weekdays get punches.
                if (d.dayOfWeek() >= 6) {
                    continue;
                }
                for (const char* time : {"07:55", "17:05"}) {
                    // The counter n runs across all employees, so every 50th punch overall is
                    // marked as entered by an administrator, with an edit time and a user. All
                    // other punches get nulls in those two columns.
                    const bool edited = ++n % 50 == 0;
                    punch.Bind(1, Code(e)).Bind(2, d).Bind(3, QString::fromLatin1(time)).Bind(4, qint64{0});
                    punch.Bind(5, edited ? QStringLiteral("NoDevice") : QStringLiteral("Device"));
                    if (edited) {
                        punch.Bind(6, QStringLiteral("2024-12-31 10:00:00")).Bind(7, QStringLiteral("admin"));
                    } else {
                        punch.BindNull(6).BindNull(7);
                    }
                    punch.Run();
                }
            }
        }
        // One transaction holds all the punches: 262 weekdays in 2024 × 2 punches × 200 employees
        // = 104,800 rows.
        tx.Commit();
    }
    // The code is zero-padded to four digits: employee 7 becomes E0007.
    static QString Code(int e) { return QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0')); }

    QTemporaryDir dir_;
};

// The function-local static builds and fills the company once, on first use. Both benchmarks and
// all their arguments share it, and the setup runs outside the timed loops.
Company& TheCompany() {
    static Company company;
    return company;
}

// Lays the report out and draws its first page, as the preview does before it shows.
qint64 FirstPage(const QString& templateName, const QString& query, const Params& params = {}) {
    // Page(1) lays out only the first page, as the preview does. DoNotOptimize keeps that work
    // from being dropped, and the row count is returned so the caller can check it.
    Report report(MainConnection(), ReportTemplate::Load(templateName), query, params);
    const ReportPage page = report.Page(1);
    benchmark::DoNotOptimize(page.items.size());
    return report.RowCount();
}

void BM_Recapitulation(benchmark::State& state) {
    Company& company = TheCompany();
    // The argument is either 1 or EmployeeCount, from the Arg calls at registration.
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        RecapitulationPrint print(company.admin, QStringLiteral("01-01-2024"), QStringLiteral("31-12-2024"));
        // Employees are taken by position, starting at 1, so the single-employee run always
        // computes the first one.
        for (int e = 1; e <= employees; ++e) {
            print.ComputeRecapitulation(company.admin.Employees().Item(e)->EmployeeCode(), 1);
        }
        print.Write();
        // A single employee is printed with the one-employee template, and more than one with the
        // all-employee template.
        const QString name = employees == 1 ? QStringLiteral("EmployeeRekapitulasi")
                                            : QStringLiteral("AllEmployeeRekapitulasi");
        // The report must have exactly one row per computed employee, or the run is marked as
        // failed.
        if (FirstPage(name, RecapitulationPrint::ReportQuery()) != employees) {
            state.SkipWithError("wrong number of report rows");
        }
    }
}
BENCHMARK(BM_Recapitulation)->Arg(1)->Arg(EmployeeCount)->Unit(benchmark::kMillisecond);

void BM_Statistic(benchmark::State& state) {
    Company& company = TheCompany();
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        StatisticPrint print(company.admin, QStringLiteral("2024"));
        for (int e = 1; e <= employees; ++e) {
            print.ComputeYearStatistics(company.admin.Employees().Item(e)->EmployeeCode(), false);
        }
        print.Write();
        const QString name =
            employees == 1 ? QStringLiteral("EmployeeStatistic") : QStringLiteral("AllEmployeeStatistic");
        // Each employee must yield 15 report rows, so the full run expects 200 × 15 = 3,000 rows.
        if (FirstPage(name, StatisticPrint::ReportQuery(true, 0)) != employees * 15) {
            state.SkipWithError("wrong number of report rows");
        }
    }
}
BENCHMARK(BM_Statistic)->Arg(1)->Arg(EmployeeCount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used only when none is set, so the benchmark runs without a
    // display. The GUI application must exist before any report is laid out.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
