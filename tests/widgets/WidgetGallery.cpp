// Renders every state of the painted widgets to PNG files, one per state, plus a contact sheet
// at three times the size, so that a person can look at them.
//   widgets_gallery <output folder>
// With QT_SCALE_FACTOR=2 the shots are at a device pixel ratio of 2 and the program's own
// glyphs come from their twice-size pictures.

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <utility>
#include <vector>

#include "StCtrls.h"
#include "epMorph.h"
#include "resources/Pictures.h"

using tidora::TepMorphButton;
using tidora::TepStatusProgressPanel;

namespace {

const QColor kKeyColour(255, 0, 255);  // left out when GlyphsTransparent is on
const QSize kGlyphSize(84, 30);

// A rounded button face on the key colour, with a caption.
QImage ButtonGlyph(QColor top, QColor bottom, QColor textColour, int textShift) {
    // The image starts filled with the key colour, so every pixel outside the rounded face keeps
    // it. The face is inset by 1 and made 3 pixels narrower and shorter, which keeps its outline
    // inside the 84x30 image.
    QImage glyph(kGlyphSize, QImage::Format_RGB32);
    glyph.fill(kKeyColour);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient gradient(0, 0, 0, kGlyphSize.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPainterPath face;
    face.addRoundedRect(QRectF(1, 1, kGlyphSize.width() - 3, kGlyphSize.height() - 3), 8, 8);
    painter.fillPath(face, gradient);
    painter.setPen(bottom.darker(150));
    painter.drawPath(face);
    QFont font;
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(textColour);
    // textShift moves the caption right and down by that many pixels; the down glyph uses 1 so its
    // caption looks pushed in.
    painter.drawText(QRect(textShift, textShift, kGlyphSize.width(), kGlyphSize.height()),
                     Qt::AlignCenter, QString::fromUtf8("搜索"));
    return glyph;
}

QImage UpGlyph() {
    return ButtonGlyph(QColor(235, 240, 250), QColor(150, 170, 210), Qt::black, 0);
}
QImage ActiveGlyph() {
    return ButtonGlyph(QColor(255, 245, 200), QColor(245, 160, 40), Qt::black, 0);
}
QImage DownGlyph() {
    return ButtonGlyph(QColor(200, 120, 20), QColor(250, 220, 140), Qt::white, 1);
}

// A diagonal stripe tile for the glyph bar.
QImage StripeGlyph() {
    // (x + y) % 8 < 4 picks the dark green for half of each diagonal, giving 4-pixel bands that
    // continue across neighbouring copies of the 8x8 tile.
    QImage glyph(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            glyph.setPixelColor(x, y, (x + y) % 8 < 4 ? QColor(30, 130, 60) : QColor(90, 200, 110));
        }
    }
    return glyph;
}

// A parent surface with stripes of its own painting, to show through transparent buttons.
class StripedBackdrop : public QWidget {
protected:
    // Light stripes 6 pixels wide every 12 pixels, plus a grey middle line, give a pattern that
    // makes anything a transparent child fails to let through easy to see.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int x = -height(); x < width(); x += 12) {
            painter.fillRect(QRect(x, 0, 6, height()), QColor(200, 220, 240));
        }
        painter.setPen(Qt::darkGray);
        painter.drawLine(0, height() / 2, width(), height() / 2);
    }
};

// The event reports the left button as the one that changed and held as the buttons still down.
// sendEvent delivers it at once, so the widget's state is updated before the next shot.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Delivers an enter event at local (5, 5), as if the pointer had just moved onto the button.
void Hover(TepMorphButton& button) {
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&button, &event);
}

// Each shot is taken after a known number of stepMorph calls, so the images do not depend on how
// much time has passed.
void Steps(TepMorphButton& button, int count) {
    for (int step = 0; step < count; ++step) {
        button.stepMorph();
    }
}

class Gallery {
public:
    explicit Gallery(QString folder) : m_folder(std::move(folder)) {}

    // A shot that fails to save marks the run as failed but is still kept for the contact sheet.
    void add(const QString& name, QWidget& widget) {
        const QImage image = widget.grab().toImage();
        const QString path = m_folder + "/" + name + ".png";
        if (!image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            m_failed = true;
        }
        m_shots.emplace_back(name, image);
    }

    // All shots at three times their size, each with its name beneath.
    bool finish() {
        // Width is the widest scaled shot plus a gap on each side. Height is one gap plus, for
        // each shot, its scaled height, a label row and a gap. For example, two 84x30 shots give
        // 252 + 20 = 272 by 10 + 2 × (90 + 18 + 10) = 246.
        constexpr int kScale = 3;
        constexpr int kLabel = 18;
        constexpr int kGap = 10;
        int width = 0;
        int height = kGap;
        for (const auto& [name, image] : m_shots) {
            width = std::max(width, image.width() * kScale);
            height += image.height() * kScale + kLabel + kGap;
        }
        QImage sheet(width + 2 * kGap, height, QImage::Format_RGB32);
        sheet.fill(QColor(236, 236, 236));
        QPainter painter(&sheet);
        int y = kGap;
        for (const auto& [name, image] : m_shots) {
            painter.drawImage(QRect(kGap, y, image.width() * kScale, image.height() * kScale),
                              image);
            y += image.height() * kScale;
            painter.drawText(QRect(kGap, y, width, kLabel), Qt::AlignLeft | Qt::AlignVCenter, name);
            y += kLabel + kGap;
        }
        painter.end();
        // Returns true only if the sheet and every earlier shot were written.
        return sheet.save(m_folder + "/contact-sheet.png") && !m_failed;
    }

private:
    QString m_folder;
    std::vector<std::pair<QString, QImage>> m_shots;
    bool m_failed = false;
};

// The panel has no parent and the caller owns it; the shoot lambdas delete it after grabbing.
TepStatusProgressPanel* Panel(QSize size, int progress) {
    auto* panel = new TepStatusProgressPanel;
    panel->resize(size);
    panel->setProgress(progress);
    return panel;
}

void ProgressPanels(Gallery& gallery) {
    auto shoot = [&](const QString& name, TepStatusProgressPanel* panel) {
        gallery.add(name, *panel);
        delete panel;
    };
    // The edge cases covered here are a default-sized panel at 0, progress 150 above the range, a
    // maximum of 0 with progress 0, a bar 1 pixel high, and a glyph bar with no glyph set.
    shoot("panel-default-0", Panel(QSize(65, 17), 0));
    shoot("panel-flat-25", Panel(QSize(160, 20), 25));

    auto* withText = Panel(QSize(200, 22), 50);
    withText->setText(QString::fromUtf8("正在清理 "));
    shoot("panel-flat-text-50-split", withText);

    auto* raised3d = Panel(QSize(160, 22), 60);
    raised3d->setBarKind(TepStatusProgressPanel::bk3DBar);
    raised3d->setFrameKind(TepStatusProgressPanel::fkLowered);
    shoot("panel-3d-bar-lowered-frame-60", raised3d);

    auto* glyphBar = Panel(QSize(160, 22), 45);
    glyphBar->setBarKind(TepStatusProgressPanel::bkGlyphBar);
    glyphBar->setBarGlyph(StripeGlyph());
    glyphBar->setFrameKind(TepStatusProgressPanel::fkLowered);
    glyphBar->setFrameOffset(1);
    shoot("panel-glyph-bar-45", glyphBar);

    auto* emptyGlyph = Panel(QSize(160, 22), 45);
    emptyGlyph->setBarKind(TepStatusProgressPanel::bkGlyphBar);
    shoot("panel-glyph-bar-without-glyph-45", emptyGlyph);

    auto* vertical = Panel(QSize(40, 90), 70);
    vertical->setKind(TepStatusProgressPanel::pkVerticalBar);
    vertical->setFrameKind(TepStatusProgressPanel::fkLowered);
    shoot("panel-vertical-70", vertical);

    auto* vertical3d = Panel(QSize(40, 90), 35);
    vertical3d->setKind(TepStatusProgressPanel::pkVerticalBar);
    vertical3d->setBarKind(TepStatusProgressPanel::bk3DBar);
    shoot("panel-vertical-3d-35", vertical3d);

    auto* raised = Panel(QSize(100, 20), 40);
    raised->setFrameKind(TepStatusProgressPanel::fkRaised);
    raised->setFrameOffset(2);
    raised->setColor(QColor(212, 208, 200));
    shoot("panel-raised-offset-2-40", raised);

    shoot("panel-above-range-150", Panel(QSize(160, 20), 150));

    auto* emptyRange = Panel(QSize(160, 20), 0);
    emptyRange->setMaxValue(0);
    shoot("panel-empty-range", emptyRange);

    auto* redLine = Panel(QSize(300, 1), 60);
    redLine->setShowProgressInfo(false);
    redLine->setBarColor(Qt::red);
    shoot("panel-one-pixel-line-60", redLine);

    auto* noText = Panel(QSize(160, 20), 60);
    noText->setShowProgressInfo(false);
    shoot("panel-no-text-60", noText);
}

// Sized to the 84x30 glyphs, with up and active glyphs only. Shots that need a down glyph set it
// themselves.
TepMorphButton* Button(QWidget* parent = nullptr) {
    auto* button = new TepMorphButton(parent);
    button->resize(kGlyphSize);
    button->setColor(QColor(212, 208, 200));
    button->setUpGlyph(UpGlyph());
    button->setActiveGlyph(ActiveGlyph());
    return button;
}

void MorphButtons(Gallery& gallery) {
    auto shoot = [&](const QString& name, TepMorphButton* button) {
        gallery.add(name, *button);
        delete button;
    };
    shoot("morph-normal", Button());
    // Shots after 3, 5 and 8 steps catch the hover change at different points, while later shots
    // use 12 steps.
    for (int steps : {3, 5, 8}) {
        auto* fading = Button();
        Hover(*fading);
        Steps(*fading, steps);
        shoot(QString("morph-fading-in-%1-steps").arg(steps), fading);
    }
    auto* highlighted = Button();
    Hover(*highlighted);
    Steps(*highlighted, 12);
    shoot("morph-highlighted", highlighted);

    auto* pressed = Button();
    pressed->setDownGlyph(DownGlyph());
    Hover(*pressed);
    Steps(*pressed, 12);
    SendMouse(*pressed, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    shoot("morph-pressed-down-glyph", pressed);

    // The pointer is pressed, then dragged to (-20, -20) outside the button with the button still
    // held, and only then stepped 4 times.
    auto* pressedAway = Button();
    pressedAway->setDownGlyph(DownGlyph());
    Hover(*pressedAway);
    SendMouse(*pressedAway, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    SendMouse(*pressedAway, QEvent::MouseMove, QPoint(-20, -20), Qt::LeftButton);
    Steps(*pressedAway, 4);
    shoot("morph-pressed-moved-out-fading", pressedAway);

    auto* otherSize = Button();
    // An active glyph of 50x40 on an 84x30 button shows how a glyph of another size is drawn.
    otherSize->setActiveGlyph(ActiveGlyph().scaled(50, 40));
    Hover(*otherSize);
    Steps(*otherSize, 12);
    shoot("morph-active-glyph-other-size", otherSize);

    // With GlyphsTransparent on, the key-colour corners of the glyphs are left out, so the blue
    // button colour should show there.
    auto* keyed = Button();
    keyed->setGlyphsTransparent(true);
    keyed->setColor(QColor(60, 90, 140));
    shoot("morph-glyphs-transparent-on-colour", keyed);

    auto* empty = Button();
    empty->setActiveGlyph(QImage());
    shoot("morph-without-active-glyph", empty);

    // Transparent buttons over a painted parent, one over a lower sibling as well.
    StripedBackdrop backdrop;
    backdrop.resize(220, 50);
    // The pink sibling spans x 110 to 170, so the button at x 120 lies partly over it and partly
    // over the striped parent. The button at x 10 lies over the parent alone. All of these
    // children are deleted along with backdrop.
    auto* lower = new QWidget(&backdrop);
    lower->setGeometry(110, 0, 60, 50);
    lower->setAutoFillBackground(true);
    QPalette palette = lower->palette();
    palette.setColor(QPalette::Window, QColor(250, 200, 200));
    lower->setPalette(palette);
    for (int x : {10, 120}) {
        auto* button = Button(&backdrop);
        button->move(x, 10);
        button->setTransparent(true);
        button->setGlyphsTransparent(true);
    }
    gallery.add("morph-transparent-over-parent-and-sibling", backdrop);
}

// The program's own buttons as the windows make them, on black, in the states a keyboard user
// meets: with the focus, hot with the focus, held by Space, and disabled.
void KeyboardStates(Gallery& gallery) {
    // The host is shown and made the active window because focus only goes to a button once its
    // window is active.
    QWidget host;
    host.resize(300, 60);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::black);
    host.setPalette(palette);
    host.show();
    QApplication::setActiveWindow(&host);
    // The focus goes to a button only once its window is active.
    for (int round = 0; round < 100 && !host.isActiveWindow(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The window's device pixel ratio is passed to MorphGlyphPath for each glyph picture, so at
    // QT_SCALE_FACTOR=2 the value 2 goes in.
    const qreal ratio = host.devicePixelRatioF();
    for (const char* name :
         {"ButtonSearch", "NewKqsFileButton", "SeleAll", "NextPageMorphButton"}) {
        auto* button = new TepMorphButton(&host);
        const QString base = QString::fromLatin1(name);
        button->setUpGlyph(QImage(tidora::MorphGlyphPath(base, "up", ratio)));
        button->setActiveGlyph(QImage(tidora::MorphGlyphPath(base, "active", ratio)));
        button->setDownGlyph(QImage(tidora::MorphGlyphPath(base, "down", ratio)));
        // Each button takes the size of its up picture in device-independent pixels.
        button->resize(button->upGlyph().deviceIndependentSize().toSize());
        button->setColor(Qt::black);
        button->show();
        gallery.add(base + "-normal", *button);
        // Each button is shot in order: normal, focused by Tab, hot while focused after 12 steps,
        // with Space pressed and never released, and disabled. It is deleted before the next
        // button is made, so only one button is on the host at a time.
        button->setFocus(Qt::TabFocusReason);
        gallery.add(base + "-focused", *button);
        Hover(*button);
        Steps(*button, 12);
        gallery.add(base + "-focused-hot", *button);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &space);
        gallery.add(base + "-space-held", *button);
        button->setEnabled(false);
        gallery.add(base + "-disabled", *button);
        delete button;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without an argument, shots go to widget-gallery in the working directory. Exit code 1 means
    // the folder could not be created or some image could not be written.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("widget-gallery");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    Gallery gallery(folder);
    ProgressPanels(gallery);
    MorphButtons(gallery);
    // InitPictures runs right before the section that loads the program's own glyph pictures.
    tidora::InitPictures();
    KeyboardStates(gallery);
    return gallery.finish() ? 0 : 1;
}
