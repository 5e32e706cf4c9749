#pragma once
// What these windows read from and tell the main window's side of the program.
#include <QString>
#include <cstdint>

namespace brevola {

// Writes an entry of the single-instance window table.
void WriteOpenFlag(int entry, std::uint8_t value);
std::uint8_t ReadOpenFlag(int entry);
// The user name of the administrator who logged in.
QString CurrentLoginUserName();
// The administrator window has unloaded: the fingerprint registration item is available again.
void NotifyFormAdminUnloaded();

} // namespace brevola
