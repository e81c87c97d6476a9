/*
 * Exercises TepMorphButton, which fades from its normal to its active picture while the pointer is
 * over it and shows a down picture while pressed. It also plays sounds and answers keys, focus and
 * disabling. It exercises TEffectBmp too, the padded BGR pixel buffer whose Morph does the
 * blending. Tests drive the fade by calling stepMorph by hand instead of waiting for the timer, so
 * each step can be checked. Pointer entry and exit are sent as synthetic events. Results are read
 * as pixels through Rendered. The helpers at the top build buttons with solid red and blue
 * pictures, parents with known painting, and windows for Tab-order checks.
 */
#include <QEnterEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

#include "EffectBase.h"
#include "WidgetTestSupport.h"
#include "epMorph.h"

using tidora::TEffectBmp;
using tidora::TepMorphButton;
using tidora::TepWavePlayer;
using tidora::test::Rendered;
using tidora::test::SolidGlyph;

namespace {

// Steps of 0.1 do not add up exactly in binary floating point (three of them are not exactly 0.3),
// so factors are compared within this margin.
constexpr double kStepTolerance = 1e-9;
// Inside every button these tests build, the smallest of which is 10 x 10.
const QPoint kInside(10, 10);
// Negative in both axes, so it lies outside any widget whatever its size.
const QPoint kOutside(-15, -15);

// Enters without a real pointer. The local, window and screen positions are all set to kInside, so
// the button starts its fade towards the active picture.
void Enter(TepMorphButton& button) {
    const QPointF position(kInside);
    QEnterEvent event(position, position, position);
    QCoreApplication::sendEvent(&button, &event);
}

void Leave(TepMorphButton& button) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &event);
}

// Steps the morph timer until it stops, as its ticks would.
void RunMorphToEnd(TepMorphButton& button) {
    // A fade of 0.1 steps needs about eleven ticks. The cap of 30 stops a timer that never ends
    // from hanging the test. If the check below fails, it returns only from this helper, and the
    // calling test still ends up marked as failed.
    for (int tick = 0; tick < 30 && button.morphTimerActive(); ++tick) {
        button.stepMorph();
    }
    QVERIFY(!button.morphTimerActive());
}

// A button of `size` with a red normal and a blue active picture of that size.
void SetUpRedBlue(TepMorphButton& button, QSize size = QSize(20, 20)) {
    // Resized first, so the red and blue pictures match the button's size in this setup.
    button.resize(size);
    button.setUpGlyph(SolidGlyph(size, Qt::red));
    button.setActiveGlyph(SolidGlyph(size, Qt::blue));
}

// A parent that paints a green line across its surface at y = 20.
class LinedParent : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 20, width(), 1, Qt::green);
    }
};

// With autoFillBackground and a Window colour, the child paints itself solid. The parent owns it,
// and its creation order decides whether it lies below or above a later button.
QWidget* FilledChild(QWidget* parent, QRect geometry, QColor color) {
    auto* child = new QWidget(parent);
    child->setGeometry(geometry);
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, color);
    child->setPalette(palette);
    return child;
}

// Colour expected on each one-pixel edge of a button that has keyboard focus.
const QColor kFocusFrame(150, 205, 255);

// A window with a line edit, then `count` buttons, shown and active so that Tab moves the focus.
struct TabWindow {
    // Declared before edit, so the window already exists when edit's initializer makes it the
    // edit's parent, which also owns it.
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    QList<TepMorphButton*> buttons;

    // Buttons are 20 x 20 at x = 70, 100, 130, created after the edit. With Qt's default tab
    // order, Tab goes from the edit to the first button.
    explicit TabWindow(int count) {
        window.resize(200, 60);
        edit->setGeometry(0, 0, 60, 20);
        for (int i = 0; i < count; ++i) {
            auto* button = new TepMorphButton(&window);
            button->setGeometry(70 + i * 30, 0, 20, 20);
            SetUpRedBlue(*button);
            buttons << button;
        }
    }

    // The window must be active for keyboard focus and Tab to work. Returns whether that happened,
    // so callers wrap it in QVERIFY.
    bool show() {
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        return QTest::qWaitForWindowActive(&window);
    }
};

}  // namespace

// Each slot is one Qt Test case. A slot ending in _data supplies the rows for the slot of the same
// name without the suffix.
class TestMorphButton : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void blendChannels_data();
    void blendChannels();
    void blendLeavesBuffersOfOtherSizeAlone();
    void bufferRowsArePaddedBgr();
    void fadeInStepsUpToOne();
    void interruptedFadeReversesWithoutJump();
    void clickOnlyOnLeftReleaseOver_data();
    void clickOnlyOnLeftReleaseOver();
    void downGlyphShownAtOnce();
    void pressWithoutDownGlyphChangesNothing();
    void activeGlyphOfOtherSizeClippedOrPadded_data();
    void activeGlyphOfOtherSizeClippedOrPadded();
    void glyphsTransparentLeavesOutBottomLeftColour();
    void transparentPaintsParentAndLowerSiblings();
    void soundsPlayOnEnterAndBeforeClick();
    void soundReferenceClearsWithPlayer();
    void keysActLikePushButton_data();
    void keysActLikePushButton();
    void spaceHeldShowsDownGlyphAndFocusLossCancels();
    void tabReachesEnabledButtonsAndShowsFrame();
    void clickLeavesFocusWhereItWas();
    void disabledButtonLooksGreyAndNeverActs();
};

void TestMorphButton::defaults() {
    TepMorphButton button;
    QCOMPARE(button.size(), QSize(100, 100));
    QCOMPARE(button.interval(), 100u);
    QCOMPARE(button.morphFactor(), 0.0);
    QVERIFY(!button.transparent());
    QVERIFY(!button.glyphsTransparent());
    QVERIFY(!button.morphTimerActive());
}

void TestMorphButton::blendChannels_data() {
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("other");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("black to white at half")  << 0   << 255 << 0.5  << 128;
    // Rounds to the nearest, with halves going to the even value. 1 + 0.5 * (2 - 1) = 1.5 gives 2,
    // the row below's 0.5 gives 0, and 0 to 255 at half is 127.5, giving 128.
    QTest::newRow("half rounds up to even")  << 1   << 2   << 0.5  << 2;
    QTest::newRow("half rounds down to even")<< 0   << 1   << 0.5  << 0;
    // 0.25 * 255 = 63.75 gives 64.
    QTest::newRow("quarter")                 << 0   << 255 << 0.25 << 64;
    QTest::newRow("factor 0 keeps own")      << 200 << 10  << 0.0  << 200;
    QTest::newRow("factor 1 gives other")    << 200 << 10  << 1.0  << 10;
    QTest::newRow("below 0 clamps")          << 200 << 10  << -0.1 << 200;
    QTest::newRow("above 1 clamps")          << 200 << 10  << 1.1  << 10;
    // A NaN factor blends like 0 and keeps the buffer's own value.
    QTest::newRow("not a number is 0")       << 200 << 10  << std::numeric_limits<double>::quiet_NaN() << 200;
    // clang-format on
}

void TestMorphButton::blendChannels() {
    QFETCH(int, own);
    QFETCH(int, other);
    QFETCH(double, factor);
    QFETCH(int, expected);
    // A 2 x 1 buffer. Pixel (1, 0) is the second one, so the check looks past the first pixel of
    // the row.
    TEffectBmp first(SolidGlyph(QSize(2, 1), QColor(own, own, own)));
    first.Morph(TEffectBmp(SolidGlyph(QSize(2, 1), QColor(other, other, other))), factor);
    QCOMPARE(first.toImage().pixelColor(1, 0), QColor(expected, expected, expected));
}

void TestMorphButton::blendLeavesBuffersOfOtherSizeAlone() {
    TEffectBmp first(SolidGlyph(QSize(2, 2), Qt::black));
    // A 2 x 2 buffer morphed towards a 2 x 3 one at full factor stays black, because Morph changes
    // nothing when the sizes differ.
    first.Morph(TEffectBmp(SolidGlyph(QSize(2, 3), Qt::white)), 1.0);
    QCOMPARE(first.toImage().pixelColor(1, 1), QColor(Qt::black));
}

// Each row holds 3 pixels of 3 bytes, which is 9 bytes, padded to 12 to reach a multiple of four,
// so 2 rows are 24 bytes. Bytes come in B, G, R order, so (1, 2, 3) is stored 3, 2, 1. Pixel (2,
// 1) starts at 12 + 2 * 3 = 18. Converting back must give the source image exactly.
void TestMorphButton::bufferRowsArePaddedBgr() {
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(Qt::black);
    source.setPixelColor(0, 0, QColor(1, 2, 3));
    source.setPixelColor(2, 1, QColor(4, 5, 6));
    const TEffectBmp bmp(source);
    QCOMPARE(bmp.rowBytes(), 12);
    const auto& pixels = bmp.pixels();
    QCOMPARE(pixels.size(), std::size_t{24});
    QCOMPARE((std::vector<int>{pixels[0], pixels[1], pixels[2]}), (std::vector<int>{3, 2, 1}));
    QCOMPARE((std::vector<int>{pixels[18], pixels[19], pixels[20]}), (std::vector<int>{6, 5, 4}));
    QCOMPARE(bmp.toImage(), source);
}

void TestMorphButton::fadeInStepsUpToOne() {
    TepMorphButton button;
    SetUpRedBlue(button);
    // Entering starts the timer but leaves the factor at 0. Only the first step raises it.
    Enter(button);
    QVERIFY(button.hot());
    QVERIFY(button.morphTimerActive());
    QCOMPARE(button.morphFactor(), 0.0);

    int ticks = 0;
    double previous = 0.0;
    while (button.morphTimerActive() && ticks < 20) {
        button.stepMorph();
        ++ticks;
        // Only ticks that leave the timer running are checked for a 0.1 rise. The tick that stops
        // the timer may add nothing.
        if (button.morphTimerActive()) {
            QVERIFY(std::abs(button.morphFactor() - previous - 0.1) < kStepTolerance);
            previous = button.morphFactor();
        }
    }
    // About ten steps of 0.1, then the tick that finds the factor at 1 stops the timer.
    QVERIFY(ticks >= 11 && ticks <= 12);
    QCOMPARE(button.morphFactor(), 1.0);
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::blue));
}

void TestMorphButton::interruptedFadeReversesWithoutJump() {
    TepMorphButton button;
    SetUpRedBlue(button);
    Enter(button);
    // Three steps take the factor to 0.3.
    for (int tick = 0; tick < 3; ++tick) {
        button.stepMorph();
    }
    // Leaving reverses from the current 0.3 instead of restarting, so one step brings 0.2.
    Leave(button);
    QVERIFY(!button.hot());
    QVERIFY(button.morphTimerActive());
    QVERIFY(std::abs(button.morphFactor() - 0.3) < kStepTolerance);
    button.stepMorph();
    QVERIFY(std::abs(button.morphFactor() - 0.2) < kStepTolerance);

    // Re-entering rises again from 0.2, so one step gives 0.3 with no jump.
    Enter(button);
    button.stepMorph();
    QVERIFY(std::abs(button.morphFactor() - 0.3) < kStepTolerance);

    Leave(button);
    RunMorphToEnd(button);
    QCOMPARE(button.morphFactor(), 0.0);
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::red));
}

void TestMorphButton::clickOnlyOnLeftReleaseOver_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("pressedMeanwhile");
    QTest::addColumn<int>("clicks");
    // clang-format off
    QTest::newRow("left released over")      << Qt::LeftButton   << QList<QPoint>{} << kInside << true << 1;
    // Moving out while held clears hot, and releasing outside gives no click.
    QTest::newRow("left released outside")   << Qt::LeftButton   << QList<QPoint>{kOutside} << kOutside << true << 0;
    // Dragging back in before release restores hot, and the release then clicks.
    QTest::newRow("left dragged back over")  << Qt::LeftButton   << QList<QPoint>{kOutside, kInside} << kInside << true << 1;
    // Only the left button makes the button pressed, so right and middle presses never click.
    QTest::newRow("right button")            << Qt::RightButton  << QList<QPoint>{} << kInside << false << 0;
    QTest::newRow("middle button")           << Qt::MiddleButton << QList<QPoint>{} << kInside << false << 0;
    // clang-format on
}

void TestMorphButton::clickOnlyOnLeftReleaseOver() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QPoint, release);
    QFETCH(bool, pressedMeanwhile);
    // The window is shown and exposed so that QTest's pointer events reach the button like real
    // ones.
    QWidget window;
    window.resize(120, 120);
    auto* morph = new TepMorphButton(&window);
    morph->setGeometry(40, 40, 30, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(morph, &TepMorphButton::clicked);

    QTest::mouseMove(morph, kInside);
    QTest::mousePress(morph, button, {}, kInside);
    QCOMPARE(morph->pressed(), pressedMeanwhile);
    for (const QPoint& point : moves) {
        QTest::mouseMove(morph, point);
        // While held, hot follows whether the pointer lies inside the button's rectangle.
        QCOMPARE(morph->hot(), QRect(QPoint(), morph->size()).contains(point));
    }
    QTest::mouseRelease(morph, button, {}, release);
    // Pressed is clear after every release, whichever mouse button and wherever it happens.
    QVERIFY(!morph->pressed());
    QTEST(int(clicks.size()), "clicks");
}

void TestMorphButton::downGlyphShownAtOnce() {
    TepMorphButton button;
    SetUpRedBlue(button);
    button.setDownGlyph(SolidGlyph(QSize(20, 20), Qt::green));
    Enter(button);
    button.stepMorph();

    // With a down picture set, a press stops the fade and shows green at once.
    QTest::mousePress(&button, Qt::LeftButton, {}, kInside);
    QVERIFY(!button.morphTimerActive());
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::green));

    // Leaving while held shows the highlighted picture and fades out from there.
    QTest::mouseMove(&button, kOutside);
    QCOMPARE(button.morphFactor(), 1.0);
    QVERIFY(button.morphTimerActive());
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::blue));

    // Coming back in while still held shows the down picture again.
    QTest::mouseMove(&button, kInside);
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::green));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, kInside);
    // Releasing over the button shows the fully active blue picture once more.
    QCOMPARE(button.morphFactor(), 1.0);
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::blue));
}

void TestMorphButton::pressWithoutDownGlyphChangesNothing() {
    TepMorphButton button;
    SetUpRedBlue(button);
    Enter(button);
    button.stepMorph();
    const QImage before = Rendered(button);
    // Without a down picture, a press keeps the fade running and changes no pixel.
    QTest::mousePress(&button, Qt::LeftButton, {}, kInside);
    QVERIFY(button.pressed());
    QVERIFY(button.morphTimerActive());
    QCOMPARE(Rendered(button), before);
}

void TestMorphButton::activeGlyphOfOtherSizeClippedOrPadded_data() {
    QTest::addColumn<QSize>("activeSize");
    QTest::newRow("narrow and tall") << QSize(5, 20);
    QTest::newRow("wide and short") << QSize(20, 4);
    QTest::newRow("larger") << QSize(20, 20);
}

// At the end of a fade the 10 x 10 normal picture's area shows the active picture where it
// reaches and white padding elsewhere; the rest of the 12 x 12 button stays grey.
void TestMorphButton::activeGlyphOfOtherSizeClippedOrPadded() {
    QFETCH(QSize, activeSize);
    TepMorphButton button;
    button.resize(12, 12);
    button.setColor(Qt::gray);
    button.setUpGlyph(SolidGlyph(QSize(10, 10), Qt::red));
    button.setActiveGlyph(SolidGlyph(activeSize, Qt::blue));
    Enter(button);
    RunMorphToEnd(button);

    const QImage image = Rendered(button);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // A pixel past the 10 x 10 normal picture is the button's grey. Inside it, a pixel is
            // blue where the active picture reaches and white elsewhere. For a 5 x 20 active
            // picture, x 0 to 4 is blue and x 5 to 9 is white for y below 10.
            const QColor expected = x >= 10 || y >= 10                                  ? Qt::gray
                                    : x < activeSize.width() && y < activeSize.height() ? Qt::blue
                                                                                        : Qt::white;
            QVERIFY2(image.pixelColor(x, y) == expected,
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

// With glyphsTransparent, the colour of a picture's bottom-left pixel is left out and the button
// colour shows through. Magenta goes in the normal pictures and cyan in the down picture, so only
// their centre pixels are drawn.
void TestMorphButton::glyphsTransparentLeavesOutBottomLeftColour() {
    QImage up = SolidGlyph(QSize(10, 10), Qt::magenta);
    up.setPixelColor(5, 5, Qt::red);
    QImage down = SolidGlyph(QSize(10, 10), Qt::cyan);
    down.setPixelColor(5, 5, Qt::yellow);
    TepMorphButton button;
    button.resize(10, 10);
    button.setColor(Qt::gray);
    button.setUpGlyph(up);
    button.setActiveGlyph(up);
    button.setDownGlyph(down);
    button.setGlyphsTransparent(true);

    QImage image = Rendered(button);
    QCOMPARE(image.pixelColor(0, 9), QColor(Qt::gray));
    // The top-right pixel is also magenta, so it is left out too, and not just the corner pixel
    // itself.
    QCOMPARE(image.pixelColor(9, 0), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));

    // The press shows the down picture, whose own bottom-left cyan is the colour left out.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(2, 2));
    image = Rendered(button);
    QCOMPARE(image.pixelColor(0, 9), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::yellow));
}

// A transparent button paints what lies beneath it: the parent and the siblings created before it,
// but not those created after. The button sits at (10, 10), so its pixel (5, 5) is parent point
// (15, 15) on the blue child. Pixel (25, 10) is on the parent's green line at y = 20. Pixel (35,
// 5) is parent point (45, 15), on the red child created later, which is left out.
void TestMorphButton::transparentPaintsParentAndLowerSiblings() {
    LinedParent parent;
    parent.resize(100, 100);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    parent.setPalette(palette);
    FilledChild(&parent, QRect(0, 0, 30, 100), Qt::blue);
    auto* button = new TepMorphButton(&parent);
    button->setGeometry(10, 10, 40, 40);
    FilledChild(&parent, QRect(40, 0, 20, 100), Qt::red);
    button->setTransparent(true);

    const QImage image = Rendered(*button);
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::blue));     // lower sibling
    QCOMPARE(image.pixelColor(25, 5), QColor(Qt::yellow));  // parent's colour
    QCOMPARE(image.pixelColor(25, 10), QColor(Qt::green));  // parent's own painting
    QCOMPARE(image.pixelColor(35, 5), QColor(Qt::yellow));  // upper sibling left out

    // The same on screen, through the window's own painting of the button.
    QTest::failOnWarning(QRegularExpression(".*"));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    button->repaint();
    // This grabs real screen pixels, in the parent's coordinates. At (45, 15) the red sibling lies
    // above the button and is seen.
    const QImage screen = parent.screen()->grabWindow(parent.winId()).toImage();
    QCOMPARE(screen.pixelColor(15, 15), QColor(Qt::blue));
    QCOMPARE(screen.pixelColor(35, 15), QColor(Qt::yellow));
    QCOMPARE(screen.pixelColor(35, 20), QColor(Qt::green));
    QCOMPARE(screen.pixelColor(45, 15), QColor(Qt::red));

    // Once transparency is off, the button colour fills it, as no picture is set.
    button->setTransparent(false);
    button->setColor(Qt::darkGray);
    QCOMPARE(Rendered(*button).pixelColor(5, 5), QColor(Qt::darkGray));
}

void TestMorphButton::soundsPlayOnEnterAndBeforeClick() {
    QStringList events;
    // Installs a sound function that records each wave's bytes as text instead of playing them.
    // The call returns the one it replaced, and that one is put back below.
    const auto previous = tidora::SetSoundCall([&](const QByteArray& wave, unsigned) {
        events << QString::fromLatin1(wave);
        return true;
    });
    TepWavePlayer activeSound;
    activeSound.wave()->setData("active");
    TepWavePlayer clickSound;
    clickSound.wave()->setData("click");
    TepMorphButton button;
    SetUpRedBlue(button);
    button.setActiveSound(&activeSound);
    button.setClickSound(&clickSound);
    // The expected order is the active sound on entry, then the click sound, then the clicked
    // signal.
    connect(&button, &TepMorphButton::clicked, [&] { events << "clicked"; });

    Enter(button);
    QTest::mouseClick(&button, Qt::LeftButton, {}, kInside);
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the recording function installed.
    tidora::SetSoundCall(previous);
    QCOMPARE(events, (QStringList{"active", "click", "clicked"}));
}

void TestMorphButton::soundReferenceClearsWithPlayer() {
    const auto previous = tidora::SetSoundCall([](const QByteArray&, unsigned) { return true; });
    TepMorphButton button;
    auto* player = new TepWavePlayer;
    button.setClickSound(player);
    // Deleting the player clears the button's reference to it, so clickSound gives null rather
    // than a pointer to a deleted player.
    delete player;
    QCOMPARE(button.clickSound(), nullptr);
    tidora::SetSoundCall(previous);
}

void TestMorphButton::keysActLikePushButton_data() {
    // Each step is a key, pressed (+) or released (-), with auto-repeat marked by "r".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("clicks");
    // clang-format off
    QTest::newRow("space")                  << QStringList{"+Space", "-Space"} << 1;
    // Auto-repeated presses add no clicks, so one press and release click once.
    QTest::newRow("space repeats")          << QStringList{"+Space", "r+Space", "r+Space", "-Space"} << 1;
    QTest::newRow("space only pressed")     << QStringList{"+Space"} << 0;
    QTest::newRow("return")                 << QStringList{"+Return", "-Return"} << 1;
    QTest::newRow("keypad enter")           << QStringList{"+Enter", "-Enter"} << 1;
    QTest::newRow("return repeats")         << QStringList{"+Return", "r+Return", "-Return"} << 1;
    // A modifier held with Space or Return stops the click.
    QTest::newRow("ctrl+space")             << QStringList{"+Ctrl+Space", "-Ctrl+Space"} << 0;
    QTest::newRow("shift+return")           << QStringList{"+Shift+Return"} << 0;
    QTest::newRow("another key")            << QStringList{"+A", "-A"} << 0;
    // clang-format on
}

void TestMorphButton::keysActLikePushButton() {
    QFETCH(QStringList, steps);
    TepMorphButton button;
    SetUpRedBlue(button);
    QSignalSpy clicks(&button, &TepMorphButton::clicked);
    // Parses one step. For example, "r+Ctrl+Space" is a repeat, a press, the Ctrl modifier and
    // Key_Space. The leading "r" and the sign are stripped before QKeySequence reads the rest.
    for (QString step : steps) {
        const bool repeat = step.startsWith('r');
        if (repeat)
            step.remove(0, 1);
        const bool press = step.startsWith('+');
        const QKeyCombination combination = QKeySequence(step.mid(1))[0];
        Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        Qt::Key key = combination.key();
        // "Enter" parses to Key_Enter with no keypad flag, so the flag is added to make the event
        // look like the keypad's key.
        if (key == Qt::Key_Enter)
            modifiers |= Qt::KeypadModifier;
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, QString(),
                        repeat);
        QCoreApplication::sendEvent(&button, &event);
    }
    QTEST(int(clicks.size()), "clicks");
}

void TestMorphButton::spaceHeldShowsDownGlyphAndFocusLossCancels() {
    TabWindow w(1);
    TepMorphButton& button = *w.buttons[0];
    button.setDownGlyph(SolidGlyph(QSize(20, 20), Qt::green));
    QVERIFY(w.show());
    // Focus must be on the button first, so that moving it away later can cancel a held Space.
    button.setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(&button, &TepMorphButton::clicked);

    // A held Space shows the down picture, and the release restores the normal picture and clicks
    // once.
    QTest::keyPress(&button, Qt::Key_Space);
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::green));
    QTest::keyRelease(&button, Qt::Key_Space);
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(clicks.size(), 1);

    QTest::keyPress(&button, Qt::Key_Space);
    // Moving focus away while Space is held drops the down picture, and the later release gives no
    // click.
    w.edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::red));
    QTest::keyRelease(&button, Qt::Key_Space);
    QCOMPARE(clicks.size(), 1);
}

void TestMorphButton::tabReachesEnabledButtonsAndShowsFrame() {
    TabWindow w(3);
    w.buttons[1]->setEnabled(false);
    QVERIFY(w.show());
    // Before the button has focus, its left edge shows the picture, not the frame.
    QCOMPARE(Rendered(*w.buttons[0]).pixelColor(0, 10), QColor(Qt::red));

    QTest::keyClick(w.edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.buttons[0]);
    QImage image = Rendered(*w.buttons[0]);
    // The frame covers all four edges. Pixel (1, 10) stays red, so the frame is one pixel wide.
    for (const QPoint& edge : {QPoint(0, 10), QPoint(19, 10), QPoint(10, 0), QPoint(10, 19)})
        QCOMPARE(image.pixelColor(edge), kFocusFrame);
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::red));
    QCOMPARE(image.pixelColor(1, 10), QColor(Qt::red));

    QTest::keyClick(w.buttons[0], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.buttons[2]);  // the disabled one is passed over
    QCOMPARE(Rendered(*w.buttons[0]).pixelColor(0, 10), QColor(Qt::red));
    // Backtab also passes over the disabled button, going back to the first one.
    QTest::keyClick(w.buttons[2], Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), w.buttons[0]);
}

void TestMorphButton::clickLeavesFocusWhereItWas() {
    TabWindow w(1);
    QVERIFY(w.show());
    QSignalSpy clicks(w.buttons[0], &TepMorphButton::clicked);
    // A mouse click emits clicked but does not take focus, so the edit keeps it.
    QTest::mouseClick(w.buttons[0], Qt::LeftButton, {}, kInside);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(QApplication::focusWidget(), w.edit);
}

void TestMorphButton::disabledButtonLooksGreyAndNeverActs() {
    TabWindow w(1);
    TepMorphButton& button = *w.buttons[0];
    // A black button colour, so a greyed picture faded towards it can be told from the plain grey
    // of red.
    button.setColor(Qt::black);
    QVERIFY(w.show());
    button.setFocus(Qt::TabFocusReason);
    Enter(button);
    button.stepMorph();
    QSignalSpy clicks(&button, &TepMorphButton::clicked);

    // Disabling drops focus and hot, stops the timer, and resets the factor to 0.
    button.setEnabled(false);
    QVERIFY(!button.hasFocus());
    QVERIFY(!button.hot());
    QVERIFY(!button.morphTimerActive());
    QCOMPARE(button.morphFactor(), 0.0);
    // The red normal picture in grey, faded towards the black beneath: dimmer than red's grey.
    const QColor shown = Rendered(button).pixelColor(5, 5);
    // Equal channels mean a grey. qGray of pure red is 87 by Qt's (11r + 16g + 5b) / 32 weighting,
    // and the shown value must be below it but above black.
    QCOMPARE(shown.red(), shown.green());
    QCOMPARE(shown.green(), shown.blue());
    QVERIFY(shown.red() > 0 && shown.red() < qGray(qRgb(255, 0, 0)));

    // While disabled, entering, click(), Return and a mouse click all do nothing.
    Enter(button);
    QVERIFY(!button.hot());
    button.click();
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::mouseClick(&button, Qt::LeftButton, {}, kInside);
    QCOMPARE(clicks.size(), 0);

    // Enabling again brings back the plain red normal picture.
    button.setEnabled(true);
    QCOMPARE(Rendered(button).pixelColor(5, 5), QColor(Qt::red));
}

QTEST_MAIN(TestMorphButton)
#include "TestMorphButton.moc"
