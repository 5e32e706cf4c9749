#pragma once
// Compaction of the database file, keeping a copy of it as it was before.
#include <QString>

namespace brevola {

// The program's work tables that every compaction empties, in this order.
inline constexpr const char* CompactWorkTables[] = {"EmployeeRekapitulasi", "EmployeeStatistic",
                                                    "RekapitulasiDescription", "tmpTimeLog"};

// Empties the work tables, copies the database as it stands into ZelkoTABackup.mdb (built as
// ZelkoTACompact.mdb and renamed once complete) and compacts the open database in place: the
// file is never replaced while another program may have it open. The connection stays open.
// Reports through the prompt: "Compact and Repair Database was successed" for every caller;
// when another program holds a write lock, the "already opened" message for the menu (empty
// caller text) and nothing for other callers, with the database and the earlier copy unchanged;
// any other failure as "number - description". Returns true when the compaction was done.
bool CompactAndRepair(const QString& caller);

} // namespace brevola
