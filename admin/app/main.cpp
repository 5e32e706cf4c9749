// BrevolaAdmin: the administration program.
#include "AdminStartup.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The QApplication must exist before RunAdmin, which sets its icon and runs its event loop.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BrevolaAdmin"));
    return brevola::RunAdmin();
}
