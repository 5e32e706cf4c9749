// BrevolaAttendance: the attendance terminal.
#include "TerminalStartup.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The application object must exist before RunTerminal builds any window.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BrevolaAttendance"));
    return brevola::RunTerminal();
}
