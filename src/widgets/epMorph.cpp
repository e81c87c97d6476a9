#include "epMorph.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace tidora {

namespace {

constexpr double kMorphStep = 0.1;

// Places `glyph` at (0, 0) on a white bitmap of `size`: a larger glyph is clipped, a smaller
// one padded, so that the two pictures of a morph always match.
QImage WorkingBitmap(const QImage& glyph, const QSize& size) {
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, glyph);
    return bitmap;
}

}  // namespace

TepMorphButton::TepMorphButton(QWidget* parent) : TEffectGControl(parent) {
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
    if (!m_hot) {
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
    if (m_hot) {
        if (m_clickSound != nullptr) {
            m_clickSound->Play();
        }
        emit clicked();
    }
    event->accept();
}

void TepMorphButton::DrawGlyph(QPainter& painter, const QImage& glyph) const {
    if (m_glyphsTransparent) {
        DrawTransparentPicture(painter, 0, 0, glyph);
    } else {
        painter.drawImage(0, 0, glyph);
    }
}

void TepMorphButton::DrawContent(QPainter& painter) {
    if (m_upGlyph.isNull() || m_activeGlyph.isNull()) {
        return;
    }
    if (m_hot && m_pressed && !m_downGlyph.isNull()) {
        DrawGlyph(painter, m_downGlyph);
        return;
    }
    const QSize size = m_upGlyph.size();
    TEffectBmp blend(WorkingBitmap(m_upGlyph, size));
    blend.Morph(TEffectBmp(WorkingBitmap(m_activeGlyph, size)), m_factor);
    if (m_glyphsTransparent) {
        DrawTransparentPicture(painter, 0, 0, blend.toImage());
    } else {
        blend.Draw(painter, 0, 0);
    }
}

}  // namespace tidora
