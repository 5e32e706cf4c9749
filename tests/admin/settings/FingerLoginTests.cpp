// An administrator enrolls fingers in the accounts window and logs in with them, through the
// real fingerprint library and the reader simulator fed with synthetic prints.
#include "AdminState.h"
#include "DatabaseTest.h"
#include "FingerprintLibrary.h"
#include "FormAdmin.h"
#include "FormLogin.h"
#include "ProgramState.h"
#include "SynthFp.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace brevola::test {
namespace {

// Loads the real fingerprint library from the build directory, with the reader simulator pointed
// at a temporary directory, and adds one administrator, Alice with password "pw", who is also the
// login user.
class FingerLoginTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ASSERT_TRUE(reader.isValid());
        // Set before the library is made, so the simulator looks in the directory where PutFinger
        // writes current.pgm.
        qputenv("ZEFPUSBI_SIM_DIR", reader.path().toUtf8());
        library = MakeRidgelopLibrary(QStringLiteral(BREVOLA_TEST_BIN_DIR "/libridgelop.so"));
        SetFingerprintLibrary(library.get());
        SetModeColors();
        ResetFormOpenFlags();
        CreateAdminObjects();
        AdminObject().AddAdministrator(QStringLiteral("Alice"), QStringLiteral("pw"), 0);
        SetLoginUserName(QStringLiteral("Alice"));
    }
    void TearDown() override {
        // The reader session is closed while the library is still installed, and only then is the
        // library detached.
        ReaderSession::Close();
        SetFingerprintLibrary(nullptr);
        qunsetenv("ZEFPUSBI_SIM_DIR");
        ResetProgramObjects();
        SetLoginUserName(QString());
        DatabaseTest::TearDown();
    }

    // Puts an impression of a synthetic finger on the simulated sensor.
    void PutFinger(std::uint64_t seed, double shiftX = 0) {
        synthfp::FingerSpec finger;
        finger.seed = seed;
        // Odd seeds give a right loop and even seeds a whorl: 11 and 13 are loops, 12 and 40
        // whorls.
        finger.pattern = seed % 2 ? synthfp::Pattern::RightLoop : synthfp::Pattern::Whorl;
        synthfp::ImpressionSpec impression;
        impression.seed = seed;
        // Login tests pass a shift of 6, so the print read at login is not the exact image that
        // was enrolled.
        impression.shiftX = shiftX;
        ASSERT_TRUE(synthfp::WritePgm(QDir(reader.path()).filePath("current.pgm").toStdString(),
                                      synthfp::RenderImpression(synthfp::MakeFinger(finger), impression)));
    }
    static void Click(QWidget& window, const char* name) { window.findChild<QPushButton*>(name)->click(); }
    static QString LabelText(QWidget& window) { return window.findChild<QLabel*>("lblScan")->text(); }

    QTemporaryDir reader;
    std::unique_ptr<FingerprintLibrary> library;
};

TEST_F(FingerLoginTest, ThreeEnrolledFingersLogInAndAnotherFingerDoesNot) {
    {
        FormAdmin window;
        // Position 1 is Alice, the login user, which is the only account that shows the
        // fingerprint button.
        window.IndexAdministrator = 1;
        window.SetMode(false);
        Click(window, "cmdOpenFingerPrint");
        ASSERT_GT(ReaderSession::DeviceHandle(), 0) << "the simulated reader opens with its right version";
        for (std::uint64_t seed : {11u, 12u, 13u}) {
            SCOPED_TRACE(seed);
            PutFinger(seed);
            Click(window, "btnScan");
            // Twenty-four ticks is the most a single scan takes, twelve failed pairs of two
            // captures each.
            for (int tick = 0; tick < 24 && window.Scanning(); ++tick) {
                window.ScanTick();
            }
            EXPECT_EQ(LabelText(window), "Scan success");
        }
        EXPECT_EQ(window.ScanCount(), 3);
        // Typed in capitals, yet the save must raise no prompt, so the old-password check ignores
        // case.
        window.findChild<QLineEdit*>("TxtOldPassword")->setText("PW");
        Click(window, "btnSave");
        EXPECT_TRUE(prompt.messages.empty()) << prompt.Last().text.toStdString();
        window.close();
    }
    // Leaving the scope destroyed the window, and with it the reader session.
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Admin WHERE MinutiaeFP1 <> '' AND MinutiaeFP2 <> '' AND "
                          "MinutiaeFP3 <> ''")
                  .toInt(),
              1);

    struct Case {
        std::uint64_t seed;
        bool logsIn;
    };
    // The first finger's two captures and the second finger's first are stored; the third
    // finger's captures are not, and 40 was never enrolled.
    const Case cases[] = {{11, true}, {12, true}, {13, false}, {40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        SetLoginUserName(QString());
        prompt.Clear();
        FormLogin login;
        login.show();
        // Index 1 selects fingerprint login; choosing it opens the reader, which the next line
        // checks.
        login.findChild<QComboBox*>("ComboMethod")->setCurrentIndex(1);
        ASSERT_GT(ReaderSession::DeviceHandle(), 0);
        // Typed in lower case; the login name afterwards is "alice", as typed.
        login.findChild<QLineEdit*>("TextUser")->setText("alice");
        PutFinger(c.seed, 6);
        Click(login, "btnScan");
        // An accepted login hides the dialog, which ends the loop early.
        for (int tick = 0; tick < 12 && login.isVisible(); ++tick) {
            login.ScanTick();
        }
        if (c.logsIn) {
            EXPECT_EQ(login.result(), QDialog::Accepted);
            EXPECT_EQ(LoginUserName(), "alice");
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            EXPECT_NE(login.result(), QDialog::Accepted);
            ASSERT_FALSE(prompt.messages.empty());
            EXPECT_EQ(prompt.Last().text, "Verification Failed");
        }
    }
}

} // namespace
} // namespace brevola::test
