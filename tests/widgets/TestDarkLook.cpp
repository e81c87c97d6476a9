#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

#include "DarkLook.h"
#include "WidgetTestSupport.h"

using tidora::test::Rendered;
namespace dark = tidora::dark;

class TestDarkLook : public QObject {
    Q_OBJECT

private slots:
    void scrollBarsOfAWindowTakeTheDarkColours_data();
    void scrollBarsOfAWindowTakeTheDarkColours();
};

void TestDarkLook::scrollBarsOfAWindowTakeTheDarkColours_data() {
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("onWindow");  // the sheet on the window, or on the list's bars only
    QTest::newRow("vertical, window") << Qt::Vertical << true;
    QTest::newRow("horizontal, window") << Qt::Horizontal << true;
    QTest::newRow("vertical, one area") << Qt::Vertical << false;
    QTest::newRow("horizontal, one area") << Qt::Horizontal << false;
}

// A list inside a window with the sheet: its scroll bar shows the track at the far end and the
// handle at the near end, and no pixel of it is light (Qt drops a sheet it cannot parse and
// draws its light default then).
void TestDarkLook::scrollBarsOfAWindowTakeTheDarkColours() {
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, onWindow);
    QWidget window;
    if (onWindow)
        window.setStyleSheet(tidora::DarkScrollBarStyleSheet());
    auto* list = new QListWidget(&window);
    if (!onWindow)
        tidora::ApplyDarkScrollBars(*list);
    list->setGeometry(0, 0, 120, 120);
    list->setFlow(orientation == Qt::Vertical ? QListView::TopToBottom : QListView::LeftToRight);
    for (int i = 0; i < 100; ++i)
        list->addItem(QStringLiteral("第 %1 行").arg(i));
    window.resize(120, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QScrollBar* bar =
        orientation == Qt::Vertical ? list->verticalScrollBar() : list->horizontalScrollBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(orientation == Qt::Vertical ? bar->width() : bar->height(), 10);
    const QImage image = Rendered(*bar);
    const QPoint middle(image.width() / 2, image.height() / 2);
    const QPoint nearEnd =
        orientation == Qt::Vertical ? QPoint(middle.x(), 8) : QPoint(8, middle.y());
    const QPoint farEnd = orientation == Qt::Vertical ? QPoint(middle.x(), image.height() - 3)
                                                      : QPoint(image.width() - 3, middle.y());
    QCOMPARE(image.pixelColor(nearEnd), dark::kScrollHandle);
    QCOMPARE(image.pixelColor(farEnd), dark::kScrollTrack);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(qGray(image.pixel(x, y)) < 100,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
}

QTEST_MAIN(TestDarkLook)
#include "TestDarkLook.moc"
