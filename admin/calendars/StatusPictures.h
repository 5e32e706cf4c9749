#pragma once
// The pictures of the work statuses as the calendar windows show them.
#include <QPixmap>
#include <QString>

namespace brevola {

// The picture in a status picture file; a null picture when the file is missing or unreadable.
QPixmap LoadStatusPicture(const QString& path);

} // namespace brevola
