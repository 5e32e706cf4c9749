#include "CompactAndRepair.h"

#include "Database.h"
#include "DatabaseWriteFailure.h"
#include "Program.h"
#include "Prompt.h"
#include "WaitCursor.h"

#include <QFile>
#include <cstdio>

namespace brevola {
namespace {

constexpr int NormalBusyTimeoutMs = 10000;
// The terminal's transactions are a single punch; a lock held longer than this is a program
// that keeps the database busy.
constexpr int CompactBusyTimeoutMs = 2000;

const QString CompactFileName = QStringLiteral("ZelkoTACompact.mdb");
const QString BackupFileName = QStringLiteral("ZelkoTABackup.mdb");

bool IsInUse(const DatabaseError& error) {
    const int code = error.Number() & 0xff;
    return code == 5 /* busy */ || code == 6 /* locked */;
}

void RemoveFile(const QString& path) {
    for (const QString& file : {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal"),
                                path + QStringLiteral("-shm")}) {
        if (QFile::exists(file) && !QFile::remove(file)) {
            throw DatabaseError(DbErrors::FileMissing, QStringLiteral("Cannot delete %1.").arg(file));
        }
    }
}

} // namespace

bool CompactAndRepair(const QString& caller) {
    WaitCursor cursor(Qt::BusyCursor);
    Connection& db = MainConnection();
    const QString compactPath = ProgramFile(CompactFileName);
    const QString backupPath = ProgramFile(BackupFileName);
    bool timeoutChanged = false;
    try {
        db.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(CompactBusyTimeoutMs));
        timeoutChanged = true;
        NamingWriteFailures(db, db.Path(), [&] {
            Transaction tx(db);
            for (const char* table : CompactWorkTables) {
                db.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            }
            tx.Commit();
        });
        RemoveFile(compactPath);
        // The copy as it was before; it becomes the backup only once the compaction has passed.
        NamingWriteFailures(db, compactPath, [&] { db.CompactTo(compactPath); });
        NamingWriteFailures(db, db.Path(), [&] {
            db.Execute(QStringLiteral("VACUUM"));
            // Moves the compacted pages into the file itself, so the file shrinks now.
            db.Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
        db.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(NormalBusyTimeoutMs));
        timeoutChanged = false;
        if (std::rename(QFile::encodeName(compactPath).constData(),
                        QFile::encodeName(backupPath).constData()) != 0) {
            throw DatabaseError(DbErrors::FileMissing, QStringLiteral("Cannot write %1.").arg(backupPath));
        }
    } catch (const DatabaseError& error) {
        if (timeoutChanged) {
            try {
                db.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(NormalBusyTimeoutMs));
            } catch (const DatabaseError&) {
                // The connection reports its state at the next statement.
            }
        }
        QFile::remove(compactPath);
        cursor.Restore();
        if (IsInUse(error)) {
            if (caller.isEmpty()) {
                ShowMessage(
                    QStringLiteral(
                        "The Zelko Database have already opened \n\nPlease close the Zelko Database..!!"),
                    PromptIcon::Exclamation);
            }
        } else {
            ShowMessage(QStringLiteral("%1 - %2").arg(error.Number()).arg(error.Text()),
                        PromptIcon::Exclamation);
        }
        return false;
    }
    cursor.Restore();
    ShowMessage(QStringLiteral("Compact and Repair Database was successed"), PromptIcon::Information);
    return true;
}

} // namespace brevola
