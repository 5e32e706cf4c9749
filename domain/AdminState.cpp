#include "AdminState.h"

namespace brevola {
namespace {

std::uint32_t editModeColor = 0;
std::uint32_t addModeColor = 0;

} // namespace

std::uint32_t EditModeColor() { return editModeColor; }
std::uint32_t AddModeColor() { return addModeColor; }

void SetModeColors() {
    editModeColor = DefaultEditModeColor;
    addModeColor = DefaultAddModeColor;
}

} // namespace brevola
