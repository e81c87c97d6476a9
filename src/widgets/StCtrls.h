// A small painted progress bar with an optional centred percentage, drawn in two colours where
// the bar covers it.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace tidora {

class TepStatusProgressPanel : public QWidget {
    Q_OBJECT

public:
    enum TBarKind { bkBar, bk3DBar, bkGlyphBar };
    Q_ENUM(TBarKind)
    enum TProgressKind { pkHorizontalBar, pkVerticalBar };
    Q_ENUM(TProgressKind)
    enum TFrameKind { fkLowered, fkRaised, fkNone };
    Q_ENUM(TFrameKind)

private:
    Q_PROPERTY(QImage barGlyph READ barGlyph WRITE setBarGlyph)
    Q_PROPERTY(TBarKind barKind READ barKind WRITE setBarKind)
    Q_PROPERTY(TProgressKind kind READ kind WRITE setKind)
    Q_PROPERTY(qint32 minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(qint32 maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(qint32 progress READ progress WRITE setProgress)
    Q_PROPERTY(bool showProgressInfo READ showProgressInfo WRITE setShowProgressInfo)
    Q_PROPERTY(QColor barTextColor READ barTextColor WRITE setBarTextColor)
    Q_PROPERTY(QColor barColor READ barColor WRITE setBarColor)
    Q_PROPERTY(QColor panelColor READ panelColor WRITE setPanelColor)
    Q_PROPERTY(quint8 frameOffset READ frameOffset WRITE setFrameOffset)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(TFrameKind frameKind READ frameKind WRITE setFrameKind)
    Q_PROPERTY(QColor frameInnerColor READ frameInnerColor WRITE setFrameInnerColor)
    Q_PROPERTY(QColor frameOuterColor READ frameOuterColor WRITE setFrameOuterColor)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)

public:
    explicit TepStatusProgressPanel(QWidget* parent = nullptr);

    // Tile pattern of the glyph bar; the panel keeps its own copy.
    const QImage& barGlyph() const { return m_barGlyph; }
    void setBarGlyph(const QImage& glyph);
    TBarKind barKind() const { return m_barKind; }
    void setBarKind(TBarKind kind);
    TProgressKind kind() const { return m_kind; }
    void setKind(TProgressKind kind);

    qint32 minValue() const { return m_minValue; }
    void setMinValue(qint32 value);
    qint32 maxValue() const { return m_maxValue; }
    void setMaxValue(qint32 value);
    qint32 progress() const { return m_progress; }
    // Clamps to minValue..maxValue and redraws the bar area at once, so that a long loop on the
    // UI thread shows its progress without processing events.
    void setProgress(qint32 value);

    bool showProgressInfo() const { return m_showProgressInfo; }
    void setShowProgressInfo(bool show);
    QColor barTextColor() const { return m_barTextColor; }
    void setBarTextColor(const QColor& color);
    QColor barColor() const { return m_barColor; }
    void setBarColor(const QColor& color);
    QColor panelColor() const { return m_panelColor; }
    void setPanelColor(const QColor& color);
    quint8 frameOffset() const { return m_frameOffset; }
    void setFrameOffset(quint8 offset);
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    TFrameKind frameKind() const { return m_frameKind; }
    void setFrameKind(TFrameKind kind);
    QColor frameInnerColor() const { return m_frameInnerColor; }
    void setFrameInnerColor(const QColor& color);
    QColor frameOuterColor() const { return m_frameOuterColor; }
    void setFrameOuterColor(const QColor& color);
    // Fills the whole control under the frame and the bar (the palette's window colour).
    QColor color() const;
    void setColor(const QColor& color);
    // Colour of the text outside the bar (the palette's window text colour).
    QColor fontColor() const;
    void setFontColor(const QColor& color);

    // Derived values, from the current size and position.
    int innerWidth() const;
    int innerHeight() const;
    int percentage() const;
    int barWidth() const { return innerWidth() * percentage() / 100; }
    int barHeight() const { return innerHeight() * percentage() / 100; }
    // Where the bar area lies on the control.
    QRect barArea() const;
    // The text shown: Text, then the percentage when ShowProgressInfo is on.
    QString displayText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFrame(QPainter& painter) const;
    QImage renderBarArea() const;
    void paintBar(QPainter& painter, const QRect& barPart) const;
    void tileGlyph(QPainter& painter, const QRect& barPart) const;

    QImage m_barGlyph;
    TBarKind m_barKind = bkBar;
    TProgressKind m_kind = pkHorizontalBar;
    qint32 m_minValue = 0;
    qint32 m_maxValue = 100;
    qint32 m_progress = 0;
    bool m_showProgressInfo = true;
    QColor m_barTextColor = Qt::white;
    QColor m_barColor = QColor(0, 0, 128);
    QColor m_panelColor = Qt::white;
    quint8 m_frameOffset = 0;
    QString m_text;
    TFrameKind m_frameKind = fkNone;
    QColor m_frameInnerColor;
    QColor m_frameOuterColor;
};

}  // namespace tidora
