// The two windows wired as the program runs them, over a sandboxed Program folder: a scheme
// opened from the catalogue goes to the scheme window, the way back shows the main window, and
// closing the scheme window ends the run with the settings saved as at the main window's close.

#include <QSignalSpy>
#include <QTest>

#include "StCtrls.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "catalogue/SchemeCatalogue.h"
#include "resources/Pictures.h"
#include "schemeview/SchemeWindow.h"
#include "storage/SchemeTree.h"
#include "support/Sandbox.h"

using namespace tidora;

namespace {

constexpr char kProgramFolder[] = "C:\\Tidora\\";

struct Run {
    Run() {
        sandbox.programFolder(kProgramFolder);
        sandbox.folder("C:\\Tidora");
        SchemeTree scheme;
        scheme.record(scheme.tree().addChild(kNoNode)).nodeName = "Junk";
        QVERIFY(scheme.OpenScheme(sandbox.platform(), "C:\\Tidora\\a.kqs").status.ok());
        QVERIFY(scheme.SaveScheme(sandbox.platform()).ok());
        state = std::make_unique<ProgramState>(
            sandbox.platform(), [this](const QString& message) { errors << message; });
        windows = std::make_unique<ProgramWindows>(*state);
    }

    Sandbox sandbox;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<ProgramWindows> windows;
    QStringList errors;
};

}  // namespace

class TestProgramWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitPictures(); }

    void openingASchemeSwapsTheWindows();
    void closingTheSchemeWindowSavesTheSettings();
};

void TestProgramWindows::openingASchemeSwapsTheWindows() {
    Run run;
    MainWindow& main = run.windows->mainWindow();
    SchemeWindow& scheme = run.windows->schemeWindow();
    main.show();
    QVERIFY(scheme.isHidden());

    emit main.catalogue()->openScheme("C:\\Tidora\\a.kqs", QStringLiteral("a"));
    QVERIFY(main.isHidden());
    QVERIFY(scheme.isVisible());
    QCOMPARE(run.state->scheme.currentSchemePath(), std::string("C:\\Tidora\\a.kqs"));

    emit scheme.backToMainWindow();
    QVERIFY(main.isVisible());

    emit scheme.walkProgress(5, 20, true);
    QVERIFY(!main.progressBar()->isHidden());
    QVERIFY(run.errors.isEmpty());
}

void TestProgramWindows::closingTheSchemeWindowSavesTheSettings() {
    Run run;
    MainWindow& main = run.windows->mainWindow();
    SchemeWindow& scheme = run.windows->schemeWindow();
    main.show();
    emit main.catalogue()->openScheme("C:\\Tidora\\a.kqs", QStringLiteral("a"));
    QSignalSpy closed(&main, &MainWindow::closed);

    scheme.close();

    QCOMPARE(closed.count(), 1);
    // The scheme window's start-up rewrote line 3; nothing else was changed.
    QCOMPARE(run.sandbox.content("C:\\Tidora\\kqs.ini"),
             "\r\n\r\n\r\n" + Sandbox::Cp936("允许使用系统图标 = false") + "\r\n" +
                 Sandbox::Cp936("允许使用单独的线程遍历硬盘 = Off") + "\r\n");
}

QTEST_MAIN(TestProgramWindows)
#include "TestProgramWindows.moc"
