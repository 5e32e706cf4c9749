#include "AdminState.h"

namespace brevola {
namespace {

std::uint32_t editModeColor = 0;
std::uint32_t addModeColor = 0;
std::array<EnrollmentBuffer, 8> templateBuffers{};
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

EnrollmentBuffer& TemplateF1T1() {
    return templateBuffers[0];
}
EnrollmentBuffer& TemplateF1T2() {
    return templateBuffers[1];
}
EnrollmentBuffer& TemplateF2T1() {
    return templateBuffers[2];
}
EnrollmentBuffer& TemplateF2T2() {
    return templateBuffers[3];
}
EnrollmentBuffer& TemplateF3T1() {
    return templateBuffers[4];
}
EnrollmentBuffer& TemplateF3T2() {
    return templateBuffers[5];
}
EnrollmentBuffer& ReferenceScan1() {
    return templateBuffers[6];
}
EnrollmentBuffer& ReferenceScan2() {
    return templateBuffers[7];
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
