// Runs with QT_SCALE_FACTOR=2: the painted controls on a screen with a device pixel ratio of 2.
#include <QtTest>

#include "StCtrls.h"
#include "WidgetTestSupport.h"
#include "epMorph.h"

using tidora::TepMorphButton;
using tidora::TepStatusProgressPanel;

namespace {

// A picture of `logical` size at a device pixel ratio of 2, in one-device-pixel checks of two
// colours: any scaling on the way to the screen blurs or doubles them.
QImage TwiceSizeChecks(QSize logical, QColor first, QColor second) {
    QImage glyph(logical * 2, QImage::Format_RGB32);
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x)
            glyph.setPixelColor(x, y, (x + y) % 2 == 0 ? first : second);
    }
    glyph.setDevicePixelRatio(2);
    return glyph;
}

// What the widget shows, in device pixels.
QImage Shown(QWidget& widget) {
    const QPixmap grabbed = widget.grab();
    return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
}

// The part of `image` at `area` (device pixels), without its ratio, to compare pixel for pixel.
QImage Plain(const QImage& image, QRect area = {}) {
    QImage copy = area.isNull() ? image.copy() : image.copy(area);
    copy.setDevicePixelRatio(1);
    return copy.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TestSharpAt2x : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void morphButtonDrawsEachStatePixelForPixel_data();
    void morphButtonDrawsEachStatePixelForPixel();
    void transparentGlyphsKeepTheirDetail();
    void progressTextIsDrawnAtScreenDensity();
};

void TestSharpAt2x::initTestCase() {
    QWidget probe;
    QCOMPARE(probe.devicePixelRatioF(), 2.0);
}

void TestSharpAt2x::morphButtonDrawsEachStatePixelForPixel_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("up") << "up";
    QTest::newRow("active after the fade") << "active";
    QTest::newRow("held down") << "down";
}

void TestSharpAt2x::morphButtonDrawsEachStatePixelForPixel() {
    QFETCH(QString, state);
    const QImage up = TwiceSizeChecks({20, 12}, Qt::red, Qt::white);
    const QImage active = TwiceSizeChecks({20, 12}, Qt::blue, Qt::yellow);
    const QImage down = TwiceSizeChecks({20, 12}, Qt::green, Qt::black);
    TepMorphButton button;
    button.resize(20, 12);
    button.setUpGlyph(up);
    button.setActiveGlyph(active);
    button.setDownGlyph(down);
    if (state != "up") {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&button, &enter);
        for (int tick = 0; tick < 30 && button.morphTimerActive(); ++tick)
            button.stepMorph();
    }
    if (state == "down")
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));

    const QImage expected = state == "up" ? up : state == "active" ? active : down;
    const QImage shown = Shown(button);
    QCOMPARE(shown.size(), QSize(40, 24));
    QCOMPARE(Plain(shown), Plain(expected));
}

void TestSharpAt2x::transparentGlyphsKeepTheirDetail() {
    QImage glyph = TwiceSizeChecks({10, 10}, Qt::red, Qt::white);
    glyph.setPixelColor(0, glyph.height() - 1, Qt::magenta);  // the key colour
    TepMorphButton button;
    button.resize(10, 10);
    button.setColor(Qt::gray);
    button.setUpGlyph(glyph);
    button.setActiveGlyph(glyph);
    button.setGlyphsTransparent(true);
    const QImage shown = Shown(button);
    QCOMPARE(shown.pixelColor(0, 19), QColor(Qt::gray));
    QCOMPARE(shown.pixelColor(1, 19), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(2, 19), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(18, 0), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(19, 0), QColor(Qt::white));
}

// Text scaled up from a plain-density drawing comes in 2 x 2 blocks of one colour; drawn at the
// screen's density it has detail within a block.
void TestSharpAt2x::progressTextIsDrawnAtScreenDensity() {
    TepStatusProgressPanel panel;
    panel.resize(120, 20);
    panel.setPanelColor(Qt::black);
    panel.setFontColor(Qt::white);
    panel.setProgress(0);
    const QImage shown = Shown(panel);
    QCOMPARE(shown.size(), QSize(240, 40));
    bool detailWithinBlock = false;
    for (int y = 0; y + 1 < shown.height() && !detailWithinBlock; y += 2) {
        for (int x = 0; x + 1 < shown.width() && !detailWithinBlock; x += 2) {
            const QRgb corner = shown.pixel(x, y);
            detailWithinBlock = shown.pixel(x + 1, y) != corner ||
                                shown.pixel(x, y + 1) != corner ||
                                shown.pixel(x + 1, y + 1) != corner;
        }
    }
    QVERIFY(detailWithinBlock);
}

QTEST_MAIN(TestSharpAt2x)
#include "TestSharpAt2x.moc"
