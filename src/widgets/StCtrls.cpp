/*
 * A status-bar panel that shows a value between a minimum and a maximum as a filling bar, with
 * optional text and percentage, inside an optional 3D frame. Most setters store a value and
 * schedule a full repaint. setProgress instead repaints just the bar area at once and reports the
 * new value to accessibility. paintEvent draws the background and frame only when the dirty
 * rectangle reaches outside the bar area. It then draws the bar area from renderBarArea's image,
 * which splits it into a filled part and the rest and draws the text once clipped to each.
 */
#include "StCtrls.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "WidgetAccessibility.h"

namespace tidora {

namespace {

// A one-pixel frame on the outer ring of `rect`: the top and left edges in `topLeft`, the
// bottom and right edges (with the top-right and bottom-left corners) in `bottomRight`.
void DrawFrame3D(QPainter& painter, const QRect& rect, const QColor& topLeft,
                 const QColor& bottomRight) {
    if (rect.isEmpty()) {
        return;
    }
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.right();
    const int bottom = rect.bottom();
    // The top edge stops one pixel short of the right and the left edge one short of the bottom,
    // so the bottomRight colour owns the top-right and bottom-left corners.
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, top)), topLeft);
    painter.fillRect(QRect(QPoint(left, top), QPoint(left, bottom - 1)), topLeft);
    painter.fillRect(QRect(QPoint(right, top), QPoint(right, bottom)), bottomRight);
    painter.fillRect(QRect(QPoint(left, bottom), QPoint(right, bottom)), bottomRight);
}

}  // namespace

TepStatusProgressPanel::TepStatusProgressPanel(QWidget* parent)
    : QWidget(parent),
      m_frameInnerColor(palette().color(QPalette::Light)),
      m_frameOuterColor(palette().color(QPalette::Dark)) {
    InstallWidgetAccessibility();
    // The panel paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    resize(65, 17);
}

void TepStatusProgressPanel::setBarGlyph(const QImage& glyph) {
    // copy() gives the panel its own pixels, detached from the caller's image.
    m_barGlyph = glyph.copy();
    update();
}

void TepStatusProgressPanel::setBarKind(TBarKind kind) {
    m_barKind = kind;
    update();
}

void TepStatusProgressPanel::setKind(TProgressKind kind) {
    m_kind = kind;
    update();
}

void TepStatusProgressPanel::setMinValue(qint32 value) {
    if (value == m_minValue) {
        return;
    }
    m_minValue = value;
    // Raising the minimum pulls the current position up with it, so the position never lies below
    // the minimum.
    m_progress = std::max(m_progress, value);
    update();
}

void TepStatusProgressPanel::setMaxValue(qint32 value) {
    if (value == m_maxValue) {
        return;
    }
    m_maxValue = value;
    m_progress = std::min(m_progress, value);
    update();
}

void TepStatusProgressPanel::setProgress(qint32 value) {
    // Clamps into [minimum, maximum]: with 0 and 100, a value of 150 becomes 100. When that equals
    // the current position, nothing is repainted or reported.
    const qint32 clamped = std::min(std::max(value, m_minValue), m_maxValue);
    if (clamped == m_progress) {
        return;
    }
    m_progress = clamped;
    // The immediate repaint covers the bar area alone, so paintEvent finds that rectangle inside
    // barArea and skips the background and frame.
    repaint(barArea());
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, m_progress);
        QAccessible::updateAccessibility(&changed);
    }
}

void TepStatusProgressPanel::setShowProgressInfo(bool show) {
    m_showProgressInfo = show;
    update();
}

void TepStatusProgressPanel::setBarTextColor(const QColor& color) {
    m_barTextColor = color;
    update();
}

void TepStatusProgressPanel::setBarColor(const QColor& color) {
    m_barColor = color;
    update();
}

void TepStatusProgressPanel::setPanelColor(const QColor& color) {
    m_panelColor = color;
    update();
}

void TepStatusProgressPanel::setFrameOffset(quint8 offset) {
    m_frameOffset = offset;
    update();
}

void TepStatusProgressPanel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TepStatusProgressPanel::setFrameKind(TFrameKind kind) {
    m_frameKind = kind;
    update();
}

void TepStatusProgressPanel::setFrameInnerColor(const QColor& color) {
    m_frameInnerColor = color;
    update();
}

void TepStatusProgressPanel::setFrameOuterColor(const QColor& color) {
    m_frameOuterColor = color;
    update();
}

QColor TepStatusProgressPanel::color() const {
    return palette().color(QPalette::Window);
}

void TepStatusProgressPanel::setColor(const QColor& color) {
    QPalette changed = palette();
    changed.setColor(QPalette::Window, color);
    setPalette(changed);
    update();
}

QColor TepStatusProgressPanel::fontColor() const {
    return palette().color(QPalette::WindowText);
}

void TepStatusProgressPanel::setFontColor(const QColor& color) {
    QPalette changed = palette();
    changed.setColor(QPalette::WindowText, color);
    setPalette(changed);
    update();
}

int TepStatusProgressPanel::innerWidth() const {
    // The frame takes frameOffset + 1 pixels from each side: width 65 with offset 1 leaves an
    // inner width of 61.
    return m_frameKind == fkNone ? width() : width() - 2 * (m_frameOffset + 1);
}

int TepStatusProgressPanel::innerHeight() const {
    return m_frameKind == fkNone ? height() : height() - 2 * (m_frameOffset + 1);
}

int TepStatusProgressPanel::percentage() const {
    if (m_maxValue == m_minValue) {
        return 0;
    }
    // Multiplying first keeps whole percentages whole: 29 / 100 * 100 would come out just
    // below 29 and truncate to 28. Both products are exact in a double.
    const double done = (double(m_progress) - m_minValue) * 100.0;
    // With minimum 0, maximum 200 and progress 57, this is 5700 / 200 = 28.5, truncated to 28.
    return static_cast<int>(done / (double(m_maxValue) - m_minValue));
}

QRect TepStatusProgressPanel::barArea() const {
    const int inset = m_frameKind == fkNone ? 0 : m_frameOffset + 1;
    // Negative inner sizes become zero, so a panel too small for its frame gets an empty bar area
    // and renderBarArea draws nothing.
    return QRect(inset, inset, std::max(innerWidth(), 0), std::max(innerHeight(), 0));
}

QString TepStatusProgressPanel::displayText() const {
    if (!m_showProgressInfo) {
        return m_text;
    }
    return m_text + QString::number(percentage()) + QLatin1Char('%');
}

void TepStatusProgressPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = barArea();
    // A position change repaints the bar area alone; everything else is drawn only when
    // uncovered.
    if (!area.contains(event->rect())) {
        // The widget is marked opaque, so Qt clears nothing first; every pixel outside the bar
        // area must be filled here.
        painter.fillRect(rect(), color());
        paintFrame(painter);
    }
    const QImage bar = renderBarArea();
    if (!bar.isNull()) {
        painter.drawImage(area.topLeft(), bar);
    }
}

void TepStatusProgressPanel::paintFrame(QPainter& painter) const {
    const QRect framed =
        rect().adjusted(m_frameOffset, m_frameOffset, -m_frameOffset, -m_frameOffset);
    if (m_frameKind == fkLowered) {
        DrawFrame3D(painter, framed, m_frameOuterColor, m_frameInnerColor);
    } else if (m_frameKind == fkRaised) {
        DrawFrame3D(painter, framed, m_frameInnerColor, m_frameOuterColor);
    }
}

QImage TepStatusProgressPanel::renderBarArea() const {
    const int w = innerWidth();
    const int h = innerHeight();
    if (w <= 0 || h <= 0) {
        return {};
    }
    // Drawn at the screen's density, so the text stays sharp on a high-density screen.
    const qreal ratio = devicePixelRatioF();
    QImage image(QSize(w, h) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setFont(font());

    QRect barPart;
    QRect restPart;
    if (m_kind == pkHorizontalBar) {
        // Clamping the length to the inner width keeps the two parts inside the image whatever
        // barWidth returns.
        const int length = std::clamp(barWidth(), 0, w);
        barPart = QRect(0, 0, length, h);
        restPart = QRect(length, 0, w - length, h);
    } else {
        const int length = std::clamp(barHeight(), 0, h);
        // The vertical bar grows from the bottom: h 17 with length 5 gives the bar rows 12 to 16
        // and the rest rows 0 to 11.
        barPart = QRect(0, h - length, w, length);
        restPart = QRect(0, 0, w, h - length);
    }

    const QString text = displayText();
    const QFontMetrics metrics(font());
    // The text is centred in the inner area: width 61 with text 30 wide starts at 30 - 15 = 15.
    const int x = w / 2 - metrics.horizontalAdvance(text) / 2;
    const int y = h / 2 - metrics.height() / 2;
    const int baseline = metrics.ascent();

    painter.fillRect(restPart, m_panelColor);
    // The text is drawn in the font colour clipped to the rest part, then again in the bar text
    // colour clipped to the bar. A label that crosses the bar's end therefore changes colour
    // exactly there.
    if (!restPart.isEmpty() && !text.isEmpty()) {
        painter.setClipRect(restPart);
        painter.setPen(fontColor());
        painter.drawText(x, y + baseline, text);
    }
    if (!barPart.isEmpty()) {
        painter.setClipRect(barPart);
        paintBar(painter, barPart);
        // The raised bar's text sits one pixel up and left, as if lifted with the bar.
        const int shift = m_barKind == bk3DBar ? 1 : 0;
        painter.setPen(m_barTextColor);
        painter.drawText(x - shift, y - shift + baseline, text);
        const int length = m_kind == pkHorizontalBar ? barPart.width() : barPart.height();
        // The raised frame is left off until the bar is longer than 3 pixels along its direction.
        if (m_barKind == bk3DBar && length > 3) {
            DrawFrame3D(painter, barPart, m_frameInnerColor, m_frameOuterColor);
        }
    }
    return image;
}

void TepStatusProgressPanel::paintBar(QPainter& painter, const QRect& barPart) const {
    if (m_barKind == bkGlyphBar && !m_barGlyph.isNull()) {
        tileGlyph(painter, barPart);
    } else {
        painter.fillRect(barPart, m_barColor);
    }
}

void TepStatusProgressPanel::tileGlyph(QPainter& painter, const QRect& barPart) const {
    // A twice-size glyph tiles at its logical size.
    const QSize tileSize = m_barGlyph.deviceIndependentSize().toSize().expandedTo(QSize(1, 1));
    // The counts come from the whole widget's size rather than the bar's, and the loops run one
    // past them, so a partial last tile is still drawn. Anything drawn outside the bar is cut off
    // by the clip set before paintBar.
    const int columns = width() / tileSize.width();
    const int rows = height() / tileSize.height();
    for (int column = 0; column <= columns; ++column) {
        for (int row = 0; row <= rows; ++row) {
            painter.drawImage(barPart.left() + column * tileSize.width(),
                              barPart.top() + row * tileSize.height(), m_barGlyph);
        }
    }
}

}  // namespace tidora
