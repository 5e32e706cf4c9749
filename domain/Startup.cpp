#include "Startup.h"

#include "AdminState.h"
#include "Clock.h"
#include "Database.h"
#include "DateSetting.h"
#include "FingerprintLibrary.h"
#include "Helpers.h"
#include "Program.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "ReportSource.h"

namespace brevola {
namespace {

void ShowStartupError(const DatabaseError& error) {
    ShowMessage(QStringLiteral("Error number: %1\n%2").arg(error.Number()).arg(error.Text()));
}

} // namespace

void LoadProgramData(StartupWindows& windows) {
    CreateAdminObjects();
    Admin& admin = AdminObject();
    admin.LoadStatusWork();
    admin.LoadShift();
    admin.LoadDepartment();
    admin.LoadEmployee();
    admin.LoadAdministrator();
    admin.LoadCalendarHoliday();

    const int year = CurrentClock().Today().year();
    if (admin.CalendarHolidays().Count() == 0 ||
        !admin.CalendarHolidays().Item(QStringLiteral("01-01-%1").arg(year, 4, 10, QLatin1Char('0')))) {
        admin.CreateYearCalendar(0);
    } else {
        admin.CompletePersonalCalendars(0);
    }
    admin.LoadYearHoliday();
    windows.SetCalendarMenusEnabled(ActiveEmployeeExists() >= 1);
    SetNonWorkingDayList(admin.GetNonWorkingDay());
}

bool Main(StartupWindows& windows, const QLocale& locale) {
    if (!CheckDateSetting(locale)) {
        return false;
    }
    RegisterReportSource();
    SetModeColors();
    try {
        OpenMainConnection();
    } catch (const DatabaseError& error) {
        ShowStartupError(error);
        return false;
    }
    windows.ShowMainWindow();
    windows.RunLogin();
    try {
        LoadProgramData(windows);
    } catch (const DatabaseError& error) {
        ShowStartupError(error);
        return false;
    }
    return true;
}

void CloseApplication() {
    try {
        ReaderSession::Close();
    } catch (...) {
    }
    try {
        MainConnection().Close();
    } catch (...) {
    }
    if (!AdminObjectExists()) {
        ExitProgram(0);
    }
    try {
        Admin& admin = AdminObject();
        for (const auto& status : admin.StatusWorks()) {
            status->DeletePictureFiles();
        }
        for (const auto& employee : admin.Employees()) {
            employee->DeletePhotoFile();
        }
    } catch (...) {
    }
    ReleaseAdminObject();
    ExitProgram(0);
}

} // namespace brevola
