/*
 * Checks TepStatusProgressPanel: its defaults, how a requested progress is clamped into the
 * min..max range and turned into a percentage and a bar size, the text it shows, and what it
 * paints. Most tests set up a panel, then either read its derived getters or render it with
 * Rendered and compare pixels against the bar, panel, frame and text colours. Pixel checks that
 * involve text use CrispFont, so text pixels carry no blended colours. PaintRecorder is installed
 * as an event filter to capture which rectangles a progress change repaints.
 */
#include <QEvent>
#include <QPaintEvent>
#include <QtTest>
#include <limits>

#include "StCtrls.h"
#include "WidgetTestSupport.h"

using tidora::TepStatusProgressPanel;
using tidora::test::Rendered;

namespace {

// The expected default bar colour; renders compare bar pixels against it.
const QColor kNavy(0, 0, 128);

// Records the rectangles of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    QList<QRect> rects;

protected:
    // Only records: passing the event on to QObject::eventFilter, which returns false, lets the
    // panel still receive and paint it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        }
        return QObject::eventFilter(watched, event);
    }
};

// A crisp font, so that every text pixel is exactly the text colour.
QFont CrispFont() {
    QFont font;
    font.setPixelSize(14);
    // Without antialiasing, glyph edges are not blends, so the checks can demand exactly the font
    // or bar text colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

class TestStatusProgressPanel : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void derivedValues_data();
    void derivedValues();
    void rangeChangesMovePosition();
    void displayText_data();
    void displayText();
    void noTextDrawnWithoutInfoOrText();
    void raisedFrameInsetsBarArea();
    void textSplitsAtBarEdge_data();
    void textSplitsAtBarEdge();
    void raisedBarTextSitsOnePixelUpLeft();
    void glyphBarTilesFromBarCorner_data();
    void glyphBarTilesFromBarCorner();
    void progressRedrawsBarAreaAtOnce();
};

void TestStatusProgressPanel::defaults() {
    TepStatusProgressPanel panel;
    QCOMPARE(panel.size(), QSize(65, 17));
    QCOMPARE(panel.barKind(), TepStatusProgressPanel::bkBar);
    QCOMPARE(panel.kind(), TepStatusProgressPanel::pkHorizontalBar);
    QCOMPARE(panel.frameKind(), TepStatusProgressPanel::fkNone);
    QCOMPARE(panel.minValue(), 0);
    QCOMPARE(panel.maxValue(), 100);
    QCOMPARE(panel.progress(), 0);
    QVERIFY(panel.showProgressInfo());
    QCOMPARE(panel.barColor(), kNavy);
    QCOMPARE(panel.barTextColor(), QColor(Qt::white));
    QCOMPARE(panel.panelColor(), QColor(Qt::white));
    QCOMPARE(panel.frameOffset(), 0);
    QVERIFY(panel.text().isEmpty());
    QVERIFY(panel.barGlyph().isNull());
}

void TestStatusProgressPanel::derivedValues_data() {
    QTest::addColumn<int>("minValue");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("barHeight");

    // With these bounds max - min is 2^32 - 1, which does not fit an int, so the expected 50%
    // needs the span computed in a wider type: 0 - min is 2^31, and 2^31 * 100 / (2^32 - 1)
    // truncates to 50.
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    // On a 100 x 20 control without a frame.
    // clang-format off
    QTest::newRow("above the range")      << 0   << 100 << 150 << 100 << 100 << 100 << 20;
    // A request below the minimum clamps to it, giving zero percent and an empty bar.
    QTest::newRow("below the range")      << 0   << 100 << -5  << 0   << 0   << 0   << 0;
    QTest::newRow("half")                 << 0   << 100 << 50  << 50  << 50  << 50  << 10;
    // 29% of the 20-pixel height is 5.8, truncated to 5.
    QTest::newRow("whole percent stays")  << 0   << 100 << 29  << 29  << 29  << 29  << 5;
    // 2 of 3 is 66.67%, truncated to 66; the bar height likewise truncates 13.3 to 13.
    QTest::newRow("thirds truncate")      << 0   << 3   << 2   << 2   << 66  << 66  << 13;
    // The percentage counts from the minimum: 0 lies 50 of the 100 steps above -50.
    QTest::newRow("negative range")       << -50 << 50  << 0   << 0   << 50  << 50  << 10;
    // A range whose minimum equals its maximum yields 0% rather than a division by zero.
    QTest::newRow("empty range")          << 7   << 7   << 7   << 7   << 0   << 0   << 0;
    QTest::newRow("full 32-bit range")    << kLowest << kHighest << 0 << 0 << 50 << 50 << 10;
    // clang-format on
}

void TestStatusProgressPanel::derivedValues() {
    QFETCH(int, minValue);
    QFETCH(int, maxValue);
    QFETCH(int, requested);
    TepStatusProgressPanel panel;
    panel.resize(100, 20);
    panel.setMinValue(minValue);
    panel.setMaxValue(maxValue);
    panel.setProgress(requested);
    QTEST(panel.progress(), "progress");
    QTEST(panel.percentage(), "percentage");
    QTEST(panel.barWidth(), "barWidth");
    QTEST(panel.barHeight(), "barHeight");
}

// Changing a bound moves a progress left outside it: lowering max to 20 pulls 30 down to 20,
// raising min to 60 lifts 20 up to 60, and max 60 leaves the empty range 60..60 at 0%.
void TestStatusProgressPanel::rangeChangesMovePosition() {
    TepStatusProgressPanel panel;
    panel.setProgress(30);
    panel.setMaxValue(20);
    QCOMPARE(panel.progress(), 20);
    panel.setMaxValue(100);
    panel.setMinValue(60);
    QCOMPARE(panel.progress(), 60);
    panel.setMaxValue(60);
    QCOMPARE(panel.percentage(), 0);
}

void TestStatusProgressPanel::displayText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("showInfo");
    QTest::addColumn<QString>("shown");
    QTest::newRow("percentage alone") << QString() << true << "25%";
    // The text keeps its own trailing space and the percentage follows it directly, so the panel
    // adds no separator.
    QTest::newRow("text then percentage") << "清理 " << true << "清理 25%";
    QTest::newRow("text alone") << "清理" << false << "清理";
    // With neither text nor info, the shown text is empty.
    QTest::newRow("nothing") << QString() << false << QString();
}

void TestStatusProgressPanel::displayText() {
    QFETCH(QString, text);
    QFETCH(bool, showInfo);
    TepStatusProgressPanel panel;
    panel.setText(text);
    panel.setShowProgressInfo(showInfo);
    panel.setProgress(25);
    QTEST(panel.displayText(), "shown");
}

void TestStatusProgressPanel::noTextDrawnWithoutInfoOrText() {
    TepStatusProgressPanel panel;
    panel.resize(100, 20);
    panel.setShowProgressInfo(false);
    panel.setProgress(50);
    const QImage image = Rendered(panel);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Progress 50 on a 100-wide frameless panel fills columns 0 to 49 with the default
            // navy bar; the rest is the white panel colour, and no text pixel may appear.
            const QColor expected = x < 50 ? kNavy : QColor(Qt::white);
            QCOMPARE(image.pixelColor(x, y), expected);
        }
    }
}

void TestStatusProgressPanel::raisedFrameInsetsBarArea() {
    TepStatusProgressPanel panel;
    panel.resize(100, 20);
    panel.setFrameKind(TepStatusProgressPanel::fkRaised);
    panel.setFrameOffset(2);
    panel.setShowProgressInfo(false);
    panel.setColor(Qt::green);
    panel.setFrameInnerColor(Qt::red);
    panel.setFrameOuterColor(Qt::blue);
    // Each side loses the offset of 2 plus a one-pixel frame line: 100 - 2 * (2 + 1) = 94 and 20 -
    // 6 = 14, with the bar area starting at 2 + 1 = 3.
    QCOMPARE(panel.innerWidth(), 94);
    QCOMPARE(panel.innerHeight(), 14);
    QCOMPARE(panel.barArea(), QRect(3, 3, 94, 14));

    const QImage image = Rendered(panel);
    // Pixels inside the offset margin show the control colour set with setColor.
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::green));
    QCOMPARE(image.pixelColor(98, 18), QColor(Qt::green));
    // Raised: the light colour on the top and left edges, the dark one on the bottom and right.
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::red));
    QCOMPARE(image.pixelColor(50, 2), QColor(Qt::red));
    QCOMPARE(image.pixelColor(2, 10), QColor(Qt::red));
    QCOMPARE(image.pixelColor(97, 10), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(50, 17), QColor(Qt::blue));
    // Progress is 0, so the whole bar area, from its first pixel (3,3) to its last (96,16), is the
    // white panel colour.
    QCOMPARE(image.pixelColor(3, 3), QColor(Qt::white));
    QCOMPARE(image.pixelColor(96, 16), QColor(Qt::white));
}

void TestStatusProgressPanel::textSplitsAtBarEdge_data() {
    QTest::addColumn<TepStatusProgressPanel::TProgressKind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("horizontal") << TepStatusProgressPanel::pkHorizontalBar << QSize(160, 24);
    QTest::newRow("vertical") << TepStatusProgressPanel::pkVerticalBar << QSize(160, 30);
}

// Every pixel of the bar part is the bar or its text colour, every pixel of the rest the panel
// or the font colour, and the text reaches both sides of the edge.
void TestStatusProgressPanel::textSplitsAtBarEdge() {
    QFETCH(TepStatusProgressPanel::TProgressKind, kind);
    QFETCH(QSize, size);
    TepStatusProgressPanel panel;
    panel.resize(size);
    panel.setKind(kind);
    panel.setFont(CrispFont());
    panel.setFontColor(Qt::black);
    // Wide letters make the text long enough to reach across the edge the test checks.
    panel.setText("MMMMMMMMMMMM");
    panel.setShowProgressInfo(false);
    panel.setProgress(50);
    const bool horizontal = kind == TepStatusProgressPanel::pkHorizontalBar;
    // The bar grows from the left when horizontal and up from the bottom when vertical, so in the
    // vertical case the bar begins at height - barHeight.
    const int edge = horizontal ? panel.barWidth() : size.height() - panel.barHeight();

    const QImage image = Rendered(panel);
    int textInBarNearEdge = 0;
    int textInRestNearEdge = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int along = horizontal ? x : y;
            const bool inBar = horizontal ? along < edge : along >= edge;
            // Only text pixels within 6 of the edge count as evidence that the text crosses it.
            const bool nearEdge = qAbs(along - edge) <= 6;
            const QColor pixel = image.pixelColor(x, y);
            if (inBar) {
                QVERIFY2(pixel == kNavy || pixel == QColor(Qt::white),
                         qPrintable(QString("bar pixel %1,%2").arg(x).arg(y)));
                // Inside the bar the text is drawn in the default bar text colour, white; outside
                // it in the font colour, black.
                textInBarNearEdge += nearEdge && pixel == QColor(Qt::white);
            } else {
                QVERIFY2(pixel == QColor(Qt::white) || pixel == QColor(Qt::black),
                         qPrintable(QString("rest pixel %1,%2").arg(x).arg(y)));
                textInRestNearEdge += nearEdge && pixel == QColor(Qt::black);
            }
        }
    }
    QVERIFY(textInBarNearEdge > 0);
    QVERIFY(textInRestNearEdge > 0);
}

void TestStatusProgressPanel::raisedBarTextSitsOnePixelUpLeft() {
    // Renders an 80 x 24 panel with the default percentage text; red and green frame colours make
    // the 3D bar's frame recognisable.
    auto render = [](TepStatusProgressPanel::TBarKind barKind, int progress) {
        TepStatusProgressPanel panel;
        panel.resize(80, 24);
        panel.setFont(CrispFont());
        panel.setBarKind(barKind);
        panel.setFrameInnerColor(Qt::red);
        panel.setFrameOuterColor(Qt::green);
        panel.setProgress(progress);
        return Rendered(panel);
    };
    const QImage flat = render(TepStatusProgressPanel::bkBar, 100);
    const QImage raised = render(TepStatusProgressPanel::bk3DBar, 100);
    // At 100% the 3D bar covers the whole control, with the inner frame colour at the top-left
    // corner and the outer one at the bottom-right.
    QCOMPARE(raised.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(raised.pixelColor(79, 23), QColor(Qt::green));

    const QColor text(Qt::white);
    int textPixels = 0;
    // The bounds keep (x+1, y+1) inside the image and skip the first row and column and the last
    // two.
    for (int y = 1; y < raised.height() - 2; ++y) {
        for (int x = 1; x < raised.width() - 2; ++x) {
            const bool raisedText = raised.pixelColor(x, y) == text;
            // A text pixel at (x, y) in the 3D render must match one at (x+1, y+1) in the flat
            // render, so the raised text sits one pixel up and left.
            QCOMPARE(raisedText, flat.pixelColor(x + 1, y + 1) == text);
            textPixels += raisedText;
        }
    }
    QVERIFY(textPixels > 0);

    // A bar of 3 pixels or less is too short for its frame.
    const QImage shortBar = render(TepStatusProgressPanel::bk3DBar, 3);
    // The corner is plain bar colour, so no frame was drawn on this bar.
    QCOMPARE(shortBar.pixelColor(0, 0), kNavy);
}

void TestStatusProgressPanel::glyphBarTilesFromBarCorner_data() {
    QTest::addColumn<TepStatusProgressPanel::TFrameKind>("frameKind");
    QTest::addColumn<int>("frameOffset");
    QTest::newRow("no frame") << TepStatusProgressPanel::fkNone << 0;
    QTest::newRow("lowered frame, offset 1") << TepStatusProgressPanel::fkLowered << 1;
}

void TestStatusProgressPanel::glyphBarTilesFromBarCorner() {
    QFETCH(TepStatusProgressPanel::TFrameKind, frameKind);
    QFETCH(int, frameOffset);
    // A 4 x 4 green tile marked red at its top-left pixel shows where each copy of the glyph
    // starts.
    QImage glyph = tidora::test::SolidGlyph(QSize(4, 4), Qt::green);
    glyph.setPixelColor(0, 0, Qt::red);
    TepStatusProgressPanel panel;
    panel.resize(44, 12);
    panel.setFrameKind(frameKind);
    panel.setFrameOffset(frameOffset);
    panel.setBarKind(TepStatusProgressPanel::bkGlyphBar);
    panel.setBarGlyph(glyph);
    panel.setShowProgressInfo(false);
    panel.setProgress(50);

    const QRect area = panel.barArea();
    const int barEnd = area.left() + panel.barWidth();
    const QImage image = Rendered(panel);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Red must appear at every offset from the bar area's corner that is a multiple of 4,
            // so tiling starts at that corner rather than at the widget origin, also when a frame
            // insets the area.
            const bool tileCorner = (x - area.left()) % 4 == 0 && (y - area.top()) % 4 == 0;
            // Past the bar's end the white panel colour shows, so tile corners are expected only
            // from the area's left edge up to barEnd.
            const QColor expected = x >= barEnd  ? QColor(Qt::white)
                                    : tileCorner ? QColor(Qt::red)
                                                 : QColor(Qt::green);
            QVERIFY2(image.pixelColor(x, y) == expected,
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void TestStatusProgressPanel::progressRedrawsBarAreaAtOnce() {
    TepStatusProgressPanel panel;
    panel.resize(100, 20);
    panel.setFrameKind(TepStatusProgressPanel::fkLowered);
    panel.setFrameOffset(1);
    panel.show();
    // Waits until the panel is shown and drains pending events, so the initial paints are over
    // before recording starts.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();

    PaintRecorder recorder;
    panel.installEventFilter(&recorder);
    panel.setProgress(40);
    // No event processing in between: the bar area alone was painted right away.
    QCOMPARE(recorder.rects, QList<QRect>{panel.barArea()});

    // Repeating 40, and then requesting 0 once -3 has clamped to 0, leave the progress unchanged
    // and cause no paint; only the change to -3 paints, making two paints in all.
    panel.setProgress(40);
    panel.setProgress(-3);
    panel.setProgress(0);
    QCOMPARE(recorder.rects.size(), 2);
}

QTEST_MAIN(TestStatusProgressPanel)
#include "TestStatusProgressPanel.moc"
