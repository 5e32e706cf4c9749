#include "AdminStartup.h"

#include "AdminState.h"
#include "Database.h"
#include "DateSetting.h"
#include "Prompt.h"
#include "QtPrompt.h"
#include "ReportSource.h"

#include <QApplication>

namespace brevola {

int RunAdmin() {
    static QtPrompt prompt;
    SetPrompt(&prompt);
    if (!CheckDateSetting()) {
        return 0;
    }
    RegisterReportSource();
    SetModeColors();
    try {
        OpenMainConnection();
    } catch (const DatabaseError& error) {
        ShowMessage(QStringLiteral("Error number: %1\r\n%2").arg(error.Number()).arg(error.Text()),
                    PromptIcon::Critical);
        return 1;
    }
    return QApplication::exec();
}

} // namespace brevola
