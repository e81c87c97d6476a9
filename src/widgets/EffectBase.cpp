/*
 * TEffectBmp copies a QImage into its own padded blue-green-red byte buffer and blends that buffer
 * towards another of the same size, byte by byte. It hands the buffer back to Qt as a BGR888 image
 * laid over the same bytes, for drawing or conversion. WithoutKeyColour and DrawTransparentPicture
 * clear every pixel that matches the bottom-left colour. On each paint event, TEffectGControl
 * fills an off-screen image with its background: its colour, or the parent's surface and lower
 * siblings when transparent. DrawContent then paints over it, and the finished image reaches the
 * widget in one drawImage call.
 */
#include "EffectBase.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tidora {

namespace {

constexpr int kBytesPerPixel = 3;

// Rounds the row length up to a multiple of 4. For width 5 that is 15 bytes, and (15 + 3) & ~3 =
// 16. The padding stays zero from the constructor's assign.
int PaddedRowBytes(int width) {
    return (width * kBytesPerPixel + 3) & ~3;
}

std::uint8_t BlendChannel(std::uint8_t own, std::uint8_t other, double factor) {
    // nearbyint under the default rounding mode rounds halves to even: 127.5 gives 128.
    const double value = std::nearbyint((1.0 - factor) * own + factor * other);
    // The inputs are bytes and Morph keeps factor in [0, 1], so the clamp only guards the rounded
    // result. For own 100, other 200 and factor 0.25 the result is 125.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

TEffectBmp::TEffectBmp(const QImage& bitmap)
    : m_width(bitmap.width()), m_height(bitmap.height()), m_rowBytes(PaddedRowBytes(m_width)) {
    m_pixels.assign(static_cast<std::size_t>(m_rowBytes) * m_height, 0);
    // Converting to RGB32 first means every source format is read the same way, as one 32-bit QRgb
    // per pixel.
    const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < m_height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        std::uint8_t* out = m_pixels.data() + static_cast<std::size_t>(y) * m_rowBytes;
        for (int x = 0; x < m_width; ++x) {
            *out++ = static_cast<std::uint8_t>(qBlue(in[x]));
            *out++ = static_cast<std::uint8_t>(qGreen(in[x]));
            *out++ = static_cast<std::uint8_t>(qRed(in[x]));
        }
    }
}

void TEffectBmp::Morph(const TEffectBmp& other, double factor) {
    if (other.m_width != m_width || other.m_height != m_height) {
        return;
    }
    // The last fade step may overshoot 0 or 1 before the timer clamps it.
    if (!(factor >= 0.0)) {
        factor = 0.0;
    } else if (factor > 1.0) {
        factor = 1.0;
    }
    // Only the pixel bytes of each row are blended; the padding past width × 3 is skipped. Both
    // buffers share one row stride because their widths match.
    const int usedBytes = m_width * kBytesPerPixel;
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t* own = m_pixels.data() + static_cast<std::size_t>(y) * m_rowBytes;
        const std::uint8_t* theirs =
            other.m_pixels.data() + static_cast<std::size_t>(y) * m_rowBytes;
        for (int i = 0; i < usedBytes; ++i) {
            own[i] = BlendChannel(own[i], theirs[i], factor);
        }
    }
}

QImage TEffectBmp::toImage() const {
    if (m_width == 0 || m_height == 0) {
        return {};
    }
    // The QImage built over m_pixels borrows the bytes. Converting to RGB32 produces an image with
    // its own data, so the result stays valid after this object changes or is destroyed.
    return QImage(m_pixels.data(), m_width, m_height, m_rowBytes, QImage::Format_BGR888)
        .convertToFormat(QImage::Format_RGB32);
}

void TEffectBmp::Draw(QPainter& painter, int x, int y) const {
    if (m_width == 0 || m_height == 0) {
        return;
    }
    // The borrowed view is drawn at once, while m_pixels is alive and unchanged, so no converted
    // image is kept.
    painter.drawImage(
        x, y, QImage(m_pixels.data(), m_width, m_height, m_rowBytes, QImage::Format_BGR888));
}

QImage WithoutKeyColour(const QImage& picture) {
    if (picture.isNull()) {
        return {};
    }
    QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
    // The key is the bottom-left pixel's colour with alpha masked off, so matching ignores alpha.
    // Writing 0 makes a pixel fully transparent in ARGB32.
    const QRgb key = masked.pixel(0, masked.height() - 1) & RGB_MASK;
    for (int row = 0; row < masked.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int col = 0; col < masked.width(); ++col) {
            if ((line[col] & RGB_MASK) == key) {
                line[col] = 0;
            }
        }
    }
    return masked;
}

void DrawTransparentPicture(QPainter& painter, int x, int y, const QImage& picture) {
    if (!picture.isNull()) {
        painter.drawImage(x, y, WithoutKeyColour(picture));
    }
}

TEffectGControl::TEffectGControl(QWidget* parent) : QWidget(parent) {
    // Opaque painting tells Qt the widget covers its whole area, so nothing is cleared before
    // paintEvent. setTransparent turns this off when the picture depends on what lies beneath.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TEffectGControl::setTransparent(bool transparent) {
    if (m_transparent == transparent) {
        return;
    }
    m_transparent = transparent;
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
}

QColor TEffectGControl::color() const {
    return palette().color(QPalette::Window);
}

void TEffectGControl::setColor(const QColor& color) {
    QPalette changed = palette();
    changed.setColor(QPalette::Window, color);
    setPalette(changed);
    update();
}

void TEffectGControl::paintEvent(QPaintEvent* /*event*/) {
    const qreal ratio = devicePixelRatioF();
    // The image is one pixel larger than the widget on each axis, matching paintBackground's area.
    // It is sized in device pixels, and the ratio set next lets the painter work in logical
    // coordinates.
    QImage image(QSize(width() + 1, height() + 1) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    {
        // The off-screen painter lives in its own block, so it has ended on the image before the
        // image is copied to the screen.
        QPainter offscreen(&image);
        offscreen.setFont(font());
        paintBackground(offscreen);
        DrawContent(offscreen);
    }
    QPainter screen(this);
    screen.drawImage(0, 0, image);
}

void TEffectGControl::DrawContent(QPainter& /*painter*/) {}

void TEffectGControl::Redraw() {
    // repaint paints synchronously, where update would only queue a paint event.
    repaint();
}

void TEffectGControl::paintBackground(QPainter& painter) {
    const QRect area(0, 0, width() + 1, height() + 1);
    QWidget* parent = parentWidget();
    if (!m_transparent || parent == nullptr) {
        painter.fillRect(area, color());
        return;
    }
    // The parent's background colour goes down first, so any part the parent's render leaves
    // unpainted still shows that colour.
    painter.fillRect(area, parent->palette().color(parent->backgroundRole()));
    const QRect mine = geometry();
    // Only the part of this control inside the parent is rendered. The offset between that part's
    // corner and the control's corner places it on the image, which is (0, 0) when the control
    // lies fully inside.
    const QRect underneath = mine & parent->rect();
    if (!underneath.isEmpty()) {
        parent->render(&painter, underneath.topLeft() - mine.topLeft(), QRegion(underneath),
                       QWidget::RenderFlags());
    }
    paintLowerSiblings(painter);
}

void TEffectGControl::paintLowerSiblings(QPainter& painter) {
    QWidget* parent = parentWidget();
    // A parent's children are kept in stacking order, lowest first.
    for (QObject* child : parent->children()) {
        // Stopping at this control leaves out the siblings stacked above it, which Qt paints over
        // this control by itself.
        if (child == this) {
            break;
        }
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling == nullptr || sibling->isWindow() || !sibling->isVisibleTo(parent) ||
            !sibling->geometry().intersects(geometry())) {
            continue;
        }
        // Each sibling is shifted by the difference of positions: a sibling at (5, 5) under a
        // control at (10, 10) lands at (-5, -5) on the image.
        sibling->render(&painter, sibling->pos() - pos(), QRegion(), QWidget::DrawChildren);
    }
}

}  // namespace tidora
