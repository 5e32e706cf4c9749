#pragma once
// Whether a finger is already stored for some employee: a probe compared with the first scan of
// each stored finger of every employee.
#include "FingerScanCycle.h"

#include <QString>
#include <vector>

namespace brevola {

// A stored finger that could not be read: its text is not a template, or the library refuses it.
struct DamagedStoredFinger {
    QString employeeCode;
    QString column;
};

struct StoredFingerCheck {
    // 1 when the probe matches a stored finger; otherwise the value of the last comparison
    // (0 when nothing was compared). Only 1 means the finger is stored.
    int result = 0;
    // The employee whose finger matched; "" when none did.
    QString matchedCode;
    // Stored texts that were skipped.
    std::vector<DamagedStoredFinger> damaged;
};

// Who found stored fingers that cannot be read: the duplicate check, which did not compare them,
// or a save, which kept them as they are.
enum class DamagedFoundBy { DuplicateCheck, Save };

// The message naming stored fingers that cannot be read, one "code (column)" a line, to be
// registered again; "" when there are none.
QString DamagedStoredFingersMessage(const std::vector<DamagedStoredFinger>& damaged, DamagedFoundBy foundBy);

// Level of the comparison with the stored fingers.
inline constexpr int StoredFingerMatchLevel = 1;

// Compares `probe` at level 1 with minutiaeF1T1 of every employee of Employees, in their order,
// then with minutiaeF2T2 of every employee; stops at the first match. A column holding no template
// (empty, or the zeros of a scan not taken) is skipped, and so is a damaged one (it is listed in
// `damaged`). The rows are read in one
// query. Throws DatabaseError.
StoredFingerCheck CheckStoredFingers(const FingerTemplateBuffer& probe);

} // namespace brevola
