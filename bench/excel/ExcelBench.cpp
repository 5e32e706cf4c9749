// The attendance workbook of 200 employees over a year (73,200 days, about 1.5 million cells).
// Goals: the whole workbook, from the query to the finished file, within 15 s, with a peak
// memory that grows with the rows read, not with the cells written (compare the 50- and
// 200-employee runs); one employee's month within 1 s.
#include "Database.h"
#include "PeakMemory.h"
#include "Program.h"
#include "Save2Excel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace brevola;
using brevola::bench::PeakMegabytes;
using brevola::bench::ResetPeak;

namespace {

const QDate First(2004, 1, 1);
constexpr int Days = 366;

// One database per employee count, made once: every day of 2004 for every employee, with
// arrival, departure and lunch on working days.
struct Company {
    QTemporaryDir dir;

    explicit Company(int employees) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
        QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb"), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        SetProgramFolder(dir.path());
        Connection& db = MainConnection();
        db.Close();
        db.Open(path);
        Transaction tx(db);
        db.Execute(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        db.Execute(QStringLiteral("INSERT INTO StatusWork (StatusName) VALUES ('Sick')"));
        for (int d = 0; d < 5; ++d) {
            db.Execute(QStringLiteral("INSERT INTO Department VALUES (?, 'S1', ?, '', 0)"),
                       {QStringLiteral("D%1").arg(d), QStringLiteral("Department %1").arg(d)});
        }
        Statement holiday(db, QStringLiteral("INSERT INTO CalendarHoliday VALUES (?, ?, ?)"));
        for (int d = 0; d < Days; ++d) {
            const QDate day = First.addDays(d);
            holiday.Bind(1, day)
                .Bind(2, static_cast<qint64>(day.dayOfWeek() % 7 + 1))
                .Bind(3, d == 0 ? QStringLiteral("New Year") : QString())
                .Run();
        }
        Statement employee(db,
                           QStringLiteral("INSERT INTO Employee (EmployeeCode, DepartmentCode, ShiftCode, "
                                          "EmployeeFirstName, EmployeeMiddleName, EmployeeLastName, "
                                          "EmployeeTitle) VALUES (?, ?, 'S1', ?, 'M', ?, 'Staff')"));
        Statement calendar(db, QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, "
                                              "PersonalCalendarDate, PersonalCalendarStatus, "
                                              "PersonalCalendarReason, TimeCome, TimeHome) "
                                              "VALUES (?, 'S1', ?, ?, ?, ?, ?)"));
        Statement lunch(db, QStringLiteral("INSERT INTO BreakTime VALUES (?, ?, '12:00', '12:47')"));
        for (int e = 0; e < employees; ++e) {
            const QString code = QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
            employee.Bind(1, code)
                .Bind(2, QStringLiteral("D%1").arg(e % 5))
                .Bind(3, QStringLiteral("First%1").arg(e))
                .Bind(4, QStringLiteral("Last%1").arg(e))
                .Run();
            for (int d = 0; d < Days; ++d) {
                const QDate day = First.addDays(d);
                const bool working = day.dayOfWeek() < 6 && d > 0;
                const bool sick = working && (d + e) % 41 == 0;
                calendar.Bind(1, code).Bind(2, day).Bind(3, static_cast<qint64>(sick ? 1 : 0));
                calendar.Bind(4, sick ? QStringLiteral("flu") : QString());
                if (working && !sick) {
                    calendar.Bind(5, QStringLiteral("08:%1").arg((d * 7 + e) % 20, 2, 10, QLatin1Char('0')))
                        .Bind(6, QStringLiteral("17:%1").arg((d * 11 + e) % 50, 2, 10, QLatin1Char('0')));
                } else {
                    calendar.BindNull(5).BindNull(6);
                }
                calendar.Run();
                if (working && !sick) {
                    lunch.Bind(1, db.LastInsertId()).Bind(2, day).Run();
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
    return *company;
}

// The Excel window's query over the year with "All Condition", for everyone or one employee;
// every weekday is a working day, so every day of the year is listed.
std::vector<AttendanceRow> Rows(const AttendanceSelection& selection, const QDate& begin, const QDate& end) {
    AttendanceRequest request;
    request.selection = selection;
    request.begin = begin;
    request.end = end;
    request.conditions.allConditions = true;
    request.nonWorkingWeekdays = {0};
    request.variant = AttendanceVariant::Excel;
    return ReadAttendanceRows(MainConnection(), PrepareAttendanceQuery(MainConnection(), request));
}

void BM_AttendanceWorkbook(benchmark::State& state) {
    Company& company = CompanyOf(static_cast<int>(state.range(0)));
    const QString folder = QDir(company.dir.path()).filePath(QStringLiteral("Documents"));
    int days = 0;
    double before = 0;
    double peak = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        ResetPeak();
        before = PeakMegabytes();
        const QString path =
            WriteAttendanceWorkbook(folder, QDateTime::currentDateTime(), [&](ExcelSheet& sheet) {
                const auto rows = Rows({}, First, First.addDays(Days - 1));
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
BENCHMARK(BM_AttendanceWorkbook)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

// One employee's month, as a user most often asks for it.
void BM_OneEmployeeMonth(benchmark::State& state) {
    Company& company = CompanyOf(200);
    const QString folder = QDir(company.dir.path()).filePath(QStringLiteral("Documents"));
    for (auto _ : state) {
        const QString path =
            WriteAttendanceWorkbook(folder, QDateTime::currentDateTime(), [&](ExcelSheet& sheet) {
                WriteAttendanceSheet(Rows({AttendanceSelection::Who::Employee, QStringLiteral("E0100")},
                                          QDate(2004, 3, 1), QDate(2004, 3, 31)),
                                     sheet);
            });
        QFile::remove(path);
    }
}
BENCHMARK(BM_OneEmployeeMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    MainConnection().Close();
    companies.clear();
    SetProgramFolder(QString());
    return 0;
}
