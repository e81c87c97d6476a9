// On a screen scaled by 2 the windows take a picture's "@2x" file where one exists, at device
// pixel ratio 2 and the same size on screen; a picture without one stays as it is.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "qttext/SharpPicture.h"

using namespace tidora;

class TestSharpPictures : public QObject {
    Q_OBJECT

private slots:
    void doubleSizePictureIsTakenWhereItExists_data();
    void doubleSizePictureIsTakenWhereItExists();
};

void TestSharpPictures::doubleSizePictureIsTakenWhereItExists_data() {
    QTest::addColumn<bool>("withDouble");
    QTest::newRow("with name@2x.png") << true;
    QTest::newRow("only name.png") << false;
}

void TestSharpPictures::doubleSizePictureIsTakenWhereItExists() {
    QFETCH(bool, withDouble);
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    QTemporaryDir folder;
    QImage single(12, 8, QImage::Format_ARGB32);
    single.fill(Qt::red);
    QVERIFY(single.save(folder.filePath(QStringLiteral("band.png"))));
    if (withDouble) {
        QImage twice(24, 16, QImage::Format_ARGB32);
        twice.fill(Qt::blue);
        QVERIFY(twice.save(folder.filePath(QStringLiteral("band@2x.png"))));
    }

    const QPixmap picture = SharpPicture(folder.filePath(QStringLiteral("band.png")));
    QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(12, 8));
    QCOMPARE(picture.devicePixelRatio(), withDouble ? 2.0 : 1.0);
    QCOMPARE(picture.toImage().pixelColor(0, 0), withDouble ? QColor(Qt::blue) : QColor(Qt::red));
    QLabel label;
    label.setPixmap(picture);
    QCOMPARE(label.sizeHint(), QSize(12, 8));
}

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestSharpPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSharpPictures.moc"
