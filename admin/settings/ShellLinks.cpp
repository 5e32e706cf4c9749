/*
 * Holds the single-instance window table as ten bytes. at() throws std::out_of_range for an entry
 * outside 0 to 9.
 */
#include "ShellLinks.h"

#include <array>

namespace brevola {

namespace {
std::array<std::uint8_t, 10> openFlags{};
} // namespace

void WriteOpenFlag(int entry, std::uint8_t value) { openFlags.at(entry) = value; }
std::uint8_t ReadOpenFlag(int entry) { return openFlags.at(entry); }
QString CurrentLoginUserName() { return {}; }
void NotifyFormAdminUnloaded() {}

} // namespace brevola
