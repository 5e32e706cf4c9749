// demo_reader FOLDER: fills the demo reader folder that `scripts/run terminal` serves through the
// reader simulator:
//   fingers/finger-N-enroll.pgm, fingers/finger-N.pgm   two impressions of each synthetic finger
//   demo-employees.sql   enrolls one demo employee per finger with the template that the real
//                        library makes from the enroll impression
//   README.txt           how to lay a finger on the simulated reader
// The templates are checked before anything is written: each finger's second impression matches
// its own enrollment at the delivered security level and no other finger's.
#include "Helpers.h"
#include "Password.h"
#include "SynthFp.h"
#include "ridgelop.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// One demo employee. code and id go into the SQL and the file names, firstName goes into the
// Employee row, and pattern and seed fix the synthetic finger and its two impressions.
struct DemoFinger {
    const char* code;
    int id;
    const char* firstName;
    synthfp::Pattern pattern;
    std::uint64_t seed;
};

// Three fingers of different pattern classes. The fixed seeds make the images and templates the
// same on every run.
const DemoFinger Fingers[] = {
    {"DEMO1", 1, "Ada", synthfp::Pattern::RightLoop, 4101},
    {"DEMO2", 2, "Boris", synthfp::Pattern::Whorl, 4202},
    {"DEMO3", 3, "Chloe", synthfp::Pattern::LeftLoop, 4303},
};
// Every match in the check below uses this level, so the check reflects the behaviour the terminal
// gets with that setting.
constexpr int DeliveredLevel = 2; // the delivered "SecurityLevel"
const char* const DemoPassword = "demo";

// Exits with status 1. Every failure goes through here, so no later step runs once one step fails.
[[noreturn]] void Fail(const QString& message) {
    std::fprintf(stderr, "demo_reader: %s\n", qPrintable(message));
    std::exit(1);
}

// The template the library makes of an image laid on the simulated reader.
QByteArray Capture(std::int32_t handle, const QString& simFolder, const synthfp::Image& image) {
    // The image is laid on the simulated reader as current.pgm in the simulator's folder. WritePgm
    // replaces that file in one rename.
    if (!synthfp::WritePgm(QDir(simFolder).filePath(QStringLiteral("current.pgm")).toStdString(), image)) {
        Fail(QStringLiteral("cannot write the simulator's frame"));
    }
    QByteArray templ(257, '\0');
    std::vector<std::uint8_t> frame(92161);
    const std::int32_t found =
        QFPGetFinger(handle, frame.data(), reinterpret_cast<std::uint8_t*>(templ.data()), 1);
    // Any result other than 1 stops the run. That includes 0, where no finger was found, as well
    // as negative results.
    if (found != 1) {
        Fail(QStringLiteral("the library found no finger (%1)").arg(found));
    }
    return templ;
}

// Returns true only when QFPMatchFinger returns exactly 1. The live template goes first and the
// stored one second, which is the order the check below uses.
bool Matches(const QByteArray& live, const QByteArray& stored) {
    return QFPMatchFinger(reinterpret_cast<const std::uint8_t*>(live.constData()),
                          reinterpret_cast<const std::uint8_t*>(stored.constData()), DeliveredLevel) == 1;
}

// Truncates any earlier file, so a rerun replaces demo-employees.sql and README.txt. The text is
// flushed when the stream and the file go out of scope at the end of the function.
void WriteFile(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        Fail(QStringLiteral("cannot write %1").arg(path));
    }
    QTextStream(&file) << text;
}

} // namespace

// Renders and writes the images, captures both impressions of each finger through the library, and
// checks every punch against every enrollment. Only after that check does it write the SQL and
// then the README. Any failure exits through Fail.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_reader FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates FOLDER itself when it does not exist.
    if (!QDir().mkpath(folder.filePath(QStringLiteral("fingers")))) {
        Fail(QStringLiteral("cannot make %1").arg(folder.path()));
    }
    // The simulator gets its own temporary folder, which is removed when sim goes out of scope.
    // The environment variable is set before QFPInitDevice opens the reader.
    QTemporaryDir sim;
    if (!sim.isValid() || setenv("ZEFPUSBI_SIM_DIR", QFile::encodeName(sim.path()).constData(), 1) != 0) {
        Fail(QStringLiteral("cannot make the simulator's folder"));
    }
    const std::int32_t handle = QFPInitDevice(0);
    if (handle <= 0) {
        Fail(QStringLiteral("the simulated reader does not open (%1)").arg(handle));
    }

    // These vectors run parallel to Fingers: entry i of each belongs to Fingers[i].
    std::vector<QByteArray> enrolled;
    std::vector<QByteArray> punches;
    for (const DemoFinger& demo : Fingers) {
        synthfp::FingerSpec recipe;
        recipe.seed = demo.seed;
        recipe.pattern = demo.pattern;
        const synthfp::Finger finger = synthfp::MakeFinger(recipe);
        // The enroll impression keeps the default placement and adds only light noise. The punch
        // is moved 6 columns right and 5 rows up, turned 4 degrees and slightly distorted, like a
        // second touch of the same finger.
        synthfp::ImpressionSpec enroll;
        enroll.seed = demo.seed + 1;
        enroll.noise = 4;
        synthfp::ImpressionSpec punch;
        punch.seed = demo.seed + 2;
        punch.shiftX = 6;
        punch.shiftY = -5;
        punch.rotationDegrees = 4;
        punch.distortion = 1.5;
        punch.noise = 6;
        const synthfp::Image enrollImage = synthfp::RenderImpression(finger, enroll);
        const synthfp::Image punchImage = synthfp::RenderImpression(finger, punch);
        const QString base = folder.filePath(QStringLiteral("fingers/finger-%1").arg(demo.id));
        if (!synthfp::WritePgm((base + QStringLiteral("-enroll.pgm")).toStdString(), enrollImage) ||
            !synthfp::WritePgm((base + QStringLiteral(".pgm")).toStdString(), punchImage)) {
            Fail(QStringLiteral("cannot write the images of finger %1").arg(demo.id));
        }
        // Each Capture lays its own image and reads it at once, so every template belongs to the
        // image just written.
        enrolled.push_back(Capture(handle, sim.path(), enrollImage));
        punches.push_back(Capture(handle, sim.path(), punchImage));
    }
    // The reader is closed before matching, because QFPMatchFinger works on templates alone and
    // takes no handle.
    QFPCloseDevice(handle);

    // Compares every punch with every enrollment. With three fingers that is nine comparisons: the
    // three on the diagonal must match and the six others must not.
    for (std::size_t i = 0; i < punches.size(); ++i) {
        for (std::size_t j = 0; j < enrolled.size(); ++j) {
            if (Matches(punches[i], enrolled[j]) != (i == j)) {
                Fail(QStringLiteral("finger %1 %2 the enrollment of finger %3")
                         .arg(Fingers[i].id)
                         .arg(i == j ? QStringLiteral("does not match") : QStringLiteral("matches"))
                         .arg(Fingers[j].id));
            }
        }
    }

    QString sql;
    QTextStream out(&sql);
    // The INSERT adds a GeneralInfo row only when the table is empty, and the UPDATE then sets
    // NonWorkingDay on every row. This lets the script run on a new database or an existing one.
    out << "-- Demo employees for the attendance terminal; password \"" << DemoPassword << "\".\n"
        << "BEGIN;\n"
        << "-- Every day of the week is a working day, so a demo punch is taken on any day.\n"
        << "INSERT INTO GeneralInfo (CompanyName, NonWorkingDay) SELECT 'Demo Company', ',0,' "
           "WHERE NOT EXISTS (SELECT 1 FROM GeneralInfo);\n"
        << "UPDATE GeneralInfo SET NonWorkingDay = ',0,';\n"
        << "INSERT OR REPLACE INTO Shift (ShiftCode, ShiftName, ShiftBeginHour, ShiftBeginMinute, "
           "ShiftEndHour, "
           "ShiftEndMinute) VALUES ('DEMO', 'Demo day', 8, 0, 17, 0);\n"
        << "-- A department of their own: the attendance reports list employees of a department.\n"
        << "INSERT OR REPLACE INTO Department (DepartmentCode, ShiftCode, DepartmentName, "
           "DepartmentDescription, EmployeeAmount) VALUES ('DEMO', 'DEMO', 'Demo department', '', "
        << enrolled.size() << ");\n";
    // The password is hashed once and the same hash goes into every Employee row, so all demo
    // employees share one password.
    const QString hash = brevola::Password::EncryptPassword(QString::fromLatin1(DemoPassword));
    for (std::size_t i = 0; i < enrolled.size(); ++i) {
        const DemoFinger& demo = Fingers[i];
        // INSERT OR REPLACE lets the script run again over earlier demo rows. The enroll template
        // is stored as text in minutiaeF1T1, converted by BytesToMinutiaeText.
        out << "INSERT OR REPLACE INTO Employee (EmployeeCode, EmployeeID, ShiftCode, DepartmentCode, "
               "EmployeeFirstName, EmployeeLastName, EmployeeStatus, EmployeePassword, EmployeeSecondFinger, "
               "minutiaeF1T1) "
               "VALUES ('"
            << demo.code << "', " << demo.id << ", 'DEMO', 'DEMO', '" << demo.firstName << "', 'Demo', 0, '"
            << hash << "', 0, '" << brevola::BytesToMinutiaeText(enrolled[i]) << "');\n";
    }
    out << "COMMIT;\n";
    WriteFile(folder.filePath(QStringLiteral("demo-employees.sql")), sql);

    WriteFile(
        folder.filePath(QStringLiteral("README.txt")),
        QStringLiteral(
            "The simulated fingerprint reader of `scripts/run terminal` reads this folder.\n"
            "\n"
            "Demo employees DEMO1, DEMO2, DEMO3 (fingerprint IDs 1, 2, 3, password \"demo\"), enrolled\n"
            "with fingers/finger-N-enroll.pgm:\n"
            "    sqlite3 ../ZelkoTA.mdb < demo-employees.sql\n"
            "then start the administration program once (it makes this year's calendars).\n"
            "The script also makes every day of the week a working day, so the demo works on any day,\n"
            "weekends included.\n"
            "\n"
            "At the terminal, type the fingerprint ID and press Enter, then lay the finger for about one\n"
            "poll of the reader (once a second) and lift it again:\n"
            "    cp fingers/finger-1.pgm current.pgm; sleep 1; rm current.pgm\n"
            "A finger left on the reader is read again at every poll.\n"
            "A reader button is a level in the file key: echo 130 > key (button 1, lunch out),\n"
            "echo 150 > key (button 2, lunch back), echo 240 > key (button 9, home after a night shift),\n"
            "echo 230 > key (button 8, back to arrival and departure); echo 0 > key releases it.\n"));
    return 0;
}
