// Small helpers shared by the widget tests: pictures drawn in code and rendered pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace tidora::test {

inline QImage SolidGlyph(QSize size, QColor color) {
    QImage glyph(size, QImage::Format_RGB32);
    glyph.fill(color);
    return glyph;
}

// What the widget paints, as plain 32-bit pixels.
inline QImage Rendered(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor PixelAt(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

}  // namespace tidora::test
