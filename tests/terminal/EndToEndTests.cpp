// The terminal as it runs: the real fingerprint library over the reader simulator, a synthetic
// finger enrolled through the same library, and punches made through the clock-in window's own
// timer on a real database file.
#include "AttendanceRecorder.h"
#include "EndToEndFixture.h"

namespace brevola::test {
namespace {

TEST_F(TerminalEndToEnd, EnrolledFingerPunchesInAndAnotherFingerIsRefused) {
    const synthfp::Finger own = MakeFinger(5101, synthfp::Pattern::RightLoop);
    const synthfp::Finger other = MakeFinger(5202, synthfp::Pattern::Whorl);
    PrepareEmployee(Enroll(Impression(own, 1, 0, 0)));

    window = TerminalMain(MonthFirst);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->ReaderMode()) << "the simulated reader did not open";
    EXPECT_TRUE(prompt.messages.empty()); // the simulator reports version 2.5.2.0
    TypeId(QStringLiteral("1"));
    ASSERT_TRUE(window->Timer1()->isActive());

    // Another finger under the same ID: refused with the failure tones, nothing written.
    Lay(Impression(other, 2, 5, 3));
    ASSERT_TRUE(RunUntil([&] { return !tone.beeps.empty(); }));
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Finger print does not match - Verification Fail"));
    EXPECT_EQ(Label("LblEmpName"), QStringLiteral("Employee Name not detected"));
    EXPECT_EQ(tone.beeps, (std::vector<std::pair<int, int>>{{500, 100}, {400, 100}, {700, 150}}));
    EXPECT_EQ(LogRows(), 0);
    sim.RemoveFrame();
    tone.Clear();
    EmptyTick();

    // The enrolled finger, laid again in another position: the arrival is recorded.
    clock.Set(QDateTime(clock.Today(), QTime(7, 58)));
    Lay(Impression(own, 3, 6, -4));
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 0; }));
    sim.RemoveFrame();
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Attendance For Coming Time at 07:58"));
    EXPECT_EQ(Label("LblEmpName"), QStringLiteral("Demo, Ada"));
    EXPECT_EQ(tone.beeps, (std::vector<std::pair<int, int>>{{500, 100}}));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txtVerificationCode"))->text(), QString());
    EXPECT_TRUE(window->Timer1()->isActive());
    Recordset day = MainConnection().Query(QStringLiteral("SELECT TimeCome, TimeHome FROM PersonalCalendar"));
    ASSERT_TRUE(day.Next());
    EXPECT_EQ(day.Text(QStringLiteral("TimeCome")), QStringLiteral("07:58"));
    EXPECT_EQ(day.Text(QStringLiteral("TimeHome")), QString());
    Recordset log = MainConnection().Query(
        QStringLiteral("SELECT EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence FROM PersonalLog"));
    ASSERT_TRUE(log.Next());
    EXPECT_EQ(log.Text(QStringLiteral("EmployeeCode")), QStringLiteral("E1"));
    EXPECT_EQ(log.Date(QStringLiteral("DateLog")), clock.Today());
    EXPECT_EQ(log.Text(QStringLiteral("TimeLog")), QStringLiteral("07:58"));
    EXPECT_EQ(log.Int(QStringLiteral("FunctionKey")), 0);
    EXPECT_EQ(log.Text(QStringLiteral("FlagAbsence")), QStringLiteral("Device"));
    EXPECT_FALSE(log.Next());

    // Out in the evening: the departure of the same day.
    EmptyTick();
    clock.Set(QDateTime(clock.Today(), QTime(17, 5)));
    TypeId(QStringLiteral("1"));
    Lay(Impression(own, 4, -4, 2));
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 1; }));
    sim.RemoveFrame();
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Attendance For Going Home at 17:05"));
    EXPECT_EQ(MainConnection().Scalar(QStringLiteral("SELECT TimeHome FROM PersonalCalendar")).toString(),
              QStringLiteral("17:05"));
}

// The real library's check of a stored template: one damaged inside (a minutia byte changed under
// its checksum) is left out and the employee's other stored template records the punch; when it is
// the only one, the employee reads that the stored fingerprint can not be read, at every try,
// instead of hearing of a wrong finger.
TEST_F(TerminalEndToEnd, DamagedStoredTemplateIsLeftOutOrToldAsUnreadable) {
    const synthfp::Finger own = MakeFinger(5606, synthfp::Pattern::RightLoop);
    const QString good = Enroll(Impression(own, 1, 0, 0));
    QByteArray bytes = *MinutiaeTextToBytes(good);
    bytes[40] = static_cast<char>(bytes[40] ^ 0x11);
    const QString damaged = BytesToMinutiaeText(bytes);
    PrepareEmployee(damaged);
    window = TerminalMain(MonthFirst);
    ASSERT_TRUE(window && window->ReaderMode());

    const QString unreadable = AttendanceRecorder::NotRecordedText(
        QStringLiteral("the stored fingerprint of employee E1 can not be read"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        TypeId(QStringLiteral("1"));
        tone.Clear();
        Lay(Impression(own, 2 + attempt, 5, -3));
        ASSERT_TRUE(RunUntil([&] { return !tone.beeps.empty(); }));
        sim.RemoveFrame();
        EXPECT_EQ(Label("LblMessage"), unreadable);
        EXPECT_EQ(tone.beeps, (std::vector<std::pair<int, int>>{{500, 100}, {400, 100}, {700, 150}}));
        EXPECT_EQ(LogRows(), 0);
        EmptyTick();
    }

    // The same damaged template beside the good one: the good one identifies the employee.
    Prepare(QStringLiteral("UPDATE Employee SET minutiaeF1T2 = ?"), {good});
    clock.Set(QDateTime(clock.Today(), QTime(7, 59)));
    TypeId(QStringLiteral("1"));
    Lay(Impression(own, 4, -4, 2));
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 0; }));
    sim.RemoveFrame();
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Attendance For Coming Time at 07:59"));
    EXPECT_EQ(Label("LblEmpName"), QStringLiteral("Demo, Ada"));
}

TEST_F(TerminalEndToEnd, WithoutAReaderTheEmployeePunchesByCodeAndPassword) {
    PrepareEmployee(QString());
    unsetenv("ZEFPUSBI_SIM_DIR"); // the simulator finds no reader
    window = TerminalMain(MonthFirst);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->ReaderMode());
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Can not open qel Fingerprint Device"));
    EXPECT_TRUE(prompt.messages.empty());
    window->findChild<QLineEdit*>(QStringLiteral("TxtEmployeeCode"))->setText(QStringLiteral(" e1 "));
    window->findChild<QLineEdit*>(QStringLiteral("TxtPassword"))->setText(QStringLiteral("PW"));
    window->findChild<QPushButton*>(QStringLiteral("BtnLogin"))->click();
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Attendance For Coming Time at 08:00"));
    EXPECT_EQ(Label("LblEmpName"), QStringLiteral("Demo, Ada"));
    EXPECT_EQ(MainConnection().Scalar(QStringLiteral("SELECT FlagAbsence FROM PersonalLog")).toString(),
              QStringLiteral("NoDevice"));
    // The message stays until the clock's next tick.
    ASSERT_TRUE(RunUntil([&] { return Label("LblMessage").isEmpty(); }, 3000));
}

TEST_F(TerminalEndToEnd, ReaderButtonChoosesTheLunchKeyForTheNextPunch) {
    const synthfp::Finger own = MakeFinger(5303, synthfp::Pattern::LeftLoop);
    PrepareEmployee(Enroll(Impression(own, 1, 0, 0)));
    window = TerminalMain(MonthFirst);
    ASSERT_TRUE(window && window->ReaderMode());

    sim.PutKey("130"); // the level of button 1
    ASSERT_TRUE(RunUntil([&] { return window->CurrentFunctionKey() == 1; }));
    EXPECT_EQ(Label("lblInfoFunctionKey"), QStringLiteral("Attendance For Lunch Out"));
    sim.PutKey("0");

    clock.Set(QDateTime(clock.Today(), QTime(12, 3)));
    TypeId(QStringLiteral("1"));
    Lay(Impression(own, 4, -5, 3));
    ASSERT_TRUE(RunUntil([&] { return LogRows() > 0; }));
    sim.RemoveFrame();
    EXPECT_EQ(Label("LblMessage"), QStringLiteral("Have A Nice Lunch at 12:03"));
    EXPECT_EQ(MainConnection().Scalar(QStringLiteral("SELECT BreakOut FROM BreakTime")).toString(),
              QStringLiteral("12:03"));
    EXPECT_EQ(MainConnection().Scalar(QStringLiteral("SELECT FunctionKey FROM PersonalLog")).toInt(), 1);
}

TEST_F(TerminalEndToEnd, AdministratorClosesTheTerminalByFinger) {
    const synthfp::Finger own = MakeFinger(5404, synthfp::Pattern::Whorl);
    const synthfp::Finger other = MakeFinger(5505, synthfp::Pattern::RightLoop);
    Prepare(QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied, MinutiaeFP1) "
                           "VALUES ('Boss', ?, 1, ?)"),
            {Password::EncryptPassword(QStringLiteral("pw")), Enroll(Impression(own, 1, 0, 0))});
    clock.Set(QDateTime(QDate(2004, 12, 5), QTime(18, 30)));
    window = TerminalMain(MonthFirst);
    ASSERT_TRUE(window && window->ReaderMode());

    FormLoginAbsence login(window.get(), window.get());
    login.findChild<QComboBox*>(QStringLiteral("ComboMethod"))->setCurrentIndex(1);
    EXPECT_TRUE(prompt.messages.empty()); // the reader opened with the right version
    login.findChild<QLineEdit*>(QStringLiteral("TextUser"))->setText(QStringLiteral("boss"));
    login.BtnScanClick();
    Lay(Impression(other, 2, 4, 2));
    login.MyTimerTick();
    login.MyTimerTick();
    EXPECT_EQ(login.ScanTickCount(), 2);
    Lay(Impression(own, 3, -5, -3)); // swapped for the right finger without the reader seen empty
    EXPECT_THROW(login.MyTimerTick(), ProgramExited);
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_FALSE(MainConnection().IsOpen());

    Connection check(QStringLiteral("check"));
    check.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    Recordset log = check.Query(QStringLiteral("SELECT UserName, DateLog FROM AttendanceLog"));
    ASSERT_TRUE(log.Next());
    EXPECT_EQ(log.Text(QStringLiteral("UserName")), QStringLiteral("boss"));
    EXPECT_EQ(log.Text(QStringLiteral("DateLog")), QStringLiteral("2004-12-05"));
    EXPECT_FALSE(log.Next());
}

} // namespace
} // namespace brevola::test
