#include "StatusPictures.h"

#include "Dialogs.h"
#include "Program.h"

#include <QFileInfo>

namespace brevola {

QPixmap LoadStatusPicture(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return QPixmap();
    }
    return QPixmap(path);
}

QString ChooseStatusPictureFile() {
    return DialogService()
        .OpenFile(QStringLiteral("Open"), ProgramFolder(), QStringLiteral("(*.ico) (*.ico)"))
        .value_or(QString());
}

} // namespace brevola
