#pragma once
// The library's reader services for code inside libridgelop.so (the exports and the dialogs).
// Results are those of the matching exports; handles are positive and come from OpenReader.
#include <cstdint>

namespace ridgelop {

class OpticReader;

// Creates and opens a reader: a handle above 0, or -201, -207, -208, -7 or the driver's code.
std::int32_t OpenReader(std::int32_t port);
// Closes and forgets the reader whatever its close gives: 0, -208, or -202 for no live handle.
std::int32_t CloseReader(std::int32_t handle);
// 0 for a live handle, else -202 (0, negative, closed or never given out).
std::int32_t CheckReaderHandle(std::int32_t handle);
// The reader of a live handle, or null.
OpticReader* FindReader(std::int32_t handle);

// Captures one frame: 1 finger, 0 no finger, or an error. `image` (92,160 bytes) and
// `templ` (256 bytes) may each be null; the template is extracted only when asked for.
std::int32_t CaptureFinger(std::int32_t handle, std::uint8_t* image, std::uint8_t* templ);
// 1 match, 0 no match, -5 for a level outside 0 to 4 or a null template; `score` (may be null)
// receives the larger of the two directional scores when the templates were compared.
std::int32_t MatchTemplates(const std::uint8_t* first, const std::uint8_t* second, std::int32_t level,
                            std::int32_t* score);
// 0, -202, -208 or -213; writes at most 12 bytes "a.b.c.d\0" unless `text` is null.
std::int32_t GetVersionText(std::int32_t handle, char* text);
// Key 0 to 9, -202, -208 or the driver's code.
std::int32_t GetKeyButton(std::int32_t handle);
// 320 / 288, or -202.
std::int32_t GetRows(std::int32_t handle);
std::int32_t GetColumns(std::int32_t handle);

} // namespace ridgelop
