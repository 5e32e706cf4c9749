/*
 * Holds the program-wide window-open flags and the logged-in user's name. FormOpenFlagHolder sets
 * its entry for as long as it lives.
 */
#include "ShellState.h"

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
    // The name is stored trimmed, so surrounding spaces typed at login are dropped.
    loginUserName = userName.trimmed();
}

} // namespace brevola
