// A painted picture button that cross-fades from its normal to its highlighted picture while
// the mouse rests on it. It takes the focus by Tab, shows it with a frame and acts on Space and
// Enter like a push button. Pictures with a device pixel ratio above 1 (the "@2x" files) are
// drawn at their logical size, sharp on a high-density screen.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>

#include "EffectBase.h"
#include "wavctrl.h"

namespace tidora {

class TepMorphButton : public TEffectGControl {
    Q_OBJECT
    Q_PROPERTY(QImage upGlyph READ upGlyph WRITE setUpGlyph)
    Q_PROPERTY(QImage activeGlyph READ activeGlyph WRITE setActiveGlyph)
    Q_PROPERTY(QImage downGlyph READ downGlyph WRITE setDownGlyph)
    Q_PROPERTY(bool glyphsTransparent READ glyphsTransparent WRITE setGlyphsTransparent)
    Q_PROPERTY(quint32 interval READ interval WRITE setInterval)
    Q_PROPERTY(tidora::TepWavePlayer* clickSound READ clickSound WRITE setClickSound)
    Q_PROPERTY(tidora::TepWavePlayer* activeSound READ activeSound WRITE setActiveSound)

public:
    explicit TepMorphButton(QWidget* parent = nullptr);

    // The normal picture; its size is the size of the morph.
    const QImage& upGlyph() const { return m_upGlyph; }
    void setUpGlyph(const QImage& glyph);
    // The picture the button fades to while the mouse is over it.
    const QImage& activeGlyph() const { return m_activeGlyph; }
    void setActiveGlyph(const QImage& glyph);
    // The picture while the button is held down; optional.
    const QImage& downGlyph() const { return m_downGlyph; }
    void setDownGlyph(const QImage& glyph);
    // Leaves out the colour of each picture's bottom-left pixel.
    bool glyphsTransparent() const { return m_glyphsTransparent; }
    void setGlyphsTransparent(bool transparent);
    // Milliseconds between two morph steps.
    quint32 interval() const { return m_interval; }
    void setInterval(quint32 milliseconds);
    // Players are not owned; the reference clears itself when the player goes.
    TepWavePlayer* clickSound() const { return m_clickSound; }
    void setClickSound(TepWavePlayer* player) { m_clickSound = player; }
    TepWavePlayer* activeSound() const { return m_activeSound; }
    void setActiveSound(TepWavePlayer* player) { m_activeSound = player; }

    // 0 shows the up picture, 1 the active one.
    double morphFactor() const { return m_factor; }
    bool hot() const { return m_hot; }
    bool pressed() const { return m_pressed; }
    bool morphTimerActive() const { return m_morphTimer.isActive(); }
    // One tick of the morph timer: a step up or down. Tests step it directly.
    void stepMorph();

public slots:
    // Acts as a completed click would: the click sound, then clicked(). Nothing while disabled.
    void click();

signals:
    // The left button was released over the button, Space was released or Enter pressed while
    // it had the focus, or assistive technology pressed it.
    void clicked();

protected:
    void DrawContent(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Step { Up, Down };

    void MouseEnter();
    void MouseLeave();
    // Enters or leaves when the pointer crossed the edge while the button was held; the window
    // system keeps a held mouse with the button and reports no crossing then.
    void TrackHot(const QPointF& position);
    void StartMorph(Step step);
    void StepUp();
    void StepDown();
    // The picture of the current state, blended and with the key colour left out as set.
    QImage CurrentPicture() const;
    void DrawFocusFrame(QPainter& painter) const;
    // Back to the normal picture at once: no fade, no press, not hot.
    void ResetState();

    QImage m_upGlyph;
    QImage m_activeGlyph;
    QImage m_downGlyph;
    bool m_glyphsTransparent = false;
    quint32 m_interval = 100;
    QPointer<TepWavePlayer> m_clickSound;
    QPointer<TepWavePlayer> m_activeSound;

    double m_factor = 0.0;
    bool m_hot = false;
    bool m_pressed = false;
    bool m_spaceHeld = false;  // Space is down while the button has the focus
    QTimer m_morphTimer;
    Step m_step = Step::Up;
};

}  // namespace tidora
