#pragma once
// Program-wide editing state of the administration program: the colours of the edit and add
// modes and the enrollment template buffers. The root objects live in ProgramState.h, the
// windows' flags and the login user in ShellState.h, the reader in ReaderSession, the printer
// behind the dialog interface; nothing is kept in two of these places.
#include <QString>
#include <array>
#include <cstdint>

namespace brevola {

// Windows colour values (blue in the high byte, red in the low byte).
inline constexpr std::uint32_t DefaultEditModeColor = 255;  // red
inline constexpr std::uint32_t DefaultAddModeColor = 65535; // yellow

std::uint32_t EditModeColor();
std::uint32_t AddModeColor();
void SetModeColors();

// A template buffer of an enrollment (index 0 to 256).
using EnrollmentBuffer = std::array<std::uint8_t, 257>;
// The templates of an enrollment, in the order of the Employee columns minutiaeF1T1 to
// minutiaeF3T2, of the employee fingerprint registration (the administrator editor keeps its
// own); they keep their contents for the whole run.
EnrollmentBuffer& TemplateF1T1();
EnrollmentBuffer& TemplateF1T2();
EnrollmentBuffer& TemplateF2T1();
EnrollmentBuffer& TemplateF2T2();
EnrollmentBuffer& TemplateF3T1();
EnrollmentBuffer& TemplateF3T2();
// The registration's first capture of the first and of the second finger.
EnrollmentBuffer& ReferenceScan1();
EnrollmentBuffer& ReferenceScan2();

} // namespace brevola
