// A painted control that draws through an off-screen image, and a 24-bit pixel copy of a
// bitmap that can blend towards another one.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

class QPainter;

namespace tidora {

// A 24-bit top-down copy of a bitmap: rows of blue, green, red bytes, each row padded to a
// multiple of 4 bytes.
class TEffectBmp {
public:
    explicit TEffectBmp(const QImage& bitmap);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int rowBytes() const { return m_rowBytes; }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

    // Blends this buffer towards `other` by `factor` (0 = unchanged, 1 = other). Buffers of
    // different sizes are left alone.
    void Morph(const TEffectBmp& other, double factor);
    void Draw(QPainter& painter, int x, int y) const;
    QImage toImage() const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_rowBytes = 0;
    std::vector<std::uint8_t> m_pixels;
};

// A copy of `picture` in which every pixel of exactly the colour of its bottom-left pixel is
// fully transparent.
QImage WithoutKeyColour(const QImage& picture);

// Draws `picture` at (x, y) leaving out every pixel of exactly the colour of its bottom-left
// pixel.
void DrawTransparentPicture(QPainter& painter, int x, int y, const QImage& picture);

// A painted control. Every paint builds the whole picture in an off-screen image first, so a
// redraw never flickers. When transparent, the image starts with what lies beneath the control:
// the parent's surface and the visible siblings stacked below it.
class TEffectGControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit TEffectGControl(QWidget* parent = nullptr);

    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    // The fill colour when not transparent (the palette's window colour, so it follows the
    // parent until set).
    QColor color() const;
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Called with the painter on the off-screen image, after the background is in place.
    virtual void DrawContent(QPainter& painter);
    // Repaints at once; the off-screen image covers the whole area, so nothing is erased first.
    void Redraw();

private:
    void paintBackground(QPainter& painter);
    void paintLowerSiblings(QPainter& painter);

    bool m_transparent = false;
};

}  // namespace tidora
