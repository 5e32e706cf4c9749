#pragma once

namespace brevola {

// The attendance terminal as a program: start-up, then the clock-in window's event loop.
// Returns the exit code: 0 after a normal end, 1 when the start failed (the reason was shown).
// The connection is closed on every way out.
int RunTerminal();

} // namespace brevola
