/*
 * Loads a status picture, giving a null picture for an empty path or a path that is not a file.
 */
#include "StatusPictures.h"

#include <QFileInfo>

namespace brevola {

QPixmap LoadStatusPicture(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return QPixmap();
    }
    return QPixmap(path);
}

} // namespace brevola
