// A year of personal calendar rows for 1,000 employees, written in one transaction.
#include "Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace brevola;

// Each iteration copies the delivered database afresh, so every timed run inserts 366,000 rows
// into the same starting file.
static void BM_InsertYearOfPersonalCalendars(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy will not overwrite an existing file, so the previous iteration's copy is
        // removed first.
        QFile::remove(path);
        QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb"), path);
        // Owner read and write rights on the copy let the inserts write to it, whatever rights the
        // delivered file has.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Connection connection(QStringLiteral("bench"));
        connection.Open(path);
        state.ResumeTiming();

        // All rows go into one transaction, which commits once at Commit.
        Transaction tx(connection);
        // Prepared once and rebound for each row; status and the three text columns are fixed in
        // the SQL.
        Statement insert(connection, QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                                      "PersonalCalendarStatus, PersonalCalendarReason, TimeCome, TimeHome) "
                                      "VALUES (?, ?, ?, 0, '', '', '')"));
        const QDate first(2004, 1, 1);
        for (int e = 0; e < 1000; ++e) {
            // Zero-padded to four digits: e = 7 gives "E0007".
            const QString code = QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
            // 2004 is a leap year, so addDays(365) still lands on 2004-12-31.
            for (int d = 0; d < 366; ++d) {
                insert.Bind(1, code).Bind(2, QStringLiteral("S1")).Bind(3, first.addDays(d)).Run();
            }
        }
        tx.Commit();
    }
    // 1,000 employees × 366 days = 366,000 rows per iteration.
    state.SetItemsProcessed(state.iterations() * 366000);
}
BENCHMARK(BM_InsertYearOfPersonalCalendars)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
