#pragma once
// The pictures of the work statuses as the calendar windows show them, and the choice of a
// status picture file.
#include <QPixmap>
#include <QString>

namespace brevola {

// The picture in a status picture file; a null picture when the file is missing or unreadable.
QPixmap LoadStatusPicture(const QString& path);

// The open-file dialog for a status icon ("(*.ico)|*.ico"); "" when it is cancelled.
QString ChooseStatusPictureFile();

} // namespace brevola
