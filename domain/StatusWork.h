#pragma once
// A work status that excuses a day; its two icons live as picture files while the program runs.
#include <QByteArray>
#include <QString>

namespace brevola {

class Recordset;

class StatusWork {
public:
    int StatusId() const { return statusId_; }
    void SetStatusId(int value) { statusId_ = value; }
    QString StatusName() const { return statusName_; }
    void SetStatusName(const QString& value) { statusName_ = value; }
    // Path of the file of the unselected icon.
    QString StatusPicture() const { return statusPicture_; }
    void SetStatusPicture(const QString& value) { statusPicture_ = value; }
    qint32 StatusPicturelength() const { return statusPictureLength_; }
    void SetStatusPicturelength(qint32 value) { statusPictureLength_ = value; }
    // Path of the file of the selected icon.
    QString StatusPictureActive() const { return statusPictureActive_; }
    void SetStatusPictureActive(const QString& value) { statusPictureActive_ = value; }
    qint32 StatusPictureActiveLength() const { return statusPictureActiveLength_; }
    void SetStatusPictureActiveLength(qint32 value) { statusPictureActiveLength_ = value; }

    // Renames the status and replaces both icons from picture files. A file that is empty or
    // missing keeps the stored icon (after its message).
    void EditStatusWork(const QString& vStatusName, const QString& fileNameActive, const QString& fileNameNonActive);

    // Reads a StatusWork row and writes both picture files.
    void LoadFromRecordset(const Recordset& rs);

    // Writes both picture files (named by StatusId, so no two statuses ever share one) and
    // keeps their paths.
    void WritePictureFiles(const QByteArray& picture, const QByteArray& active);
    // Deletes the two picture files of this status, when present.
    void DeletePictureFiles() const;
    // The picture file of a status: the unselected icon, or the selected one.
    static QString PictureFile(int statusId, bool active);

private:
    int statusId_ = 0;
    QString statusName_;
    QString statusPicture_;
    qint32 statusPictureLength_ = 0;
    QString statusPictureActive_;
    qint32 statusPictureActiveLength_ = 0;
};

} // namespace brevola
