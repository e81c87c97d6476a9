/*
 * Collects whichever sized pictures exist as files into one icon, each registered at its own pixel
 * size.
 */
#include "schemeview/ProgramIcon.h"

#include <QFile>

#include "resources/Pictures.h"

namespace tidora {

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 256}) {
        const QString file = PicturePath(QStringLiteral("tidora-%1.png").arg(size));
        if (QFile::exists(file)) {
            icon.addFile(file, QSize(size, size));
        }
    }
    return icon;
}

}  // namespace tidora
