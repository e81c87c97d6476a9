#pragma once

// Pictures that stay sharp on a screen of twice the pixel density: where a "name@2x.png" is
// compiled in beside "name.png" and the screen scales by 2 or more, the double-size picture is
// used at device pixel ratio 2, so it takes the same room and shows every pixel. QPixmap alone
// never looks for it.

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QString>

namespace tidora {

inline QPixmap SharpPicture(const QString& path) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (ratio > 1.0 && dot > 0) {
        const QString twice = path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
        QPixmap sharp;
        if (QFile::exists(twice) && sharp.load(twice)) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QPixmap(path);
}

}  // namespace tidora
