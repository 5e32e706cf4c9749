#include "CompactAndRepair.h"

#include "Database.h"
#include "DatabaseWriteFailure.h"
#include "OwnFiles.h"
#include "Program.h"
#include "Prompt.h"
#include "Startup.h"
#include "WaitCursor.h"
#include "WriteFailure.h"

namespace brevola {
namespace {

// The terminal's transactions are a single punch; a lock held longer than this is a program
// that keeps the database busy.
constexpr int CompactBusyTimeoutMs = 2000;

} // namespace

bool CompactAndRepair(const QString& caller) {
    WaitCursor cursor(Qt::BusyCursor);
    Connection& db = MainConnection();
    const QString compactPath = ProgramFile(CompactFileName);
    const QString backupPath = ProgramFile(CompactBackupFileName);
    bool timeoutChanged = false;
    try {
        // VACUUM builds the whole compacted database before it writes it back.
        SpillToDisk spill(db, InOrderCacheKibibytes);
        db.SetBusyWait(CompactBusyTimeoutMs);
        timeoutChanged = true;
        NamingWriteFailures(db, db.Path(), [&] {
            Transaction tx(db);
            for (const char* table : CompactWorkTables) {
                db.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            }
            tx.Commit();
        });
        // The copy as it was before, held until it has its name (so that a start of the program
        // meanwhile leaves it alone), and told by that name; the compaction follows once it is
        // the backup, and one that fails gives the earlier copy its name back.
        const auto write = [&](const NewCopy& copy) { db.CopyInto(copy, backupPath); };
        const auto compact = [&] {
            NamingWriteFailures(db, db.Path(), [&] {
                db.Execute(QStringLiteral("VACUUM"));
                // Moves the compacted pages into the file itself, so the file shrinks now.
                db.Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            });
            db.SetBusyWait(Connection::BusyWaitMs);
            timeoutChanged = false;
        };
        MakeCopy(compactPath, backupPath, WholeDatabaseCheck(MainDatabaseSchema()), write, compact);
    } catch (const DatabaseError& error) {
        if (timeoutChanged) {
            try {
                db.SetBusyWait(Connection::BusyWaitMs);
            } catch (const DatabaseError&) {
                // The connection reports its state at the next statement.
            }
        }
        cursor.Restore();
        if (IsLockedError(error)) {
            if (caller.isEmpty()) {
                ShowMessage(
                    QStringLiteral(
                        "The Zelko Database have already opened \n\nPlease close the Zelko Database..!!"),
                    PromptIcon::Exclamation);
            }
        } else {
            // A failed copy also says where the copy before the last compaction is.
            const auto* copy = dynamic_cast<const CopyError*>(&error);
            ShowMessage(QStringLiteral("%1 - %2").arg(error.Number()).arg(error.Text()) +
                            (copy ? QStringLiteral("\n\n") + copy->EarlierCopyText() : QString()),
                        PromptIcon::Exclamation);
        }
        return false;
    }
    cursor.Restore();
    ShowMessage(QStringLiteral("Compact and Repair Database was successed"), PromptIcon::Information);
    return true;
}

} // namespace brevola
