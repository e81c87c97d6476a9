#include "epMorph.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "WidgetAccessibility.h"

namespace tidora {

namespace {

constexpr double kMorphStep = 0.1;
// The focus frame: the light steel blue of the windows' accents, bright against the charcoal,
// navy and pressed faces of the glyphs alike.
const QColor kFocusFrameColour(150, 205, 255);
// A disabled button shows its normal picture in grey, half faded into what lies beneath.
constexpr double kDisabledOpacity = 0.45;

// Places `glyph` at (0, 0) on a white bitmap of `size` device pixels at `ratio`: a larger glyph
// is clipped, a smaller one padded, so that the two pictures of a morph always match.
QImage WorkingBitmap(const QImage& glyph, const QSize& size, qreal ratio) {
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(ratio);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, glyph);
    return bitmap;
}

QImage Greyed(const QImage& picture) {
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < grey.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(row));
        for (int col = 0; col < grey.width(); ++col) {
            const int level = qGray(line[col]);
            line[col] = qRgba(level, level, level, qAlpha(line[col]));
        }
    }
    return grey;
}

bool PlainKey(const QKeyEvent* event) {
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TepMorphButton::TepMorphButton(QWidget* parent) : TEffectGControl(parent) {
    InstallWidgetAccessibility();
    // Tab reaches the button; a click does not take the focus from where the user works.
    setFocusPolicy(Qt::TabFocus);
    resize(100, 100);
    m_morphTimer.setInterval(static_cast<int>(m_interval));
    connect(&m_morphTimer, &QTimer::timeout, this, &TepMorphButton::stepMorph);
}

void TepMorphButton::setUpGlyph(const QImage& glyph) {
    m_upGlyph = glyph.copy();
    Redraw();
}

void TepMorphButton::setActiveGlyph(const QImage& glyph) {
    m_activeGlyph = glyph.copy();
    Redraw();
}

void TepMorphButton::setDownGlyph(const QImage& glyph) {
    m_downGlyph = glyph.copy();
    Redraw();
}

void TepMorphButton::setGlyphsTransparent(bool transparent) {
    m_glyphsTransparent = transparent;
    Redraw();
}

void TepMorphButton::setInterval(quint32 milliseconds) {
    m_interval = milliseconds;
    const quint32 limit = std::numeric_limits<int>::max();
    m_morphTimer.setInterval(static_cast<int>(std::min(milliseconds, limit)));
}

void TepMorphButton::stepMorph() {
    if (m_step == Step::Up) {
        StepUp();
    } else {
        StepDown();
    }
}

void TepMorphButton::StepUp() {
    if (m_factor >= 1.0) {
        m_morphTimer.stop();
        m_factor = 1.0;
        return;
    }
    m_factor += kMorphStep;
    Redraw();
}

void TepMorphButton::StepDown() {
    if (m_factor <= 0.0) {
        m_morphTimer.stop();
        m_factor = 0.0;
        return;
    }
    m_factor -= kMorphStep;
    Redraw();
}

void TepMorphButton::StartMorph(Step step) {
    // The factor is left where it is, so an interrupted fade turns back without a jump.
    m_step = step;
    m_morphTimer.start();
}

void TepMorphButton::MouseEnter() {
    m_hot = true;
    if (m_pressed && !m_downGlyph.isNull()) {
        m_factor = 1.0;
        Redraw();
    } else {
        StartMorph(Step::Up);
    }
    if (m_activeSound != nullptr) {
        m_activeSound->Play();
    }
}

void TepMorphButton::MouseLeave() {
    m_hot = false;
    if (m_pressed && !m_downGlyph.isNull()) {
        m_factor = 1.0;
        Redraw();
    }
    StartMorph(Step::Down);
}

void TepMorphButton::TrackHot(const QPointF& position) {
    const bool inside = rect().contains(position.toPoint());
    if (inside && !m_hot) {
        MouseEnter();
    } else if (!inside && m_hot) {
        MouseLeave();
    }
}

void TepMorphButton::enterEvent(QEnterEvent* event) {
    if (!m_hot && isEnabled()) {
        MouseEnter();
    }
    TEffectGControl::enterEvent(event);
}

void TepMorphButton::leaveEvent(QEvent* event) {
    if (m_hot) {
        MouseLeave();
    }
    TEffectGControl::leaveEvent(event);
}

void TepMorphButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        TEffectGControl::mousePressEvent(event);
        return;
    }
    if (!m_pressed) {
        m_pressed = true;
        m_hot = true;
        if (!m_downGlyph.isNull()) {
            m_morphTimer.stop();
            Redraw();
        }
    }
    event->accept();
}

void TepMorphButton::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed) {
        TrackHot(event->position());
    }
    TEffectGControl::mouseMoveEvent(event);
}

void TepMorphButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        TEffectGControl::mouseReleaseEvent(event);
        return;
    }
    TrackHot(event->position());
    m_pressed = false;
    if (!m_downGlyph.isNull() && !m_morphTimer.isActive()) {
        m_factor = m_hot ? 1.0 : 0.0;
        Redraw();
    }
    event->accept();
    if (m_hot) {
        click();
    }
}

void TepMorphButton::click() {
    if (!isEnabled()) {
        return;
    }
    if (m_clickSound != nullptr) {
        m_clickSound->Play();
    }
    emit clicked();
}

void TepMorphButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Space && PlainKey(event)) {
        // Held down, the button shows its pressed picture; it acts when Space comes up.
        if (!event->isAutoRepeat() && !m_spaceHeld) {
            m_spaceHeld = true;
            Redraw();
        }
        event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && PlainKey(event)) {
        event->accept();
        if (!event->isAutoRepeat()) {
            click();
        }
        return;
    }
    TEffectGControl::keyPressEvent(event);
}

void TepMorphButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_spaceHeld) {
        m_spaceHeld = false;
        Redraw();
        event->accept();
        click();
        return;
    }
    TEffectGControl::keyReleaseEvent(event);
}

void TepMorphButton::focusInEvent(QFocusEvent* event) {
    TEffectGControl::focusInEvent(event);
    update();
}

void TepMorphButton::focusOutEvent(QFocusEvent* event) {
    // Space let go elsewhere does not act here.
    m_spaceHeld = false;
    TEffectGControl::focusOutEvent(event);
    update();
}

void TepMorphButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        ResetState();
    }
    TEffectGControl::changeEvent(event);
}

void TepMorphButton::ResetState() {
    m_morphTimer.stop();
    m_factor = 0.0;
    m_hot = false;
    m_pressed = false;
    m_spaceHeld = false;
    update();
}

QImage TepMorphButton::CurrentPicture() const {
    if (m_upGlyph.isNull() || m_activeGlyph.isNull()) {
        return {};
    }
    QImage picture;
    if (((m_hot && m_pressed) || m_spaceHeld) && !m_downGlyph.isNull()) {
        picture = m_downGlyph;
    } else {
        // The blend works on device pixels; the result keeps the normal picture's ratio, so a
        // twice-size picture draws at its logical size.
        const qreal ratio = m_upGlyph.devicePixelRatio();
        const QSize size = m_upGlyph.size();
        TEffectBmp blend(WorkingBitmap(m_upGlyph, size, ratio));
        blend.Morph(TEffectBmp(WorkingBitmap(m_activeGlyph, size, ratio)), m_factor);
        picture = blend.toImage();
        picture.setDevicePixelRatio(ratio);
    }
    return m_glyphsTransparent ? WithoutKeyColour(picture) : picture;
}

void TepMorphButton::DrawFocusFrame(QPainter& painter) const {
    QRect frame = rect();
    if (!m_upGlyph.isNull()) {
        frame &= QRect(QPoint(0, 0), m_upGlyph.deviceIndependentSize().toSize());
    }
    if (frame.width() < 3 || frame.height() < 3) {
        return;
    }
    // One logical pixel along the edge, over the glyph's own outline, its corners rounded like
    // the faces of the glyphs.
    const qreal radius = std::min(4.0, std::min(frame.width(), frame.height()) / 2.0 - 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kFocusFrameColour, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

void TepMorphButton::DrawContent(QPainter& painter) {
    const QImage picture = CurrentPicture();
    if (!picture.isNull()) {
        if (isEnabled()) {
            painter.drawImage(0, 0, picture);
        } else {
            painter.save();
            painter.setOpacity(kDisabledOpacity);
            painter.drawImage(0, 0, Greyed(picture));
            painter.restore();
        }
    }
    if (hasFocus()) {
        DrawFocusFrame(painter);
    }
}

}  // namespace tidora
