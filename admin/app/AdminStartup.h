#pragma once

namespace brevola {

// The administration program's start: date check, data source, colours, connection.
// Returns the program's exit code.
int RunAdmin();

} // namespace brevola
