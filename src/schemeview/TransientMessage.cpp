#include "schemeview/TransientMessage.h"

#include <QLabel>
#include <QTimer>

namespace tidora {

QLabel* ShowTransientMessage(QWidget* window, const QString& text, const QRect& place) {
    auto* box = new QLabel(text, window);
    box->setObjectName(QStringLiteral("TransientMessage"));
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(0xC3, 0xD0, 0xA0));
    palette.setColor(QPalette::WindowText, Qt::black);
    box->setPalette(palette);
    // The place is a least size: a text that needs more room gets it, so no line is cut away.
    box->setGeometry(QRect(place.topLeft(), place.size().expandedTo(box->sizeHint())));
    box->show();
    box->raise();
    QTimer::singleShot(kTransientMessageMilliseconds, box, &QObject::deleteLater);
    return box;
}

}  // namespace tidora
