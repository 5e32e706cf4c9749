// BrevolaAttendance: the attendance terminal.
#include "Database.h"
#include "FormAbsence.h"
#include "Prompt.h"
#include "QtPrompt.h"
#include "ZelkoAbsenceModule.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BrevolaAttendance"));
    brevola::QtPrompt prompt;
    brevola::SetPrompt(&prompt);
    std::unique_ptr<brevola::FormAbsence> window;
    try {
        window = brevola::TerminalMain();
    } catch (const brevola::DatabaseError& error) {
        brevola::ShowMessage(QStringLiteral("Error %1: %2").arg(error.Number()).arg(error.Text()),
                             brevola::PromptIcon::Critical);
        return 1;
    }
    if (!window) {
        return 0;
    }
    return app.exec();
}
