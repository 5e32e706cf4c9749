// The calendar windows' writes and drawings on a company of 1,000 employees.
#include "Admin.h"
#include "Clock.h"
#include "Database.h"
#include "FormPersonalCalendar.h"
#include "FormYearAtGlance.h"
#include "HolidayYear.h"
#include "ListGrid.h"
#include "ZelkoMain.h"

#include "Program.h"
#include "ProgramState.h"
#include <QComboBox>
#include <QListWidget>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace brevola;

namespace {

constexpr int EmployeeCount = 1000;
constexpr int CurrentYear = 2024;
// All calendar benchmarks see 15 March of the current year as the present day.
const FixedClock benchClock{QDateTime(QDate(CurrentYear, 3, 15), QTime(8, 0))};

// A program folder with a copy of the delivered database, 1,000 employees and the given years.
class BenchCompany {
public:
    // Every employee gets shift S1, department D1 and the same hire date. A calendar is created
    // for each given year, after the admin objects are made and the shifts and employees are
    // loaded.
    explicit BenchCompany(std::initializer_list<int> years) {
        SetProgramFolder(dir_.path());
        SetClock(&benchClock);
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
        QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb"), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        MainConnection().Open(path);
        Connection& db = MainConnection();
        {
            Transaction tx(db);
            db.Execute(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Day', 8, 0, 17, 0)"));
            Statement insert(db,
                             QStringLiteral("INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, "
                                            "EmployeeFirstName, EmployeeLastName, DepartmentCode, "
                                            "EmployeeHireDate, EmployeeStatus) "
                                            "VALUES (?, ?, 'S1', 'First', 'Last', 'D1', '2000-02-01', 0)"));
            for (int e = 0; e < EmployeeCount; ++e) {
                insert.Bind(1, QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0')))
                    .Bind(2, static_cast<qint64>(e + 1))
                    .Run();
            }
            tx.Commit();
        }
        CreateAdminObjects();
        Admin& admin = AdminObject();
        admin.LoadShift();
        admin.LoadEmployee();
        for (int year : years) {
            admin.CreateYearCalendar(year);
        }
        admin.LoadCalendarHoliday();
        admin.LoadYearHoliday();
    }
    ~BenchCompany() {
        // The program objects are reset before the connection they use is closed.
        ResetProgramObjects();
        MainConnection().Close();
        SetProgramFolder(QString());
        SetClock(nullptr);
    }

private:
    QTemporaryDir dir_;
};

// Saving a year whose 15 holidays are alternately all added and all removed: every save
// changes the personal days of 15 dates for every employee.
void BM_SaveHolidayChanges(benchmark::State& state) {
    BenchCompany company({CurrentYear});
    // The dates are written day first: i = 0 gives 01-01-2024, i = 5 gives 06-03-2024 and i = 14
    // gives 15-08-2024. Each i gives a different date, so all 15 holidays differ.
    std::vector<HolidayRow> holidays;
    for (int i = 0; i < 15; ++i) {
        holidays.push_back({QStringLiteral("%1-%2-%3")
                                .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                .arg(1 + i / 2, 2, 10, QLatin1Char('0'))
                                .arg(CurrentYear),
                            QStringLiteral("Holiday %1").arg(i)});
    }
    // Saves alternate between adding the whole list and saving an empty list, which removes it
    // again. With 20 iterations that is 10 adds and 10 removals, each of which must change 15
    // days.
    bool present = false;
    for (auto _ : state) {
        const HolidayChanges changes =
            SaveYearHolidays(AdminObject(), CurrentYear, present ? std::vector<HolidayRow>{} : holidays);
        if (changes.added.size() + changes.removed.size() != 15) {
            state.SkipWithError("the save did not change 15 days");
            break;
        }
        present = !present;
    }
}
BENCHMARK(BM_SaveHolidayChanges)->Unit(benchmark::kMillisecond)->Iterations(20);

// Showing one employee's month when the calendar holds five years.
void BM_ShowMonth(benchmark::State& state) {
    // Each benchmark builds its own company of five yearly calendars before the timed loop.
    BenchCompany company({CurrentYear - 4, CurrentYear - 3, CurrentYear - 2, CurrentYear - 1, CurrentYear});
    // The main window is created before the form and stays alive as long as the form does.
    ZelkoMain main;
    FormPersonalCalendar form;
    int month = 0;
    for (auto _ : state) {
        // Changing the month box redraws the month. Over 24 iterations the index cycles through 0
        // to 11, so each month is shown twice.
        form.ComboMonth()->setCurrentIndex(month);
        month = (month + 1) % 12;
    }
    // A drawn month must leave at least 29 grid rows.
    if (form.Grid()->Rows() < 29) {
        state.SkipWithError("no month was drawn");
    }
}
BENCHMARK(BM_ShowMonth)->Unit(benchmark::kMillisecond)->Iterations(24);

// One drop with its write and redraw ("Erase OverTime" on a worked non-working day).
void BM_DropOnDay(benchmark::State& state) {
    BenchCompany company({CurrentYear - 4, CurrentYear - 3, CurrentYear - 2, CurrentYear - 1, CurrentYear});
    ZelkoMain main;
    FormPersonalCalendar form;
    const QString code = form.ShownEmployeeCode();
    // The last palette entry is the one taken for the erase drop.
    QWidget* erase = form.PaletteEntry(form.PaletteCount() - 1);
    for (auto _ : state) {
        // The window reads its month from the database: mark the day as worked there and redraw.
        state.PauseTiming();
        MainConnection().Execute(
            QStringLiteral("UPDATE PersonalCalendar SET PersonalCalendarStatus = -1 WHERE EmployeeCode = ? "
                           "AND PersonalCalendarDate = '2024-03-06'"),
            {code});
        form.DrawMonth();
        state.ResumeTiming();
        form.DropOnDay(erase, 5);
    }
    // After the last drop the day's status must be 0.
    if (MainConnection()
            .Scalar(
                QStringLiteral("SELECT PersonalCalendarStatus FROM PersonalCalendar WHERE EmployeeCode = ? "
                               "AND PersonalCalendarDate = '2024-03-06'"),
                {code})
            .toInt() != 0) {
        state.SkipWithError("the drop wrote nothing");
    }
}
BENCHMARK(BM_DropOnDay)->Unit(benchmark::kMillisecond)->Iterations(50);

// Classifying and painting one employee's year (the year view's redraw).
void BM_YearAtGlance(benchmark::State& state) {
    BenchCompany company({CurrentYear - 4, CurrentYear - 3, CurrentYear - 2, CurrentYear - 1, CurrentYear});
    ZelkoMain main;
    FormYearAtGlance form;
    for (auto _ : state) {
        form.ShowYearAtGlance();
    }
    // A drawn year view must show at least 13 summary rows.
    if (form.SummaryRows() < 13) {
        state.SkipWithError("no summary was drawn");
    }
}
BENCHMARK(BM_YearAtGlance)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is always forced here. A full QApplication is used because the
    // benchmarks build widgets.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
