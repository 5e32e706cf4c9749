/*
 * Holds the terminal's program-wide state, the company title and the employee root object, along
 * with the steps that start and end the program. TerminalMain checks the date setting, opens the
 * database, reads the company settings and loads the employees. Only then does it build, show and
 * version-check the clock-in window. CloseTerminal and CheckReaderVersion are the two places here
 * that end the program. The file also writes the exit log row and supplies the waits and beeps.
 */
#include "ZelkoAbsenceModule.h"

#include "AdminAttendance.h"
#include "Clock.h"
#include "Database.h"
#include "DateSetting.h"
#include "FingerprintLibrary.h"
#include "FormAbsence.h"
#include "Helpers.h"
#include "Program.h"
#include "Prompt.h"
#include "ReportSource.h"
#include "tone/Tone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace brevola {
namespace {

QString companyTitle;

} // namespace

QString CompanyTitle() {
    return companyTitle;
}
void SetCompanyTitle(const QString& title) {
    companyTitle = title;
}

Admin_Attendance& TerminalEmployees() {
    // The root object is built on first use and kept until the program ends.
    static Admin_Attendance root;
    return root;
}

QString ReadCompanyName() {
    Recordset rs = MainConnection().Query(QStringLiteral("SELECT CompanyName FROM GeneralInfo"));
    // Only the first row of GeneralInfo counts; an empty table gives the default name.
    return rs.Next() ? rs.Text(QStringLiteral("CompanyName")) : QStringLiteral("Zelko Time Attendance");
}

QString ReadNonWorkingDay() {
    Recordset rs = MainConnection().Query(QStringLiteral("SELECT NonWorkingDay FROM GeneralInfo"));
    // The same rule applies here: with no row, the built-in list is used.
    return rs.Next() ? rs.Text(QStringLiteral("NonWorkingDay")) : QStringLiteral(",1,7,");
}

std::unique_ptr<FormAbsence> TerminalMain(const QLocale& locale) {
    // A refused date setting returns before anything is opened.
    if (!CheckDateSetting(locale)) {
        return nullptr;
    }
    // A punch reported as recorded must survive a power cut.
    OpenMainConnection(true);
    SetNonWorkingDayList(ReadNonWorkingDay());
    SetCompanyTitle(ReadCompanyName());
    TerminalEmployees().LoadEmployee_Attendance();
    auto window = std::make_unique<FormAbsence>();
    window->LoadWindow();
    window->show();
    CheckReaderVersion(*window);
    return window;
}

void CheckReaderVersion(FormAbsence& window) {
    // Only a window in reader mode is checked. Its polling timer is stopped before the message, so
    // no tick reaches the reader that is about to be closed.
    if (window.ReaderMode() && CheckReaderDevice(ReaderSession::DeviceHandle()) != ReaderCheck::Ready) {
        window.Timer1()->stop();
        ShowMessage(QStringLiteral("Sorry, the device incorrect version"), PromptIcon::Exclamation,
                    MessageTitle);
        ReaderSession::Close();
        ExitProgram(1);
    }
}

void CloseTerminal() {
    ReaderSession::Close();
    MainConnection().Close();
    ExitProgram(0);
}

void AddAttendanceLog(const QString& userName) {
    // Date and time come from a single reading of the clock, so they can never straddle midnight.
    const QDateTime now = CurrentClock().Now();
    MainConnection().Execute(
        QStringLiteral("INSERT INTO AttendanceLog (UserName, DateLog, TimeLog) VALUES (?, ?, ?)"),
        {userName, DateValue(now.date()), ClosingTimeText(now.time())});
}

void WaitMilliseconds(int milliseconds) {
    // A monotonic timer: it never wraps, so the wait never runs long.
    // Events are handled at least once, also when the wait was used up before it began.
    QElapsedTimer timer;
    timer.start();
    do {
        // Each pass handles events for at most 5 ms before the elapsed time is checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (timer.elapsed() < milliseconds);
}

void BeepFailure() {
    // The three tones are separated by 50 ms waits, during which the window keeps handling events.
    Tones().Beep(500, 100);
    WaitMilliseconds(50);
    Tones().Beep(400, 100);
    WaitMilliseconds(50);
    Tones().Beep(700, 150);
}

void BeepSuccess() {
    Tones().Beep(500, 100);
}

} // namespace brevola
