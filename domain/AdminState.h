#pragma once
// Program-wide state of the administration program: the colours of the edit and add modes, which
// single-instance window is open and who logged in. The root objects live in ProgramState.h, the
// reader in ReaderSession, the printer behind the dialog interface, an enrollment's templates in
// its session; nothing is kept in two of these places.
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

// Entries of FormOpenFlags: one per single-instance editor or view.
namespace FormFlag {
constexpr int FormStatus = 0;
constexpr int FormShift = 1;
constexpr int FormDepartment = 2;
constexpr int FormEmployee = 3;
constexpr int FormHoliday = 4;
constexpr int FormPersonalCalendar = 5;
constexpr int FormFingerPrint = 6;
constexpr int FormAdmin = 7;
constexpr int FormYearAtGlance = 8;
constexpr int FormGeneralInfo = 9;
constexpr int Count = 10;
} // namespace FormFlag

// 1 = the window is loaded, 0 = it is not. A window sets its entry when it loads and clears it
// when it unloads; the menus only read it.
using FormOpenFlagArray = std::array<std::uint8_t, FormFlag::Count>;
FormOpenFlagArray& FormOpenFlags();
// All entries back to 0 (start of the program; tests).
void ResetFormOpenFlags();

// Sets a window's entry while it lives: hold one as a member of the window, or create it when
// the window loads and destroy it when it unloads.
class FormOpenFlagHolder {
public:
    explicit FormOpenFlagHolder(int entry);
    ~FormOpenFlagHolder();
    FormOpenFlagHolder(const FormOpenFlagHolder&) = delete;
    FormOpenFlagHolder& operator=(const FormOpenFlagHolder&) = delete;

private:
    int entry_;
};

// The user name (without surrounding blanks, case as typed) of the administrator who logged in.
QString LoginUserName();
void SetLoginUserName(const QString& userName);

} // namespace brevola
