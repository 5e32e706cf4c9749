// One finger punch at the terminal, from the captured template to the committed rows: the look-up
// by ID, matching against six stored templates with the real library, the day query and the
// writes; 1,000 employees with a year of calendars, while a second connection (the
// administration program) holds the same file open.
#include "AdminAttendance.h"
#include "AttendanceRecorder.h"
#include "Clock.h"
#include "Database.h"
#include "FingerprintLibrary.h"
#include "Helpers.h"
#include "Password.h"
#include "Program.h"
#include "SynthFp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace brevola;

namespace {

constexpr int Employees = 1000;
// 15 March 2004 is a Monday. The year of holidays and calendar rows is built around it.
const QDate Today(2004, 3, 15);

// The template the real library makes of a synthetic finger laid on the simulated reader.
QByteArray Capture(const QString& simFolder, std::uint64_t fingerSeed, std::uint64_t impressionSeed,
                   double shift) {
    // The finger seed picks the finger. The impression seed and the shift change only how that
    // finger is laid, so two impressions of one finger differ without being another finger.
    synthfp::FingerSpec finger;
    finger.seed = fingerSeed;
    synthfp::ImpressionSpec impression;
    impression.seed = impressionSeed;
    impression.shiftX = shift;
    impression.shiftY = -shift;
    impression.noise = 5;
    // The rendered impression is written as current.pgm into the folder given by ZEFPUSBI_SIM_DIR,
    // so that variable has to be set before the first capture.
    synthfp::WritePgm(QDir(simFolder).filePath(QStringLiteral("current.pgm")).toStdString(),
                      synthfp::RenderImpression(synthfp::MakeFinger(finger), impression));
    // Each capture opens a device handle, reads one finger into a zero-filled template buffer of
    // full size, and closes the handle again.
    const std::int32_t handle = Fingerprint().QFPInitDevice(0);
    std::vector<std::uint8_t> frame(FingerImageBufferBytes);
    QByteArray templ(FingerTemplateBufferBytes, '\0');
    Fingerprint().QFPGetFinger(handle, frame.data(), reinterpret_cast<std::uint8_t*>(templ.data()), 1);
    Fingerprint().QFPCloseDevice(handle);
    return templ;
}

struct Site {
    QTemporaryDir folder;
    QTemporaryDir sim;
    std::unique_ptr<FingerprintLibrary> library;
    // The fixed clock puts each punch at 07:30 on the same day.
    FixedClock clock{QDateTime(Today, QTime(7, 30))};
    Connection admin{QStringLiteral("admin")};
    Admin_Attendance employees;
    QByteArray live;

    Site() {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
        QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb"), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        SetProgramFolder(folder.path());
        // The clock is passed by pointer, which stays valid because the Site is a function-local
        // static that lives until the program exits.
        SetClock(&clock);
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
        library = MakeRidgelopLibrary(QStringLiteral(RIDGELOP_LIBRARY));
        SetFingerprintLibrary(library.get());
        setenv("ZEFPUSBI_SIM_DIR", QFile::encodeName(sim.path()).constData(), 1);

        // Six stored templates per employee: five of other fingers, the sixth of the finger laid.
        QStringList stored;
        // Five templates of fingers 900 to 904 and a sixth of finger 42. The live template is
        // finger 42 again, laid with another impression seed and shifted by 5, so it matches only
        // the sixth.
        for (int k = 0; k < 5; ++k) {
            stored << BytesToMinutiaeText(Capture(sim.path(), 900 + k, 1, 0));
        }
        stored << BytesToMinutiaeText(Capture(sim.path(), 42, 1, 0));
        live = Capture(sim.path(), 42, 2, 5);

        Connection& db = MainConnection();
        db.Open(path);
        Transaction tx(db);
        db.Execute(
            QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName, ShiftBeginHour, ShiftBeginMinute, "
                           "ShiftEndHour, ShiftEndMinute) VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        // One password hash is computed and shared by all 1,000 employees.
        const QString hash = Password::EncryptPassword(QStringLiteral("pw"));
        Statement employee(
            db, QStringLiteral("INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, "
                               "EmployeeFirstName, EmployeeLastName, EmployeeStatus, EmployeePassword, "
                               "EmployeeSecondFinger, minutiaeF1T1, minutiaeF1T2, minutiaeF2T1, "
                               "minutiaeF2T2, minutiaeF3T1, minutiaeF3T2) "
                               "VALUES (?, ?, 'S1', 'First', 'Last', 0, ?, 1, ?, ?, ?, ?, ?, ?)"));
        Statement day(
            db, QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                               "PersonalCalendarStatus, PersonalCalendarReason) VALUES (?, 'S1', ?, 0, '')"));
        Statement holiday(
            db, QStringLiteral("INSERT INTO CalendarHoliday (CalendarHolidayDate, CalendarHolidayStatus, "
                               "CalendarHolidayStatusDescription) VALUES (?, ?, '')"));
        // Both loops run from 1 January to the last day of Today's year, which gives 366 holiday
        // rows and 366 calendar rows per employee, or 366,000 in all.
        const QDate first(Today.year(), 1, 1);
        for (QDate d = first; d.year() == Today.year(); d = d.addDays(1)) {
            holiday.Bind(1, d).Bind(2, static_cast<qint64>(WeekdayNumber(d))).Run();
        }
        // Codes E0001 to E1000 and IDs 1 to 1000, which are the IDs the benchmark punches with.
        for (int e = 1; e <= Employees; ++e) {
            const QString code = QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
            employee.Bind(1, code).Bind(2, static_cast<qint64>(e)).Bind(3, hash);
            // Parameters 4 to 9 take the six stored templates in order, so finger 42 ends up in
            // minutiaeF3T2.
            for (int k = 0; k < 6; ++k) {
                employee.Bind(4 + k, stored[k]);
            }
            employee.Run();
            for (QDate d = first; d.year() == Today.year(); d = d.addDays(1)) {
                day.Bind(1, code).Bind(2, d).Run();
            }
        }
        tx.Commit();
        // The employees are loaded after the commit, so the cache holds the rows just written.
        employees.LoadEmployee_Attendance();
        // The administration program keeps its own connection on the file.
        admin.Open(path);
        // The query makes the second connection actually read the file it holds open.
        admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM Employee"));
    }
};

void BM_FingerPunch(benchmark::State& state) {
    // The site is built on the first call, before the timing loop starts, so the setup is never
    // measured.
    static Site site;
    AttendanceRecorder recorder(&site.employees, QStringLiteral("Bench"));
    int id = 0;
    for (auto _ : state) {
        // IDs cycle through 1 to 1000 (0 → 1, 1000 → 1), so the 200 iterations punch employees 1
        // to 200 once each.
        id = id % Employees + 1;
        const PunchResult result = recorder.RecordFingerAttendance(site.live, QString::number(id), 0);
        // An unrecorded punch stops the run with the recorder's message, so a failed match does
        // not show up as a fast result.
        if (!result.Recorded) {
            state.SkipWithError(result.Message.toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_FingerPunch)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
