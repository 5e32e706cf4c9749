#pragma once
// How SQLite reaches a file the program holds (HeldFile.h): through a VFS of its own that opens the
// held descriptor itself, never a name.
#include <QString>

namespace brevola {

class HeldFile;

// The address through which SQLite opens the held file itself, whatever is at its name now (the
// names of the program's copies are in Startup.h; they are made and removed through OwnFiles.h).
QString HeldFileUri(const HeldFile& held);
// The same address for reading the held file only, as a file that nothing changes: no lock is
// taken, and nothing beside it is looked for or written.
QString ReadOnlyHeldFileUri(const HeldFile& held);

} // namespace brevola
