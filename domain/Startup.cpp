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

#include "OwnFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <cstring>
#include <exception>
#include <map>

namespace brevola {
namespace {

// Nothing stays open after a failed start.
bool FailedStart(const DatabaseError& error) {
    ShowStartupError(error);
    ReaderSession::Close();
    MainConnection().Close();
    return false;
}

} // namespace

void ShowStartupError(const DatabaseError& error) {
    // A file held by another program is no fault to look up: the message says what to do.
    if (error.Number() == DbErrors::InUse) {
        ShowMessage(error.Text(), PromptIcon::Critical);
        return;
    }
    ShowMessage(DatabaseErrorText(error), PromptIcon::Critical);
}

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

void SettleKilledCopies() {
    // A file of such a name that cannot be removed keeps nothing from starting: the next copy
    // removes it, or says why it cannot.
    const QString exitCopy = ProgramFile(ExitCopyFileName);
    const QString compacted = ProgramFile(CompactBackupFileName);
    RemoveProgramLeftover(BackupPartPath(exitCopy));
    RemoveProgramLeftover(ProgramFile(CompactFileName));
    // What is beside each copy's name (its earlier copy's second name, its hidden names), from one
    // listing of the folder: a copy with nothing beside it is not looked at. For the years'
    // archives their parts too.
    struct Beside {
        bool second = false;
        QStringList hidden;
    };
    std::map<QString, Beside> copies;
    static const QRegularExpression archive(QStringLiteral("^ZelkoTA_History[0-9]{4}\\.mdb$"));
    const auto isCopy = [&](const QString& name) {
        return name == ExitCopyFileName || name == CompactBackupFileName || archive.match(name).hasMatch();
    };
    const QDir folder(ProgramFolder());
    const auto mayBeBeside = [](const char* name) {
        const std::size_t length = std::strlen(name);
        const auto endsWith = [&](const char* end) {
            return length > std::strlen(end) && std::strcmp(name + length - std::strlen(end), end) == 0;
        };
        return name[0] == '.' || endsWith(".old") || endsWith(".part");
    };
    for (const QString& name : FolderNames(folder.path(), mayBeBeside)) {
        if (const QString owner = FreshNameOwner(name); !owner.isEmpty()) {
            if (isCopy(owner)) {
                copies[owner].hidden << name;
            }
        } else if (name.endsWith(QLatin1String(".old")) && isCopy(name.chopped(4))) {
            copies[name.chopped(4)].second = true;
        } else if (name.endsWith(PartSuffix) && name.startsWith(QLatin1String("ZelkoTA_History")) &&
                   archive.match(name.chopped(PartSuffix.size())).hasMatch()) {
            RemoveProgramLeftover(folder.filePath(name));
        }
    }
    // Each copy's earlier copy and hidden names are settled once its part is gone (a part that a
    // running copy still holds stays, and so does all around that copy's name). The schemas are
    // read only when a decision needs a check; an archive is checked as one of its own year.
    const WholeCopyCheck wholeDatabase = [](const HeldFile& held) {
        return WholeDatabaseCheck(MainDatabaseSchema())(held);
    };
    for (const auto& [name, beside] : copies) {
        const QString path = folder.filePath(name);
        const bool database = name == ExitCopyFileName || name == CompactBackupFileName;
        const WholeCopyCheck wholeArchive = [path](const HeldFile& held) { return WholeArchiveCheck(path)(held); };
        SettleAroundCopy(path, database ? wholeDatabase : wholeArchive, beside.hidden);
    }
}

bool Main(StartupWindows& windows, const QLocale& locale) {
    if (!CheckDateSetting(locale)) {
        return false;
    }
    SettleKilledCopies();
    RegisterReportSource();
    SetModeColors();
    // Every step from the connection on reports its failure the same way, the windows' too (the
    // login reads the accounts when it is made).
    try {
        OpenMainConnection();
        windows.ShowMainWindow();
        windows.RunLogin();
        LoadProgramData(windows);
    } catch (const DatabaseError& error) {
        return FailedStart(error);
    } catch (const std::exception& error) {
        return FailedStart(DatabaseError(0, QString::fromLocal8Bit(error.what())));
    }
    return true;
}

void CloseApplication(int exitCode) {
    try {
        ReaderSession::Close();
    } catch (...) {
    }
    try {
        MainConnection().Close();
    } catch (...) {
    }
    if (!AdminObjectExists()) {
        ExitProgram(exitCode);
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
    ExitProgram(exitCode);
}

} // namespace brevola
