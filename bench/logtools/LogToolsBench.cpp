// The log tools: recomputing a year's day times at 500 and 2,000 employees beside one plain
// statement that does the same; on a company of 200 employees exporting a year's punches and the
// editor's month view; archiving and restoring a year at 200 and 2,000 employees, with the peak
// memory of the process while it runs (and of SQLite alone, which the heap left by the earlier
// work does not hide); compacting a 100 MB database.
#include "Admin.h"
#include "Clock.h"
#include "CompactAndRepair.h"
#include "Database.h"
#include "DomainValues.h"
#include "LogExport.h"
#include "PeakMemory.h"
#include "Program.h"
#include "ProgramState.h"
#include "RefreshAttendanceTimes.h"
#include "RefreshTimesReference.h"
#include "TimeLogEdits.h"
#include "YearArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <map>
#include <sqlite3.h>

using namespace brevola;

namespace {

constexpr int EmployeeCount = 200;
constexpr int ArchivedYear = 2023;
const FixedClock benchClock{QDateTime(QDate(ArchivedYear + 1, 3, 15), QTime(8, 0))};

class BenchFolder {
public:
    BenchFolder() {
        SetProgramFolder(dir_.path());
        SetClock(&benchClock);
        QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA_History.mdb"),
                    File(QStringLiteral("ZelkoTA_History.mdb")));
    }
    ~BenchFolder() {
        ResetProgramObjects();
        MainConnection().Close();
        SetProgramFolder(QString());
        SetClock(nullptr);
    }
    QString File(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    void Fresh(const QString& source = QString()) {
        ResetProgramObjects();
        MainConnection().Close();
        const QString path = File(QStringLiteral("ZelkoTA.mdb"));
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(path + QLatin1String(suffix));
        }
        QFile::copy(source.isEmpty() ? QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb") : source,
                    path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        MainConnection().Open(path);
        CreateAdminObjects();
        AdminObject().LoadEmployee();
        AdminObject().LoadShift();
        AdminObject().LoadDepartment();
        AdminObject().LoadCalendarHoliday();
        AdminObject().LoadYearHoliday();
    }
    QString Keep(const QString& name) {
        MainConnection().Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        ResetProgramObjects();
        MainConnection().Close();
        const QString target = File(name);
        QFile::remove(target);
        QFile::copy(File(QStringLiteral("ZelkoTA.mdb")), target);
        return target;
    }

private:
    QTemporaryDir dir_;
};

// Employees with the calendars of the archived year and the current one, and in the archived
// year, on about three days of four, an arrival, a lunch out and back and a departure; every tenth
// employee works nights instead, arriving at 22:00 and going home (key 9) the next morning
// (200 employees: about 200,000 punches). Made once per size.
QString CompanyWithAYearOfPunches(BenchFolder& folder, int employeeCount = EmployeeCount) {
    static std::map<int, QString> kept;
    if (const auto found = kept.find(employeeCount); found != kept.end()) {
        return found->second;
    }
    folder.Fresh();
    Connection& db = MainConnection();
    {
        Transaction tx(db);
        db.Execute(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        db.Execute(QStringLiteral("INSERT INTO Department (DepartmentCode, ShiftCode, DepartmentName) "
                                  "VALUES ('D1', 'S1', 'Office')"));
        Statement employee(db, QStringLiteral("INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, "
                                              "EmployeeFirstName, DepartmentCode, EmployeeStatus) "
                                              "VALUES (?, ?, 'S1', 'First', 'D1', 0)"));
        for (int e = 0; e < employeeCount; ++e) {
            employee.Bind(1, QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0')))
                .Bind(2, qint64{e + 1})
                .Run();
        }
        tx.Commit();
    }
    AdminObject().LoadEmployee();
    AdminObject().CreateYearCalendar(ArchivedYear);
    AdminObject().CreateYearCalendar(ArchivedYear + 1);
    {
        Transaction tx(db);
        Statement punch(
            db, QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, "
                               "FlagAbsence) VALUES (?, ?, ?, ?, 'Device')"));
        struct Punched {
            const char* time;
            int key;
            int daysLater;
        };
        const Punched dayShift[] = {{"07:5%1", 0, 0}, {"12:0%1", 1, 0}, {"12:4%1", 2, 0}, {"17:0%1", 0, 0}};
        const Punched nightShift[] = {{"21:5%1", 0, 0}, {"02:0%1", 1, 1}, {"02:3%1", 2, 1}, {"06:0%1", 9, 1}};
        for (int e = 0; e < employeeCount; ++e) {
            const QString code = QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
            int n = e;
            for (QDate d(ArchivedYear, 1, 1); d.year() == ArchivedYear; d = d.addDays(1)) {
                if (++n % 4 == 0) {
                    continue;
                }
                for (const Punched& p : e % 10 == 9 ? nightShift : dayShift) {
                    punch.Bind(1, code)
                        .Bind(2, d.addDays(p.daysLater))
                        .Bind(3, QString::fromLatin1(p.time).arg(n % 10))
                        .Bind(4, qint64{p.key});
                    punch.Run();
                }
            }
        }
        tx.Commit();
    }
    // Kept beyond this folder's life for the other benchmarks.
    static QTemporaryDir shared;
    const QString name = QStringLiteral("company%1.mdb").arg(employeeCount);
    const QString copy = QDir(shared.path()).filePath(name);
    QFile::copy(folder.Keep(name), copy);
    kept[employeeCount] = copy;
    return copy;
}

qint64 PunchCount() {
    return MainConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog")).toLongLong();
}

// A year's day times of every employee recomputed (argument: the number of employees), and the
// same done by one plain statement over the punches grouped by employee and day: the floor the
// recomputation is held to (at most 1.3 times its time).
void RefreshYearProduct() {
    RefreshAttendanceTimes(true, QString(), QStringLiteral("01-01-%1").arg(ArchivedYear),
                           QStringLiteral("31-12-%1").arg(ArchivedYear));
}

void RefreshYearPlainSql() {
    reference::RefreshAttendanceTimesPlainSql(MainConnection(), YearFirstDay(ArchivedYear),
                                              YearLastDay(ArchivedYear));
}

// SQLite's highest memory since the last call, in megabytes; starts a new peak.
double SqlitePeakMegabytes() {
    sqlite3_int64 current = 0;
    sqlite3_int64 highest = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 1);
    return static_cast<double>(highest) / (1024.0 * 1024.0);
}

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RefreshYear(benchmark::State& state, const std::function<void()>& refresh, bool pairWithFloor) {
    BenchFolder folder;
    const QString start = CompanyWithAYearOfPunches(folder, static_cast<int>(state.range(0)));
    folder.Fresh(start);
    refresh(); // the times are filled and the file is in the cache before the timed runs
    double timed = 0;
    double floor = 0;
    double sqlitePeak = 0;
    for (auto _ : state) {
        if (pairWithFloor) {
            // The floor, untimed, right before each run: both meet the same load of the machine.
            state.PauseTiming();
            floor += SecondsOf(RefreshYearPlainSql);
            state.ResumeTiming();
        }
        state.PauseTiming();
        SqlitePeakMegabytes();
        state.ResumeTiming();
        timed += SecondsOf(refresh);
        state.PauseTiming();
        sqlitePeak = std::max(sqlitePeak, SqlitePeakMegabytes());
        state.ResumeTiming();
    }
    if (pairWithFloor) {
        state.counters["x_plain_sql"] = timed / floor;
    }
    state.counters["sqlite_peak_MB"] = sqlitePeak;
    state.counters["punches"] = static_cast<double>(PunchCount());
}

void BM_RefreshYear(benchmark::State& state) {
    RefreshYear(state, RefreshYearProduct, true);
}
BENCHMARK(BM_RefreshYear)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefreshYearPlainSql(benchmark::State& state) {
    RefreshYear(state, RefreshYearPlainSql, false);
}
BENCHMARK(BM_RefreshYearPlainSql)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExportYear(benchmark::State& state) {
    BenchFolder folder;
    const QString start = CompanyWithAYearOfPunches(folder);
    folder.Fresh(start);
    const QString target = folder.File(QStringLiteral("File Log.txt"));
    for (auto _ : state) {
        const LogExportOutcome outcome =
            ExportPersonalLog(target, QStringLiteral("01-01-%1").arg(ArchivedYear),
                              QStringLiteral("31-12-%1").arg(ArchivedYear), true, QString());
        if (outcome.result != LogExportResult::Done) {
            state.SkipWithError("the export failed");
        }
    }
    state.counters["lines"] = static_cast<double>(QFile(target).size() / (LogExportLineLength + 2));
}
BENCHMARK(BM_ExportYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// The editor's month view of one employee in a company with a year of punches.
void BM_EditorMonthView(benchmark::State& state) {
    BenchFolder folder;
    const QString start = CompanyWithAYearOfPunches(folder);
    folder.Fresh(start);
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = LoadTimeLogMonth(QStringLiteral("E0100"), 3, ArchivedYear).size();
    }
    if (rows != 31u * 4) {
        state.SkipWithError("the month view is incomplete");
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_EditorMonthView)->Unit(benchmark::kMillisecond)->Iterations(20);

// Counts what would reach the progress window.
class CountingProgress final : public ArchiveProgress {
public:
    void Phase(const QString&) override { ++updates; }
    void SetMaximum(double) override {}
    void SetValue(double) override { ++updates; }
    int updates = 0;
};

// Archiving a year (argument: the number of employees); peak_MB is the process's highest resident
// memory while it runs.
void BM_BackupYear(benchmark::State& state) {
    BenchFolder folder;
    const QString start = CompanyWithAYearOfPunches(folder, static_cast<int>(state.range(0)));
    const QString archive = ArchiveFilePath(QString::number(ArchivedYear));
    int updates = 0;
    double peak = 0;
    double sqlitePeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folder.Fresh(start);
        CountingProgress progress;
        bench::ResetPeak();
        SqlitePeakMegabytes();
        state.ResumeTiming();
        if (!BackupDatabase(ArchivedYear, archive, &progress)) {
            state.SkipWithError("the backup failed");
        }
        state.PauseTiming();
        peak = std::max(peak, bench::PeakMegabytes());
        sqlitePeak = std::max(sqlitePeak, SqlitePeakMegabytes());
        state.ResumeTiming();
        updates = progress.updates;
    }
    state.counters["progress_updates"] = updates;
    state.counters["peak_MB"] = peak;
    state.counters["sqlite_peak_MB"] = sqlitePeak;
}
BENCHMARK(BM_BackupYear)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreYear(benchmark::State& state) {
    BenchFolder folder;
    const QString start = CompanyWithAYearOfPunches(folder, static_cast<int>(state.range(0)));
    const QString archive = ArchiveFilePath(QString::number(ArchivedYear));
    folder.Fresh(start);
    BackupDatabase(ArchivedYear, archive, nullptr);
    const QString archived = folder.Keep(QStringLiteral("archived.mdb"));
    int updates = 0;
    double peak = 0;
    double sqlitePeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folder.Fresh(archived);
        CountingProgress progress;
        bench::ResetPeak();
        SqlitePeakMegabytes();
        state.ResumeTiming();
        if (!RestoreDatabase(ArchivedYear, archive, &progress)) {
            state.SkipWithError("the restore failed");
        }
        state.PauseTiming();
        peak = std::max(peak, bench::PeakMegabytes());
        sqlitePeak = std::max(sqlitePeak, SqlitePeakMegabytes());
        state.ResumeTiming();
        updates = progress.updates;
    }
    state.counters["progress_updates"] = updates;
    state.counters["peak_MB"] = peak;
    state.counters["sqlite_peak_MB"] = sqlitePeak;
}
BENCHMARK(BM_RestoreYear)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A database of about 100 MB: a million punches with long administrator names.
QString HundredMegabytes(BenchFolder& folder) {
    folder.Fresh();
    MainConnection().Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence, UserName) "
        "SELECT 'E' || (i % 200), date('2020-01-01', '+' || (i % 1500) || ' days'), '08:00', 0, 'Device', "
        "hex(randomblob(24)) FROM n"));
    return folder.Keep(QStringLiteral("large.mdb"));
}

void BM_Vacuum(benchmark::State& state) {
    BenchFolder folder;
    const QString large = HundredMegabytes(folder);
    folder.Fresh(large);
    const bool into = state.range(0) != 0;
    const QString copy = folder.File(QStringLiteral("copy.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
        if (into) {
            MainConnection().Execute(QStringLiteral("VACUUM INTO ?"), {copy});
        } else {
            MainConnection().Execute(QStringLiteral("VACUUM"));
        }
    }
    state.counters["MB"] = static_cast<double>(QFile(large).size()) / 1e6;
}
BENCHMARK(BM_Vacuum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A larger company, run by hand: BREVOLA_BENCH_ARCHIVE_EMPLOYEES=5000 archives and restores a
    // year of 5,000 employees too.
    if (const int employees = qEnvironmentVariableIntValue("BREVOLA_BENCH_ARCHIVE_EMPLOYEES"); employees > 0) {
        benchmark::RegisterBenchmark("BM_BackupYear", BM_BackupYear)
            ->Arg(employees)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("BM_RestoreYear", BM_RestoreYear)
            ->Arg(employees)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
