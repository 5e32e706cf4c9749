// The year creation and the start-up load of the administration program with 1,000 employees,
// and the loads of personal calendars that the reports make.
#include "Admin.h"
#include "Clock.h"
#include "Database.h"
#include "Program.h"
#include "ProgramState.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace brevola;

namespace {

constexpr int EmployeeCount = 1000;
constexpr int CurrentYear = 2024; // a leap year: 366,000 personal rows
const FixedClock benchClock{QDateTime(QDate(CurrentYear, 3, 15), QTime(8, 0))};

class NoWindows final : public StartupWindows {
public:
    void ShowMainWindow() override {}
    void RunLogin() override {}
    void SetCalendarMenusEnabled(bool) override {}
};

// A program folder whose database starts as the delivered one.
class BenchFolder {
public:
    BenchFolder() {
        SetProgramFolder(dir_.path());
        SetClock(&benchClock);
    }
    ~BenchFolder() {
        MainConnection().Close();
        SetProgramFolder(QString());
        SetClock(nullptr);
    }
    QString File(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    // Replaces the database with a copy of `source` (the delivered file when empty) and opens it.
    void Fresh(const QString& source = QString()) {
        MainConnection().Close();
        const QString path = File(QStringLiteral("ZelkoTA.mdb"));
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QFile::copy(source.isEmpty() ? QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb") : source,
                    path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        MainConnection().Open(path);
    }
    // Closes the database and keeps a copy of it under `name`.
    QString Keep(const QString& name) {
        MainConnection().Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        MainConnection().Close();
        const QString target = File(name);
        QFile::remove(target);
        QFile::copy(File(QStringLiteral("ZelkoTA.mdb")), target);
        return target;
    }

private:
    QTemporaryDir dir_;
};

// 1,000 employees in three shifts; with a photo of photoBytes each when photoBytes > 0.
void InsertEmployees(int photoBytes) {
    Connection& db = MainConnection();
    Transaction tx(db);
    Statement insert(
        db, QStringLiteral("INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, EmployeeFirstName, "
                           "EmployeeLastName, DepartmentCode, EmployeeBirthDate, EmployeeHireDate, "
                           "EmployeeStatus, EmployeePassword, EmployeePicture, EmployeePictureLength) "
                           "VALUES (?, ?, ?, 'First', 'Last', 'D1', '1970-05-12', '2000-02-01', 0, "
                           "'', ?, ?)"));
    const QByteArray photo(photoBytes, '\x5a');
    for (int e = 0; e < EmployeeCount; ++e) {
        insert.Bind(1, QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0')))
            .Bind(2, static_cast<qint64>(e + 1))
            .Bind(3, QStringLiteral("S%1").arg(e % 3));
        if (photoBytes > 0) {
            insert.BindNull(4).Bind(5, static_cast<qint64>(photoBytes));
        } else {
            insert.BindNull(4).BindNull(5);
        }
        insert.Run();
    }
    if (photoBytes > 0) {
        db.Execute(QStringLiteral("UPDATE Employee SET EmployeePicture = ?"), {photo});
    }
    tx.Commit();
}

// The small lists of a company: statuses with their icons, shifts, departments, administrators.
void InsertSmallLists() {
    Connection& db = MainConnection();
    Transaction tx(db);
    const QByteArray icon(1078 + 32 * 32, '\x11');
    for (int i = 0; i < 8; ++i) {
        db.Execute(QStringLiteral("INSERT INTO StatusWork (StatusName, StatusPicture, StatusPictureLength, "
                                  "StatusPictureActive, StatusPictureActiveLength) VALUES (?, ?, ?, ?, ?)"),
                   {QStringLiteral("Status%1").arg(i), icon, icon.size(), icon, icon.size()});
    }
    for (int i = 0; i < 3; ++i) {
        db.Execute(QStringLiteral("INSERT INTO Shift VALUES (?, ?, 8, 0, 17, 0)"),
                   {QStringLiteral("S%1").arg(i), QStringLiteral("Shift %1").arg(i)});
    }
    for (int i = 0; i < 12; ++i) {
        db.Execute(QStringLiteral("INSERT INTO Department (DepartmentCode, ShiftCode, DepartmentName, "
                                  "DepartmentDescription) VALUES (?, 'S0', ?, '')"),
                   {QStringLiteral("D%1").arg(i), QStringLiteral("Department %1").arg(i)});
    }
    for (int i = 0; i < 3; ++i) {
        db.Execute(
            QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES (?, '', 0)"),
            {QStringLiteral("admin%1").arg(i)});
    }
    tx.Commit();
}

// CreateYearCalendar for 1,000 employees; the argument says whether the year before is present
// (365,000 personal rows already in the table).
void BM_CreateYearCalendar(benchmark::State& state) {
    BenchFolder folder;
    folder.Fresh();
    InsertEmployees(0);
    if (state.range(0) != 0) {
        Admin setup;
        setup.LoadEmployee();
        setup.CreateYearCalendar(CurrentYear - 1);
    }
    const QString start = folder.Keep(QStringLiteral("start.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        folder.Fresh(start);
        Admin admin;
        admin.LoadEmployee();
        state.ResumeTiming();

        admin.CreateYearCalendar(CurrentYear);

        state.PauseTiming();
        if (MainConnection()
                .Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalCalendar WHERE "
                                       "PersonalCalendarDate >= '2024-01-01'"))
                .toLongLong() != 366 * EmployeeCount) {
            state.SkipWithError("wrong number of personal rows");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 366 * EmployeeCount);
}
BENCHMARK(BM_CreateYearCalendar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The start-up's load after the login: every list, the check of the current year (present, so
// every employee is only looked up) and the years, on a file with two years of 1,000
// employees' days; the argument is the size of each employee's photo (0 = no photos).
void BM_StartupLoad(benchmark::State& state) {
    BenchFolder folder;
    folder.Fresh();
    InsertSmallLists();
    InsertEmployees(static_cast<int>(state.range(0)));
    {
        Admin setup;
        setup.LoadEmployee();
        setup.CreateYearCalendar(CurrentYear - 1);
        setup.CreateYearCalendar(CurrentYear);
    }
    NoWindows windows;
    for (auto _ : state) {
        LoadProgramData(windows);
    }
    if (AdminObject().Employees().Count() != EmployeeCount ||
        AdminObject().CalendarHolidays().Count() != 731) {
        state.SkipWithError("the lists were not loaded whole");
    }
    ResetProgramObjects();
}
BENCHMARK(BM_StartupLoad)->Arg(0)->Arg(20 * 1024)->Unit(benchmark::kMillisecond)->Iterations(10);

// A company of 500 employees with four years of personal days each (730,500 rows), made once
// per run. Every day up to today has an arrival and a departure (minutes that vary) and every
// tenth day a status with a reason, as a company's file has after some years.
QString FourYearsOfFiveHundred() {
    static QTemporaryDir keep;
    static QString made;
    if (!made.isEmpty()) {
        return made;
    }
    BenchFolder folder;
    folder.Fresh();
    InsertSmallLists();
    InsertEmployees(0);
    MainConnection().Execute(QStringLiteral("DELETE FROM Employee WHERE EmployeeID > 500"));
    {
        Admin setup;
        setup.LoadEmployee();
        for (int year = CurrentYear - 3; year <= CurrentYear; ++year) {
            setup.CreateYearCalendar(year);
        }
    }
    MainConnection().Execute(
        QStringLiteral("UPDATE PersonalCalendar SET TimeCome = printf('07:%02d', PersonalCalendarId % 60), "
                       "TimeHome = printf('17:%02d', (PersonalCalendarId * 7) % 60) "
                       "WHERE PersonalCalendarDate <= ?"),
        {DateValue(benchClock.Today())});
    MainConnection().Execute(QStringLiteral("UPDATE PersonalCalendar SET PersonalCalendarStatus = 1 + "
                                            "PersonalCalendarId % 8, PersonalCalendarReason = 'Doctor' "
                                            "WHERE PersonalCalendarId % 10 = 0"));
    made = QDir(keep.path()).filePath(QStringLiteral("fouryears.mdb"));
    QFile::copy(folder.Keep(QStringLiteral("fouryears.mdb")), made);
    return made;
}

constexpr qint64 FourYearsOfDays = 500LL * (365 * 3 + 366);

// Every employee's whole personal calendar, all four years of each, one employee after the other.
void BM_LoadFourYearsOf500Employees(benchmark::State& state) {
    BenchFolder folder;
    folder.Fresh(FourYearsOfFiveHundred());
    Admin admin;
    admin.LoadEmployee();
    qint64 days = 0;
    for (auto _ : state) {
        days = 0;
        for (const auto& employee : admin.Employees()) {
            employee->LoadPersonalCalendar();
            days += employee->CalendarPersonals().Count();
        }
    }
    if (days != FourYearsOfDays) {
        state.SkipWithError("not every day was loaded");
    }
    state.counters["days"] = static_cast<double>(days);
}
BENCHMARK(BM_LoadFourYearsOf500Employees)->Unit(benchmark::kMillisecond)->Iterations(5);

// One employee's year out of the same file, through the period loader.
void BM_LoadOneEmployeesYear(benchmark::State& state) {
    BenchFolder folder;
    folder.Fresh(FourYearsOfFiveHundred());
    int days = 0;
    int e = 0;
    for (auto _ : state) {
        const QString code = QStringLiteral("E%1").arg(e++ % 500, 4, 10, QLatin1Char('0'));
        days = LoadPersonalCalendarPeriod(code, QDate(CurrentYear - 1, 1, 1), QDate(CurrentYear - 1, 12, 31))
                   .Count();
    }
    if (days != 365) {
        state.SkipWithError("the year was not loaded whole");
    }
}
BENCHMARK(BM_LoadOneEmployeesYear)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
