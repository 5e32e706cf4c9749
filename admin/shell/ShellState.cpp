#include "ShellState.h"

#include <QPrinter>

namespace brevola {
namespace {

FormOpenFlagArray formOpenFlags{};
QString loginUserName;

} // namespace

FormOpenFlagArray& FormOpenFlags() {
    return formOpenFlags;
}

void ResetFormOpenFlags() {
    formOpenFlags.fill(0);
}

FormOpenFlagHolder::FormOpenFlagHolder(int entry) : entry_(entry) {
    formOpenFlags.at(entry_) = 1;
}

FormOpenFlagHolder::~FormOpenFlagHolder() {
    formOpenFlags.at(entry_) = 0;
}

QString LoginUserName() {
    return loginUserName;
}

void SetLoginUserName(const QString& userName) {
    loginUserName = userName.trimmed();
}

QPrinter& ProgramPrinter() {
    // Lives until the process ends: a printer must not outlive the application object's teardown.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

} // namespace brevola
