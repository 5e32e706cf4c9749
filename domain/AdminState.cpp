/*
 * Keeps the administration program's shared state in file-local variables reached only through
 * these functions. Both mode colours stay 0 until SetModeColors assigns the defaults. A
 * FormOpenFlagHolder sets its entry to 1 while it lives, and at() throws for an entry outside 0 to
 * Count - 1. The login name is stored trimmed.
 */
#include "AdminState.h"

namespace brevola {
namespace {

std::uint32_t editModeColor = 0;
std::uint32_t addModeColor = 0;
FormOpenFlagArray formOpenFlags{};
QString loginUserName;

} // namespace

std::uint32_t EditModeColor() {
    return editModeColor;
}
std::uint32_t AddModeColor() {
    return addModeColor;
}

void SetModeColors() {
    editModeColor = DefaultEditModeColor;
    addModeColor = DefaultAddModeColor;
}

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

} // namespace brevola
