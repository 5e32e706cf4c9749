// An employee's finger registered through the registration window with the real fingerprint
// library over the reader simulator (synthetic prints), then the same finger punching at the
// terminal's recorder by fingerprint ID.
#include "AdminAttendance.h"
#include "AttendanceRecorder.h"
#include "FormFingerPrint.h"
#include "Helpers.h"
#include "MasterDataTest.h"
#include "Password.h"
#include "SimFolder.h"
#include "SynthPrints.h"

#include <QCheckBox>
#include <QLabel>
#include <memory>

namespace brevola {
namespace {

using test::Impression;
using test::MakeFinger;

// Fixture joining the registration window and the terminal's recorder: the real fingerprint
// library reads frames from the simulator folder, and the company has shift S1, department D1, the
// current year's holidays and employees E1 and E2 with fingerprint IDs 42 and 43.
class RegistrationEndToEnd : public test::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        // The fixture owns the library and hands only its pointer to SetFingerprintLibrary, so
        // TearDown clears that pointer while the library still exists.
        library = MakeRidgelopLibrary(QStringLiteral(RIDGELOP_LIBRARY));
        SetFingerprintLibrary(library.get());
        // The same non-working-day list as the report company, with Saturday and Sunday off.
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
        AddShift(QStringLiteral("S1"));
        AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
        // Builds the year of the test clock's today, the day the terminal punch at the end of the
        // test falls on.
        admin().AddYearHoliday(clock.Today().year());
        // Explicit IDs rather than the next free one, because the terminal punches below name E1
        // by "42".
        AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0, 42);
        AddEmployee(QStringLiteral("E2"), QStringLiteral("D1"), 0, 43);
        // Drops whatever the setup prompted, so the checks that prompt.messages is empty see only
        // the test's own messages.
        prompt.Clear();
    }
    void TearDown() override {
        // The window is destroyed first, then any reader session still open is closed, and the
        // library pointer is cleared before the base teardown resets the program objects.
        window.reset();
        ReaderSession::Close();
        SetFingerprintLibrary(nullptr);
        MasterDataTest::TearDown();
    }

    // Lay writes the image's pixels as the simulator's current frame; Lift removes the frame,
    // which the window sees as the finger taken off.
    void Lay(const synthfp::Image& image) { sim.PutImage(image.pixels); }
    void Lift() { sim.RemoveFrame(); }
    QString Scan() { return window->findChild<QLabel*>(QStringLiteral("lblScan"))->text(); }
    // One tick with the image on the reader (or none).
    void Tick(const synthfp::Image* image) {
        if (image) {
            Lay(*image);
        } else {
            Lift();
        }
        // Each call stands for one firing of the window's scan timer, so the test drives the scan
        // one step at a time.
        window->ScanTick();
    }
    // The three steps of a finger: probe and second capture, then lifted and laid again twice.
    void RegisterFinger(const synthfp::Finger& finger, std::uint64_t seed) {
        // Four impressions of one finger, each with its own seed and offsets, so no two scans are
        // identical.
        const synthfp::Image scans[] = {Impression(finger, seed, 0, 0), Impression(finger, seed + 1, 2, 1),
                                        Impression(finger, seed + 2, -2, -1),
                                        Impression(finger, seed + 3, 3, 2)};
        // Starts the first step: its first tick only asks for the finger, and its second reports
        // success.
        window->StartStopScan();
        Tick(&scans[0]);
        // An ASSERT here returns from this helper only; the test then goes on and its later checks
        // fail.
        ASSERT_EQ(Scan(), QStringLiteral("Scan your finger")) << prompt.Texts().join('|').toStdString();
        Tick(&scans[1]);
        ASSERT_EQ(Scan(), QStringLiteral("Scan success"));
        // Steps two and three restart the scan and must first see an empty reader before a new
        // impression counts; afterwards ScanIndex reads 3.
        for (int k = 2; k < 4; ++k) {
            window->StartStopScan();
            Tick(nullptr);
            ASSERT_EQ(Scan(), QStringLiteral("Scan your finger"));
            Tick(&scans[k]);
            ASSERT_EQ(Scan(), QStringLiteral("Scan success")) << k;
        }
    }

    // The template the reader gives of an image, taken as the terminal takes it.
    QByteArray Capture(const synthfp::Image& image) {
        Lay(image);
        // Opens device 0 of the same library the window used, as the terminal does, and expects a
        // positive handle.
        const std::int32_t handle = Fingerprint().QFPInitDevice(0);
        EXPECT_GT(handle, 0);
        // The call needs an image buffer besides the template buffer; only the template is
        // returned.
        std::vector<std::uint8_t> frame(FingerImageBufferBytes);
        QByteArray live(FingerTemplateBufferBytes, '\0');
        EXPECT_EQ(
            Fingerprint().QFPGetFinger(handle, frame.data(), reinterpret_cast<std::uint8_t*>(live.data()), 1),
            1);
        Fingerprint().QFPCloseDevice(handle);
        Lift();
        return live;
    }

    simtest::SimFolder sim;
    std::unique_ptr<FingerprintLibrary> library;
    // Declared after library, so the window is destroyed before the library, although TearDown
    // resets it earlier.
    std::unique_ptr<FormFingerPrint> window;
};

TEST_F(RegistrationEndToEnd, RegisteredFingerPunchesAtTheTerminalAndCannotBeRegisteredTwice) {
    const synthfp::Finger own = MakeFinger(6101, synthfp::Pattern::RightLoop);
    const synthfp::Finger other = MakeFinger(6202, synthfp::Pattern::Whorl);

    window = std::make_unique<FormFingerPrint>();
    // IndexEmployee 1 picks E1, the employee whose password is checked after the save.
    window->IndexEmployee = 1;
    window->DoFill();
    // CheckReader opens the simulated reader; the empty prompt list shows it raised no message.
    window->CheckReader();
    ASSERT_TRUE(prompt.messages.empty()) << "the simulated reader opened with version 2.5.2.0";
    RegisterFinger(own, 11);
    ASSERT_EQ(window->ScanIndex(), 3);
    EXPECT_TRUE(window->PictureShown(2)) << "the accepted scan is drawn";
    window->findChild<QLineEdit*>(QStringLiteral("TxtPassword"))->setText(QStringLiteral("pw"));
    window->findChild<QLineEdit*>(QStringLiteral("TxtPassword2"))->setText(QStringLiteral("pw"));
    // Save stores a hashed password, so the check below verifies "pw" against the stored value
    // instead of comparing texts.
    window->Save();
    ASSERT_TRUE(prompt.messages.empty()) << prompt.Texts().join('|').toStdString();
    EXPECT_FALSE(window->PictureShown(2)) << "a save empties the pictures";
    EXPECT_TRUE(Password::VerifyPassword(
        QStringLiteral("pw"),
        db().Scalar(QStringLiteral("SELECT EmployeePassword FROM Employee WHERE EmployeeCode = 'E1'"))
            .toString()));

    // The same finger offered for the other employee is refused by the stored-finger check.
    window->IndexEmployee = 2;
    // With E2 selected, a new impression of E1's finger is refused at its first tick, before any
    // second capture.
    window->DoFill();
    window->StartStopScan();
    const synthfp::Image again = Impression(own, 31, 1, 1);
    Tick(&again);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Please register other finger"));
    prompt.Clear();
    // Destroying the window closes its reader, so Capture below opens the device by itself.
    window.reset(); // closes the reader

    // Loaded after the save, so the terminal's employee list holds E1's stored finger.
    Admin_Attendance terminalEmployees;
    terminalEmployees.LoadEmployee_Attendance();
    AttendanceRecorder recorder(&terminalEmployees, QStringLiteral("Acme"));
    // 07:55 today, five minutes before shift S1 begins, which the recorder reports as a coming
    // time.
    clock.Set(QDateTime(clock.Today(), QTime(7, 55)));

    // Another finger under the employee's ID is refused; the registered one, laid anew, punches in.
    const PunchResult refused =
        recorder.RecordFingerAttendance(Capture(Impression(other, 41, 0, 0)), QStringLiteral("42"), 0);
    // A different finger under ID 42 is compared with E1's stored finger and rejected.
    EXPECT_FALSE(refused.Recorded);
    EXPECT_EQ(refused.Message, QStringLiteral("Finger print does not match - Verification Fail"));
    const PunchResult punched =
        recorder.RecordFingerAttendance(Capture(Impression(own, 51, -3, 2)), QStringLiteral("42"), 0);
    // A fresh impression with its own seed and offsets, none of the four registered scans, is
    // accepted.
    EXPECT_TRUE(punched.Recorded) << punched.Message.toStdString();
    EXPECT_EQ(punched.Message, QStringLiteral("Attendance For Coming Time at 07:55"));
    // Exactly one log row, E1 at 07:55: the refused attempt wrote nothing.
    Recordset log = db().Query(QStringLiteral("SELECT EmployeeCode, TimeLog FROM PersonalLog"));
    ASSERT_TRUE(log.Next());
    EXPECT_EQ(log.Text(QStringLiteral("EmployeeCode")), QStringLiteral("E1"));
    EXPECT_EQ(log.Text(QStringLiteral("TimeLog")), QStringLiteral("07:55"));
    EXPECT_FALSE(log.Next());
}

} // namespace
} // namespace brevola
