/*
 * Loads work statuses and edits them, writing each status's two icons out as picture files named
 * by its id. LoadFromRecordset and EditStatusWork both end in WritePictureFiles, which keeps the
 * files' paths and byte counts. DeletePictureFiles removes the same two names that PictureFile
 * builds. EditStatusWork reads the stored pictures, swaps in any that were loaded from the given
 * files, writes the row, and only then changes the members and files.
 */
#include "StatusWork.h"

#include "Database.h"
#include "Helpers.h"
#include "OwnFiles.h"

#include <QFile>

namespace brevola {
namespace {

// Example: status 12 gives the stem "12" for the unselected icon and "12Act" for the selected one.
QString FileStem(int statusId, bool active) {
    return QString::number(statusId) + (active ? QStringLiteral("Act") : QString());
}

} // namespace

QString StatusWork::PictureFile(int statusId, bool active) {
    return PictureFilePath(PictureKind::Status, FileStem(statusId, active));
}

void StatusWork::WritePictureFiles(const QByteArray& picture, const QByteArray& active) {
    // SaveBlobToFile takes the stored length along with the bytes and returns the path kept for
    // each icon.
    statusPicture_ = SaveBlobToFile(picture, PictureKind::Status, FileStem(statusId_, false), statusPictureLength_);
    statusPictureActive_ =
        SaveBlobToFile(active, PictureKind::Status, FileStem(statusId_, true), statusPictureActiveLength_);
}

void StatusWork::LoadFromRecordset(const Recordset& rs) {
    statusId_ = static_cast<int>(rs.Int(QStringLiteral("StatusId")));
    statusName_ = rs.Text(QStringLiteral("StatusName"));
    // A status stored without a picture has a Null length: it reads as 0.
    statusPictureLength_ = static_cast<qint32>(rs.Int(QStringLiteral("StatusPictureLength")));
    statusPictureActiveLength_ = static_cast<qint32>(rs.Int(QStringLiteral("StatusPictureActiveLength")));
    // The file is written during the load, so every loaded status has its files before the program
    // shows it.
    WritePictureFiles(rs.Bytes(QStringLiteral("StatusPicture")), rs.Bytes(QStringLiteral("StatusPictureActive")));
}

void StatusWork::DeletePictureFiles() const {
    // Both names come from the id alone, so they match what WritePictureFiles wrote for this
    // status.
    RemoveOwnFile(PictureFile(statusId_, false));
    RemoveOwnFile(PictureFile(statusId_, true));
}

void StatusWork::EditStatusWork(const QString& vStatusName, const QString& fileNameActive,
                                const QString& fileNameNonActive) {
    Connection& db = MainConnection();
    // The row is found by its id: the name held here may differ from the stored one in blanks.
    QByteArray picture, active;
    qint64 pictureLength = 0, activeLength = 0;
    {
        // The stored pictures are read first, so an icon that is not replaced is written back
        // unchanged.
        Recordset rs = db.Query(QStringLiteral("SELECT StatusPicture, StatusPictureLength, StatusPictureActive, "
                                               "StatusPictureActiveLength FROM StatusWork WHERE StatusId = ?"),
                                {statusId_});
        // With no row for the id, nothing is written and the object keeps its values.
        if (!rs.Next()) {
            throw DatabaseError(DbErrors::BadValue,
                                QStringLiteral("No status \"%1\" is stored.").arg(statusName_));
        }
        picture = rs.Bytes(QStringLiteral("StatusPicture"));
        pictureLength = rs.Int(QStringLiteral("StatusPictureLength"));
        active = rs.Bytes(QStringLiteral("StatusPictureActive"));
        activeLength = rs.Int(QStringLiteral("StatusPictureActiveLength"));
    }
    // LoadBlobFromFile gives no value for a file that is empty or missing; the stored bytes and
    // length then stay.
    if (const auto bytes = LoadBlobFromFile(fileNameActive)) {
        active = *bytes;
        activeLength = bytes->size();
    }
    if (const auto bytes = LoadBlobFromFile(fileNameNonActive)) {
        picture = *bytes;
        pictureLength = bytes->size();
    }
    // The stored name is trimmed, while the member below keeps the name as given.
    db.Execute(QStringLiteral("UPDATE StatusWork SET StatusName = ?, StatusPicture = ?, StatusPictureLength = ?, "
                              "StatusPictureActive = ?, StatusPictureActiveLength = ? WHERE StatusId = ?"),
               {vStatusName.trimmed(), picture, pictureLength, active, activeLength, statusId_});
    statusName_ = vStatusName;
    // Lengths are stored as 64-bit values but held here as qint32.
    statusPictureLength_ = static_cast<qint32>(pictureLength);
    statusPictureActiveLength_ = static_cast<qint32>(activeLength);
    // The files are named by the id, so a new name leaves no file of the old one behind.
    WritePictureFiles(picture, active);
}

} // namespace brevola
