// The registration window's duplicate check: one probe compared with the stored fingers of 1,000
// employees (six templates each, read from the database) through the real library's matcher, on
// one thread. The probe is a finger nobody has, so every stored finger is compared (goal: at most
// 300 ms).
#include "Database.h"
#include "FingerprintLibrary.h"
#include "Helpers.h"
#include "Program.h"
#include "ProgramState.h"
#include "StoredFingerCheck.h"
#include "SynthFp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace brevola;

namespace {

constexpr int EmployeeCount = 1000;
// Only 24 distinct fingers are made. They are shared out among the 1,000 employees below, so only
// 75 captures are needed in all.
constexpr int Fingers = 24;
constexpr int Impressions = 3;

// The template the real library makes of a synthetic finger laid on the simulated reader.
FingerTemplateBuffer Capture(const QString& simFolder, std::uint64_t fingerSeed, int impression) {
    synthfp::FingerSpec finger;
    finger.seed = fingerSeed;
    finger.pattern = static_cast<synthfp::Pattern>(fingerSeed % 4);
    synthfp::ImpressionSpec recipe;
    // Impression 0 is unmoved, and later ones are shifted and rotated further. Impression 2 is
    // shifted by 8 and -6 and turned by 6 degrees.
    recipe.seed = static_cast<std::uint64_t>(impression) + 1;
    recipe.shiftX = 4.0 * impression;
    recipe.shiftY = -3.0 * impression;
    recipe.rotationDegrees = 3.0 * impression;
    recipe.distortion = 1.5;
    recipe.noise = 5;
    // The image is written before the device is opened, so the capture that follows reads this
    // impression from the folder named by ZEFPUSBI_SIM_DIR.
    synthfp::WritePgm(QDir(simFolder).filePath(QStringLiteral("current.pgm")).toStdString(),
                      synthfp::RenderImpression(synthfp::MakeFinger(finger), recipe));
    const std::int32_t handle = Fingerprint().QFPInitDevice(0);
    std::vector<std::uint8_t> frame(FingerImageBufferBytes);
    FingerTemplateBuffer templ{};
    Fingerprint().QFPGetFinger(handle, frame.data(), templ.data(), 1);
    Fingerprint().QFPCloseDevice(handle);
    return templ;
}

QString Text(const FingerTemplateBuffer& buffer) {
    return BytesToMinutiaeText(
        QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size())));
}

// A program folder with 1,000 registered employees, each with two fingers of three scans; the
// root object loaded as at start-up.
struct Company {
    QTemporaryDir folder;
    QTemporaryDir sim;
    std::unique_ptr<FingerprintLibrary> library;
    FingerTemplateBuffer probe{};

    Company() {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("ZelkoTA.mdb"));
        QFile::copy(QStringLiteral(BREVOLA_PRISTINE_DATA_DIR "/ZelkoTA.mdb"), path);
        // The owner is given read and write permission so the copied database can take the inserts
        // below.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        SetProgramFolder(folder.path());
        library = MakeRidgelopLibrary(QStringLiteral(RIDGELOP_LIBRARY));
        SetFingerprintLibrary(library.get());
        // Must be set before the first Capture below, which reads its impressions from this
        // folder.
        setenv("ZEFPUSBI_SIM_DIR", QFile::encodeName(sim.path()).constData(), 1);

        // Each finger's three scans are turned into text once here and reused for every employee
        // who has that finger.
        std::vector<std::array<QString, Impressions>> stored(Fingers);
        for (int f = 0; f < Fingers; ++f) {
            for (int i = 0; i < Impressions; ++i) {
                stored[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)] =
                    Text(Capture(sim.path(), 700 + f, i));
            }
        }
        // Seed 5 lies outside the stored fingers' seeds 700 to 723.
        probe = Capture(sim.path(), 5, 1); // a finger none of them has

        Connection& db = MainConnection();
        db.Open(path);
        Transaction tx(db);
        db.Execute(
            QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName, ShiftBeginHour, ShiftBeginMinute, "
                           "ShiftEndHour, ShiftEndMinute) VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        Statement employee(
            db, QStringLiteral(
                    "INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, EmployeeFirstName, "
                    "EmployeeLastName, EmployeeStatus, EmployeePassword, EmployeeSecondFinger, "
                    "minutiaeF1T1, minutiaeF1T2, minutiaeF2T1, minutiaeF2T2, minutiaeF3T1, "
                    "minutiaeF3T2) VALUES (?, ?, 'S1', 'First', 'Last', 0, 'x', 1, ?, ?, ?, ?, ?, ?)"));
        for (int e = 1; e <= EmployeeCount; ++e) {
            employee.Bind(1, QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0')))
                .Bind(2, static_cast<qint64>(e));
            for (int finger = 0; finger < 2; ++finger) {
                // Employee e gets fingers 2e % 24 and 2e % 24 + 1. Employee 1 gets 2 and 3, and
                // employee 12 gets 0 and 1, so the twelve pairs repeat every twelve employees.
                const auto& scans = stored[static_cast<std::size_t>((2 * e + finger) % Fingers)];
                for (int i = 0; i < Impressions; ++i) {
                    // Parameters 3 to 8 fill the six minutiae columns in their listed order. The
                    // first finger's scans go to F1T1, F1T2 and F2T1, and the second's to F2T2,
                    // F3T1 and F3T2.
                    employee.Bind(3 + finger * Impressions + i, scans[static_cast<std::size_t>(i)]);
                }
            }
            employee.Run();
        }
        tx.Commit();
        // The root object is created and loaded only after the commit, so it reads all 1,000
        // employees.
        CreateAdminObjects();
        AdminObject().LoadEmployee();
    }
    ~Company() {
        // Program objects are reset while the connection is still open. The library and folder are
        // cleared only after the connection closes.
        ResetProgramObjects();
        MainConnection().Close();
        SetFingerprintLibrary(nullptr);
        SetProgramFolder(QString());
        unsetenv("ZEFPUSBI_SIM_DIR");
    }
};

void BM_DuplicateCheckOfOneProbe(benchmark::State& state) {
    // Static, so the company is built once, on the first run, and kept for every repetition.
    static Company company;
    for (auto _ : state) {
        const StoredFingerCheck check = CheckStoredFingers(company.probe);
        // A match or a damaged text would end the check early or skip comparisons, so the timing
        // would no longer cover every stored finger.
        if (check.result == 1 || !check.damaged.empty()) {
            state.SkipWithError("the probe matched a stored finger or a text was damaged");
            break;
        }
        benchmark::DoNotOptimize(check.result);
    }
    // Two stored fingers per employee: 2,000 comparisons for each probe checked.
    state.counters["comparisons"] = 2 * EmployeeCount;
}
BENCHMARK(BM_DuplicateCheckOfOneProbe)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
