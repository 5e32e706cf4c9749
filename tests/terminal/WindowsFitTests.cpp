// Every window of the attendance terminal, in each of its states, fits a 1366 x 768 screen and
// shows all of its texts.
#include "FormAbsence.h"
#include "FormLoginAbsence.h"
#include "TerminalFixture.h"
#include "WindowFit.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QScreen>
#include <functional>
#include <memory>

namespace brevola::test {
namespace {

// Adds an Admin row with the shared password hash, so closing needs the exit login that the fit
// cases open.
class TerminalWindowsFit : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        AddDay(QDate(2004, 3, 15));
        db().Execute(QStringLiteral(
                         "INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES ('Boss', ?, 1)"),
                     {TestPasswordHash()});
    }
    FakeFingerprint& Reader() { return fingerprint; }
};

TEST_F(TerminalWindowsFit, TheScreenIsTheSmallOne) {
    // Checks that the fit test runs on the screen size its cases are meant for.
    EXPECT_EQ(QApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768));
}

TEST_F(TerminalWindowsFit, EveryWindowInEveryStateFitsAndShowsItsTexts) {
    struct Case {
        const char* name;
        bool reader;
        // loginMethod is the index chosen in the login's ComboMethod.
        int loginMethod; // -1: the clock-in window itself; else the exit login with this method
    };
    const Case cases[] = {
        {"clock-in window with a reader", true, -1},
        {"clock-in window without a reader", false, -1},
        {"exit login, password only", true, 0},
        {"exit login, finger print only", true, 1},
        {"exit login, both", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader().initResult = c.reader ? 1 : -1;
        // The window is made anew on each pass; login is declared after it, so it is destroyed
        // first.
        FormAbsence window;
        window.LoadWindow();
        window.show();
        QWidget* checked = &window;
        std::unique_ptr<FormLoginAbsence> login;
        if (c.loginMethod >= 0) {
            // Both constructor arguments are the clock-in window, as in the cancelled-closing
            // test.
            login = std::make_unique<FormLoginAbsence>(&window, &window);
            login->findChild<QComboBox*>(QStringLiteral("ComboMethod"))->setCurrentIndex(c.loginMethod);
            login->show();
            checked = login.get();
            // The login leaves the terminal's ID box in sight.
            const auto* idBox = window.findChild<QGroupBox*>(QStringLiteral("fraVerification"));
            // The box's rectangle in screen coordinates, to compare with the login's frame.
            const QRect idBoxOnScreen(idBox->mapToGlobal(QPoint()), idBox->size());
            EXPECT_FALSE(login->frameGeometry().intersects(idBoxOnScreen))
                << "login at " << login->frameGeometry().y() << "-" << login->frameGeometry().bottom()
                << ", ID box at " << idBoxOnScreen.y() << "-" << idBoxOnScreen.bottom();
        }
        // Lets the shown windows lay out before WindowFaults inspects them.
        QApplication::processEvents();
        const QStringList faults = WindowFaults(checked);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        if (login) {
            login->hide();
        }
    }
}

} // namespace
} // namespace brevola::test
