/*
 * Runs the terminal from start to end. It starts through TerminalMain, shows any start failure,
 * runs the event loop, and closes the reader and the connection on both ways out.
 */
#include "TerminalStartup.h"

#include "Database.h"
#include "FingerprintLibrary.h"
#include "FormAbsence.h"
#include "Prompt.h"
#include "QtPrompt.h"
#include "Startup.h"
#include "ZelkoAbsenceModule.h"

#include <QApplication>
#include <exception>

namespace brevola {

int RunTerminal() {
    // The prompt is static, so it outlives every message shown through it.
    static QtPrompt prompt;
    SetPrompt(&prompt);
    std::unique_ptr<FormAbsence> window;
    try {
        window = TerminalMain();
    } catch (const DatabaseError& error) {
        ShowStartupError(error);
    } catch (const std::exception& error) {
        // Any other exception is shown as a database error with number 0.
        ShowStartupError(DatabaseError(0, QString::fromLocal8Bit(error.what())));
    }
    if (!window) {
        // The date setting was refused or the start failed; nothing stays open.
        ReaderSession::Close();
        MainConnection().Close();
        return 1;
    }
    const int code = QApplication::exec();
    // The window is destroyed while the reader and the connection are still open.
    window.reset();
    ReaderSession::Close();
    MainConnection().Close();
    return code;
}

} // namespace brevola
