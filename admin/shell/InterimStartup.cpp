// Start and end of the program while the domain's own start-up is not part of the build: the
// same order without the domain lists (they are loaded by the domain's start-up).
#include "AdminState.h"
#include "Database.h"
#include "DateSetting.h"
#include "FingerprintLibrary.h"
#include "Helpers.h"
#include "Program.h"
#include "Prompt.h"
#include "ReportSource.h"
#include "Startup.h"

namespace brevola {

bool Main(StartupWindows& windows) {
    if (!CheckDateSetting()) {
        return false;
    }
    RegisterReportSource();
    SetModeColors();
    try {
        OpenMainConnection();
        windows.ShowMainWindow();
        windows.RunLogin();
        windows.SetCalendarMenusEnabled(
            MainConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE EmployeeStatus = 0")).toLongLong() > 0);
        SetNonWorkingDayList(
            MainConnection().Scalar(QStringLiteral("SELECT NonWorkingDay FROM GeneralInfo LIMIT 1")).toString().trimmed());
    } catch (const DatabaseError& error) {
        ShowMessage(QStringLiteral("Error number: %1\r\n%2").arg(error.Number()).arg(error.Text()),
                    PromptIcon::Critical);
        ExitProgram(1);
    }
    return true;
}

void CloseApplication() {
    ReaderSession::Close();
    MainConnection().Close();
    ExitProgram(0);
}

} // namespace brevola
