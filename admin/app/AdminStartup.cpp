/*
 * Starts the administration program: installs the Qt prompt and dialog services, the window icon
 * and window keys, runs Main with the admin window registrations, then enters the event loop.
 */
#include "AdminStartup.h"

#include "WindowKeys.h"
#include "Prompt.h"
#include "QtDialogs.h"
#include "QtPrompt.h"
#include "ShellPictures.h"
#include "ShellStartup.h"
#include "Startup.h"
#include "ZelkoMain.h"

#include <QApplication>

namespace brevola {

int RunAdmin() {
    static QtPrompt prompt;
    SetPrompt(&prompt);
    static QtDialogs dialogs;
    SetDialogService(&dialogs);
    QApplication::setWindowIcon(ProgramIcon());
    InstallWindowKeys();
    ShellStartupWindows windows(RegisterAdminWindows);
    if (!Main(windows)) {
        return 1; // the start failed and said why
    }
    return QApplication::exec();
}

} // namespace brevola
