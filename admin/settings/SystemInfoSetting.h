#pragma once
// One named row of SystemInfo (Parameter, LevelValue).
#include <QString>
#include <optional>

namespace brevola {

// The row's LevelValue; nothing when the row is missing.
std::optional<qint64> ReadSystemInfo(const QString& parameter);
// Writes the row's LevelValue, inserting the row when it is missing.
void WriteSystemInfo(const QString& parameter, qint64 value);

} // namespace brevola
