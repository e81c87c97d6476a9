// The two windows wired as the program runs them, over a sandboxed Program folder: a scheme
// opened from the catalogue goes to the scheme window, the way back shows the main window, and
// closing the scheme window ends the run with the settings saved as at the main window's close.

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "StCtrls.h"
#include "app/MainWindow.h"
#include "app/OptionsPanel.h"
#include "app/ProgramWindows.h"
#include "catalogue/SchemeCatalogue.h"
#include "epMorph.h"
#include "resources/Pictures.h"
#include "scheme/SchemeBuilder.h"
#include "schemeview/SchemeWindow.h"
#include "search/SearchResults.h"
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
    void aWholeCleanByKeyboard_data();
    void aWholeCleanByKeyboard();
    void tabVisitsTheShownControlsInOrder();
    void everyPictureButtonIsNamedForAScreenReader();
};

namespace {

// A key as the keyboard delivers it: to the widget with the focus, or to the active window.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Presses Tab until `target` has the focus. Every stop on the way is a shown control of the
// active window; the round ends when the focus comes back where it started.
void TabTo(QWidget* target) {
    QWidget* start = QApplication::focusWidget();
    QVERIFY(start);
    for (QWidget* focused = start; focused != target;) {
        Press(Qt::Key_Tab);
        focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY2(focused->isVisible(), qPrintable(focused->objectName()));
        QVERIFY2(focused != start, qPrintable(target->objectName() + " not reached by Tab"));
    }
}

// The object names of the controls Tab visits, from the focused one round to it again.
QStringList TabRound(int limit = 30) {
    QStringList names;
    QWidget* start = QApplication::focusWidget();
    if (!start)
        return names;
    names << start->objectName();
    for (int i = 0; i < limit; ++i) {
        Press(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused == start)
            break;
        names << focused->objectName();
    }
    return names;
}

}  // namespace

void TestProgramWindows::aWholeCleanByKeyboard_data() {
    QTest::addColumn<bool>("throughButtons");
    // Ctrl+Enter runs the shown action, Escape goes back.
    QTest::newRow("shortcuts") << false;
    // Tab leads to the search, delete and back buttons, pressed by Space or Enter.
    QTest::newRow("Tab to the buttons") << true;
}

// Open a scheme, tick it, search, clean and go back, with nothing but keys.
void TestProgramWindows::aWholeCleanByKeyboard() {
    QFETCH(bool, throughButtons);
    Run run;
    run.sandbox.folder("C:\\Temp");
    run.sandbox.file("C:\\Temp\\old.tmp", "junk");
    run.sandbox.file("C:\\Temp\\keep.txt", "keep");
    {
        SchemeTree scheme;
        QVERIFY(scheme.OpenScheme(run.sandbox.platform(), "C:\\Tidora\\b.kqs").status.ok());
        test::AddItem(scheme, "Temp", {{"*.tmp", "C:\\Temp\\", 1}});
        QVERIFY(scheme.SaveScheme(run.sandbox.platform()).ok());
    }
    run.state->options.selectDeletionMethod(DeletionMethod::Direct);
    MainWindow& main = run.windows->mainWindow();
    SchemeWindow& scheme = run.windows->schemeWindow();
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    // The catalogue grid has the keys: the arrows move the highlight to the scheme, Enter opens
    // it.
    QCOMPARE(QApplication::focusWidget(), main.catalogue()->grid());
    const std::vector<std::string> names = main.catalogue()->columns().names();
    const int column = static_cast<int>(std::find(names.begin(), names.end(), "b") - names.begin());
    for (int step = 0; step <= column; ++step)
        Press(Qt::Key_Right);
    QTRY_VERIFY(!main.catalogue()->sliding());
    QCOMPARE(main.catalogue()->columns().currentColumn(), column);
    Press(Qt::Key_Return);
    QVERIFY(scheme.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&scheme));
    QCOMPARE(run.state->scheme.currentSchemePath(), std::string("C:\\Tidora\\b.kqs"));

    // The first item has the focus but is not selected for the delete button. Space ticks it,
    // then the search and the cleanup run.
    QVERIFY(run.state->scheme.tree().childCount(kNoNode) == 1);
    QVERIFY(!run.state->scheme.tree().hasState(run.state->scheme.tree().child(kNoNode, 0),
                                               NodeState::Selected));
    Press(Qt::Key_Space);
    const NodeId item = run.state->scheme.tree().child(kNoNode, 0);
    QCOMPARE(int(run.state->scheme.tree().attributes(item).checkState), int(csCheckedNormal));
    const auto button = [&scheme](const char* name) {
        return scheme.findChild<TepMorphButton*>(QString::fromLatin1(name));
    };
    if (throughButtons) {
        TabTo(button("ButtonSearch"));
        Press(Qt::Key_Space);
    } else {
        Press(Qt::Key_Return, Qt::ControlModifier);
    }
    QVERIFY(scheme.results().hasItemGroups());
    if (throughButtons) {
        TabTo(button("DelButton"));
        Press(Qt::Key_Return);
    } else {
        Press(Qt::Key_Return, Qt::ControlModifier);
    }
    QVERIFY(!run.sandbox.exists("C:\\Temp\\old.tmp"));
    QVERIFY(run.sandbox.exists("C:\\Temp\\keep.txt"));

    // Back to the catalogue.
    if (throughButtons) {
        TabTo(button("BackButton"));
        Press(Qt::Key_Space);
    } else {
        Press(Qt::Key_Escape);
    }
    QVERIFY(scheme.isHidden());
    QVERIFY(main.isVisible());
    QVERIFY(run.errors.isEmpty());
}

// Tab goes through what a person sees, in reading order, and skips what is hidden (the folded
// panel's buttons, the results tree and the delete buttons while a scheme is edited) and the
// windows themselves, which show no focus.
void TestProgramWindows::tabVisitsTheShownControlsInOrder() {
    Run run;
    MainWindow& main = run.windows->mainWindow();
    SchemeWindow& scheme = run.windows->schemeWindow();
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(TabRound(), QStringList({"KQSFilesgrid", "PreviousPageMorphButton",
                                      "NextPageMorphButton", "NewKqsFileButton", "OptrionButton"}));

    // The options panel takes the keys while it covers the catalogue, and gives them back to
    // the button that opened it.
    main.OptrionButtonClick();
    QCOMPARE(TabRound(), QStringList({"OptrionBack", "OptrionNext", "RadioDel", "CheckBoxEmptyRecy",
                                      "CloseOptrionPanelButton1"}));
    main.optionsPanel()->CloseOptrionPanelButton1Click();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("OptrionButton"));
    QVERIFY(TabRound().contains(QStringLiteral("KQSFilesgrid")));

    emit main.catalogue()->openScheme("C:\\Tidora\\a.kqs", QStringLiteral("a"));
    QVERIFY(QTest::qWaitForWindowActive(&scheme));
    QCOMPARE(TabRound(), QStringList({"Tree1", "ButtonNewSCFA", "buttonDelSCFA", "SeleAll", "fsel",
                                      "ButtonSearch", "BackButton"}));
}

// Each picture button of both windows, the stop button included, is a button with a name for
// assistive technology, taken from its caption or hint.
void TestProgramWindows::everyPictureButtonIsNamedForAScreenReader() {
    Run run;
    QList<TepMorphButton*> buttons = run.windows->mainWindow().findChildren<TepMorphButton*>();
    buttons += run.windows->schemeWindow().findChildren<TepMorphButton*>();
    QVERIFY(run.windows->schemeWindow().findChild<TepMorphButton*>(QStringLiteral("StopButton")));
    for (TepMorphButton* button : buttons) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QVERIFY2(!face->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(button->objectName()));
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
    }
}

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
