#pragma once
// The terminal as it runs: the real fingerprint library over the reader simulator, synthetic
// fingers enrolled through the same library, and the clock-in window's own timers driven by the
// test clock on a real database file.
#include "Database.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "FakeTone.h"
#include "FingerprintLibrary.h"
#include "FormAbsence.h"
#include "FormLoginAbsence.h"
#include "Helpers.h"
#include "Password.h"
#include "ReportSource.h"
#include "SimFolder.h"
#include "SynthPrints.h"
#include "ZelkoAbsenceModule.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace brevola::test {

inline const QLocale MonthFirst(QLocale::English, QLocale::UnitedStates);

class TerminalEndToEnd : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        library = MakeRidgelopLibrary(QStringLiteral(RIDGELOP_LIBRARY));
        SetFingerprintLibrary(library.get());
        SetTone(&tone);
        ASSERT_TRUE(WriteReportSource(FolderFile(QStringLiteral("ZelkoTA.mdb"))).isEmpty());
    }
    void TearDown() override {
        window.reset();
        ReaderSession::Close();
        MainConnection().Close();
        SetTone(nullptr);
        SetFingerprintLibrary(nullptr);
        ProgramFolderTest::TearDown();
    }

    void Lay(const synthfp::Image& image) { sim.PutImage(image.pixels); }
    // One tick of the clock-in window with the reader empty, as between two fingers.
    void EmptyTick() {
        clock.Advance(1000);
        QApplication::processEvents();
    }

    // The template the library makes of an image on the reader, as the enrollment stores it.
    QString Enroll(const synthfp::Image& image) {
        Lay(image);
        const std::int32_t handle = Fingerprint().QFPInitDevice(0);
        EXPECT_GT(handle, 0);
        std::vector<std::uint8_t> frame(FingerImageBufferBytes);
        QByteArray templ(FingerTemplateBufferBytes, '\0');
        EXPECT_EQ(Fingerprint().QFPGetFinger(handle, frame.data(),
                                             reinterpret_cast<std::uint8_t*>(templ.data()), 1),
                  1);
        Fingerprint().QFPCloseDevice(handle);
        sim.RemoveFrame();
        return BytesToMinutiaeText(templ);
    }

    // Rows written before the terminal starts, as the administration program would write them.
    void Prepare(const QString& sql, const Params& params = {}) {
        Connection setup(QStringLiteral("setup"));
        setup.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
        setup.Execute(sql, params);
    }
    // Employee E1, "Demo, Ada", fingerprint ID 1, on the shift S1 (08:00 to 17:00) today.
    void PrepareEmployee(const QString& minutiaeText) {
        Prepare(QStringLiteral(
            "INSERT INTO Shift (ShiftCode, ShiftName, ShiftBeginHour, ShiftBeginMinute, ShiftEndHour, "
            "ShiftEndMinute) VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        Prepare(QStringLiteral("INSERT INTO CalendarHoliday (CalendarHolidayDate, CalendarHolidayStatus, "
                               "CalendarHolidayStatusDescription) VALUES (?, ?, '')"),
                {DateValue(clock.Today()), WeekdayNumber(clock.Today())});
        PrepareWorkingToday(QStringLiteral("E1"), 1, QStringLiteral("Ada"), QStringLiteral("Demo"), minutiaeText);
    }
    // One more employee with a password and a first finger, working today on the shift S1.
    void PrepareWorkingToday(const QString& code, int fingerprintId, const QString& firstName,
                             const QString& lastName, const QString& minutiaeText) {
        const EmployeeRow employee = EmployeeRow(code)
                                         .Id(fingerprintId)
                                         .Shift(QStringLiteral("S1"))
                                         .FirstName(firstName)
                                         .LastName(lastName)
                                         .Status(0)
                                         .Password(Password::EncryptPassword(QStringLiteral("pw")))
                                         .Set(QStringLiteral("EmployeeSecondFinger"), 0)
                                         .Set(QStringLiteral("minutiaeF1T1"), minutiaeText);
        Prepare(employee.Sql(), employee.Values());
        Prepare(QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, "
                               "PersonalCalendarStatus) VALUES (?, 'S1', ?, 0)"),
                {code, DateValue(clock.Today())});
    }

    QString Label(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    void TypeId(const QString& id) {
        QLineEdit* box = window->findChild<QLineEdit*>(QStringLiteral("txtVerificationCode"));
        box->setText(id);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(box, &enter);
    }
    // Runs the window's own timers on the test clock until the condition holds or the time is up.
    bool RunUntil(const std::function<bool()>& condition, int milliseconds = 8000) {
        constexpr int Step = 100;
        for (int waited = 0; !condition(); waited += Step) {
            if (waited >= milliseconds) {
                return false;
            }
            clock.Advance(Step);
            QApplication::processEvents();
        }
        return true;
    }
    qint64 LogRows() {
        return MainConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog")).toLongLong();
    }

    simtest::SimFolder sim;
    std::unique_ptr<FingerprintLibrary> library;
    FakeTone tone;
    std::unique_ptr<FormAbsence> window;
};

} // namespace brevola::test
