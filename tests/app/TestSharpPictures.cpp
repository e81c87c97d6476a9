// On a screen scaled by 2 the main window, its catalogue and its options panel show every
// picture from its "@2x" file, at device pixel ratio 2 and the same size on screen as the plain
// picture (soft, stretched pictures otherwise).

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <memory>

#include "app/MainWindow.h"
#include "epMorph.h"
#include "resources/Pictures.h"
#include "schemeview/ProgramState.h"
#include "support/Sandbox.h"

using namespace tidora;

class TestSharpPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesAreTheDoubleSizeFiles_data();
    void picturesAreTheDoubleSizeFiles();

private:
    Sandbox m_sandbox;
    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<MainWindow> m_window;
};

void TestSharpPictures::initTestCase() {
    // main sets QT_SCALE_FACTOR to 2 before the QApplication exists. This check stops the run
    // early if that scale did not take, since every later comparison assumes a ratio of 2.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    InitPictures();
    m_sandbox.programFolder("C:\\Tidora\\");
    m_sandbox.folder("C:\\Tidora");
    // The state gets the sandbox's platform and a message callback that ignores every string. The
    // window is built once here, in initTestCase, and every data row inspects the same window.
    m_state = std::make_unique<ProgramState>(m_sandbox.platform(), [](const QString&) {});
    m_window = std::make_unique<MainWindow>(*m_state);
}

void TestSharpPictures::picturesAreTheDoubleSizeFiles_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("picture");  // the plain file, whose size the control shows
    QTest::newRow("band") << "BackUPImage"
                          << "BackUPImage.jpg";
    QTest::newRow("options button") << "OptrionButton"
                                    << "OptrionButton_up.png";
    QTest::newRow("panel picture") << "ViDeraImage"
                                   << "ViDeraImage.png";
    QTest::newRow("panel button") << "CloseOptrionPanelButton1"
                                  << "CloseOptrionPanelButton1_up.png";
    QTest::newRow("catalogue button") << "NewKqsFileButton"
                                      << "NewKqsFileButton_up.png";
}

void TestSharpPictures::picturesAreTheDoubleSizeFiles() {
    QFETCH(QString, control);
    QFETCH(QString, picture);
    // The plain file fixes the size the control must show on screen. An empty size means the file
    // was not read, and then the size comparisons below would prove nothing.
    const QSize logical = QImage(PicturePath(picture)).size();
    QVERIFY(!logical.isEmpty());

    QWidget* widget = m_window->findChild<QWidget*>(control);
    QVERIFY(widget);
    QImage shown;
    // A label is checked through its pixmap and its own widget size, which must stay at the plain
    // picture's size. For example, a 100 x 40 picture gives a 100 x 40 label over a 200 x 80
    // pixmap.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        shown = label->pixmap().toImage();
        QCOMPARE(label->size(), logical);
    } else if (auto* button = qobject_cast<TepMorphButton*>(widget)) {
        shown = button->upGlyph();
        QVERIFY(!button->activeGlyph().isNull());
        QCOMPARE(button->activeGlyph().devicePixelRatio(), 2.0);
        QCOMPARE(button->downGlyph().devicePixelRatio(), 2.0);
    }
    // Worked example: a 60 x 20 plain picture must show as a 120 x 40 image whose
    // device-independent size is 60 x 20 again.
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), logical * 2);
    QCOMPARE(shown.deviceIndependentSize().toSize(), logical);
}

int main(int argc, char** argv) {
    // The variable must be set before QApplication is constructed, because Qt reads the scale
    // factor when the application starts.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestSharpPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSharpPictures.moc"
