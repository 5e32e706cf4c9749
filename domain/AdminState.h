#pragma once
// Program-wide state of the administration program.
#include <QString>
#include <array>
#include <cstdint>

namespace brevola {

// Windows colour values (blue in the high byte, red in the low byte).
inline constexpr std::uint32_t DefaultEditModeColor = 255;   // red
inline constexpr std::uint32_t DefaultAddModeColor = 65535;  // yellow

std::uint32_t EditModeColor();
std::uint32_t AddModeColor();
void SetModeColors();

} // namespace brevola
