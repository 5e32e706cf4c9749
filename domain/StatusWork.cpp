#include "StatusWork.h"

#include "Database.h"
#include "Helpers.h"

#include <QFile>

namespace brevola {
namespace {

QString ActiveName(const QString& statusName) { return statusName + QStringLiteral("Act"); }

} // namespace

void StatusWork::LoadFromRecordset(const Recordset& rs) {
    statusId_ = static_cast<int>(rs.Int(QStringLiteral("StatusId")));
    statusName_ = rs.Text(QStringLiteral("StatusName"));
    // A status stored without a picture has a Null length: it reads as 0.
    statusPictureLength_ = static_cast<qint32>(rs.Int(QStringLiteral("StatusPictureLength")));
    statusPictureActiveLength_ = static_cast<qint32>(rs.Int(QStringLiteral("StatusPictureActiveLength")));
    statusPicture_ = SaveBlobToFile(rs.Bytes(QStringLiteral("StatusPicture")), PictureKind::Status, statusName_,
                                    statusPictureLength_);
    statusPictureActive_ = SaveBlobToFile(rs.Bytes(QStringLiteral("StatusPictureActive")), PictureKind::Status,
                                          ActiveName(statusName_), statusPictureActiveLength_);
}

void StatusWork::DeletePictureFiles() const {
    QFile::remove(PictureFilePath(PictureKind::Status, statusName_));
    QFile::remove(PictureFilePath(PictureKind::Status, ActiveName(statusName_)));
}

void StatusWork::EditStatusWork(const QString& vStatusName, const QString& fileNameActive,
                                const QString& fileNameNonActive) {
    Connection& db = MainConnection();
    Recordset rs = db.Query(QStringLiteral("SELECT StatusId, StatusPicture, StatusPictureLength, StatusPictureActive, "
                                           "StatusPictureActiveLength FROM StatusWork WHERE StatusName = ?"),
                            {statusName_});
    if (!rs.Next()) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("No status named \"%1\" is stored.").arg(statusName_));
    }
    const qint64 rowId = rs.Int(QStringLiteral("StatusId"));
    QByteArray picture = rs.Bytes(QStringLiteral("StatusPicture"));
    qint64 pictureLength = rs.Int(QStringLiteral("StatusPictureLength"));
    QByteArray active = rs.Bytes(QStringLiteral("StatusPictureActive"));
    qint64 activeLength = rs.Int(QStringLiteral("StatusPictureActiveLength"));

    // The pictures are read before the old name's files go: the editor may pass those files.
    if (const auto bytes = LoadBlobFromFile(fileNameActive)) {
        active = *bytes;
        activeLength = bytes->size();
    }
    if (const auto bytes = LoadBlobFromFile(fileNameNonActive)) {
        picture = *bytes;
        pictureLength = bytes->size();
    }
    db.Execute(QStringLiteral("UPDATE StatusWork SET StatusName = ?, StatusPicture = ?, StatusPictureLength = ?, "
                              "StatusPictureActive = ?, StatusPictureActiveLength = ? WHERE StatusId = ?"),
               {vStatusName.trimmed(), picture, pictureLength, active, activeLength, rowId});

    // File names are case-sensitive here: any other spelling leaves the old files behind unless removed.
    if (SafeFileStem(statusName_) != SafeFileStem(vStatusName)) {
        DeletePictureFiles();
    }
    statusName_ = vStatusName;
    statusPictureLength_ = static_cast<qint32>(pictureLength);
    statusPictureActiveLength_ = static_cast<qint32>(activeLength);
    statusPicture_ = SaveBlobToFile(picture, PictureKind::Status, vStatusName, pictureLength);
    statusPictureActive_ = SaveBlobToFile(active, PictureKind::Status, ActiveName(vStatusName), activeLength);
}

} // namespace brevola
