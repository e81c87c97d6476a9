// The scheme window on a sandbox: its states after editing, searching and cleaning, the way back,
// and the results model under Qt's model tester.

#include <sys/stat.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "locations/LocationKinds.h"
#include "protection/ProtectionRule.h"
#include "protection/ProtectionRuleList.h"
#include "protection/ProtectionStore.h"
#include "schemeview/ProgramState.h"
#include "schemeview/ResultsModel.h"
#include "schemeview/SchemeWindow.h"
#include "search/SearchResults.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsList.h"
#include "storage/SchemeTree.h"
#include "support/HostPathPlatform.h"
#include "support/Sandbox.h"
#include "support/StubPlatform.h"

using namespace tidora;

namespace {

// Everything the window works on, over one sandbox.
struct World {
    // Every file and folder a test makes lives here, and the sandbox's platform is the one the
    // state uses unless platformOverride points elsewhere.
    Sandbox sandbox;
    // Another platform over the sandbox's, set before the state is first used.
    Platform* platformOverride = nullptr;
    // The error callback given to the state appends each message here, so a test can count entries
    // to tell an error box from a transient note.
    QStringList errors;  // the error boxes shown
    // Built lazily by state(), so a test can fill the sandbox and set platformOverride before the
    // state takes its platform.
    std::unique_ptr<ProgramState> m_state;
    // Made by open() over the state. It is declared after m_state, so it is destroyed before the
    // state it was given.
    std::unique_ptr<SchemeWindow> form;

    World() {
        sandbox.folder("C:\\Temp");
        sandbox.folder("C:\\Program");
        sandbox.programFolder("C:\\Program\\");
    }

    // The state takes the platform when first used, after the test has set the sandbox up.
    ProgramState& state() {
        // The first call to any accessor below builds the state, so platformOverride set after
        // that point has no effect.
        if (!m_state) {
            m_state = std::make_unique<ProgramState>(
                platformOverride ? *platformOverride : sandbox.platform(),
                [this](const QString& message) { errors << message; });
            // Direct deletion is the starting method, so a finished search offers DelButton unless
            // a test picks the recycle bin.
            m_state->options.selectDeletionMethod(DeletionMethod::Direct);
        }
        return *m_state;
    }
    // Each accessor goes through state(), so even reading options creates the state with whatever
    // platform is chosen at that moment.
    SettingsList& settings() { return state().settings; }
    OptionsModel& options() { return state().options; }
    ProtectionStore& protection() { return state().protection; }
    SchemeTree& scheme() { return state().scheme; }

    // An item with one rule in C:\Temp\ (subfolders included).
    NodeId addItem(const std::string& name, const std::string& pattern) {
        // Tree layout relied on by checkRules: a top-level item whose child 0 is the caption row
        // and whose child 1 is the rule.
        NodeTree<tWhatFind>& tree = scheme().tree();
        const NodeId item = tree.addChild(kNoNode);
        scheme().record(item).nodeName = name;
        tree.ensureInitialized(item);
        tree.ensureInitialized(tree.addChild(item));  // the caption row
        const NodeId rule = tree.addChild(item);
        // Pattern in the second field and folder in the third. The 1 is what the comment above
        // calls subfolders included; a.tmp under C:\Temp\sub is found in the summary test.
        scheme().record(rule) = {"", pattern, "C:\\Temp\\", 1, ""};
        tree.ensureInitialized(rule);
        return item;
    }

    // The usual start of a results test: these .tmp files in C:\Temp\ (each holding its name's
    // first letter), the item "temp" finding them, the window open with its rule checked, and a
    // search run.
    void searchTempFiles(std::initializer_list<const char*> names) {
        // Each file holds one byte, its name's first letter, so sizes stay near zero and a summary
        // for one such file reads 0KB.
        for (const char* name : names)
            sandbox.file(std::string("C:\\Temp\\") + name, std::string(1, name[0]));
        addItem("temp", "*.tmp");
        open();
        checkRules();
        // The click returns only after the search has ended, so callers inspect the results
        // straight away.
        form->ButtonSearchClick();
    }

    // A new window replaces any earlier one; it reads the scheme that exists in the state at this
    // moment.
    void open() {
        form = std::make_unique<SchemeWindow>(state());
        // Showing the scheme unchecks every rule, which is why checkRules must come after open().
        form->showScheme(QRect(100, 100, 692, 459), QStringLiteral("测试方案"));
    }

    // Checks every rule (showing the window unchecks them all, as a fresh scheme starts).
    void checkRules() {
        // Walks every top-level item and checks each of its rows from index 1, skipping the
        // caption row at index 0.
        NodeTree<tWhatFind>& tree = scheme().tree();
        for (std::size_t i = 0; i < tree.childCount(kNoNode); ++i) {
            const NodeId item = tree.child(kNoNode, i);
            for (std::size_t j = 1; j < tree.childCount(item); ++j)
                tree.attributes(tree.child(item, j)).checkState = csCheckedNormal;
        }
    }

    template <class T = QWidget>
    T* control(const char* name) const {
        // Looked up by object name among all descendants of the window, not only direct children.
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        // A missing name aborts the whole test run instead of returning null, so no caller needs
        // to check the pointer.
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    // The result row named `name` in the first item group.
    QModelIndex resultRow(const QString& name) const {
        ResultsModel& model = form->resultsModel();
        // Row 1 is the first item group; row 0 is the blocked group, which is present even when it
        // blocks nothing.
        const QModelIndex group = model.index(1, 0);
        for (int row = 0; row < model.rowCount(group); ++row)
            if (model.index(row, 0, group).data().toString() == name)
                return model.index(row, 0, group);
        // An invalid index when no row has the name; tests assert isValid() to tell found from not
        // found.
        return {};
    }
    QAction* action(const char* name) const {
        // Menu items are found as QAction children by object name, the N1 to N8 names used in the
        // menu tests.
        QAction* found = form->findChild<QAction*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no menu item %s", name);
        return found;
    }
    // isVisibleTo(form) checks the widget would show whenever the window does, so the answer does
    // not depend on the window being mapped on screen.
    bool shown(const char* name) const { return control(name)->isVisibleTo(form.get()); }
    QString text(const char* name) const { return control<QLabel>(name)->text(); }
    // Returns the log list's lines in display order; an empty list when nothing was logged.
    QStringList log() const {
        QStringList lines;
        auto* list = control<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
};

}  // namespace

// Each test builds its own World, so no sandbox, state or window is shared between slots.
class TestSchemeWindow : public QObject {
    Q_OBJECT

private slots:
    // Each _data slot adds rows for the slot of the same name, which reads them with QFETCH and
    // runs once per row.
    void editingShowsTheSearchButtonsOnlyWithItems_data();
    void editingShowsTheSearchButtonsOnlyWithItems();
    void searchEndsInResultsWithTheSummary_data();
    void searchEndsInResultsWithTheSummary();
    void searchWithoutResultsEndsBeforeTheBackButton();
    void failedSchemeSaveShowsAnErrorBox();
    void searchThatCannotRunSaysWhy_data();
    void searchThatCannotRunSaysWhy();
    void rulesThatLoadAgainLetTheSearchRun();
    void ruleThatCouldNotBeSavedStopsTheCleanup();
    void blockedResultsAreOfferedButHidden_data();
    void blockedResultsAreOfferedButHidden();
    void blockedGroupAfterNoResultsKeepsTheWayBack();
    void resultsTreeFillsItsWidth();
    void invertTurnsAMixedGroupChecked();
    void logFollowsTheNewestLineUnlessScrolledAway_data();
    void logFollowsTheNewestLineUnlessScrolledAway();
    void cleanupDeletesOnlyCheckedRows();
    void emptyingTheRecycleBinKeepsTheWindowAlive();
    void stopDuringCleanupEndsItAndLeadsToTheMainWindow();
    void backFromResultsReturnsToEditing();
    void resultsModelUnderTester();
    void menuOfAResultRow_data();
    void menuOfAResultRow();
    void protectingAFileNameSearchesAgain();
    void firstRunWalkReportsItsProgress();
    void pathsAreShownInTheHostForm();
    void renderResults();
};

void TestSchemeWindow::editingShowsTheSearchButtonsOnlyWithItems_data() {
    QTest::addColumn<bool>("withItem");
    QTest::newRow("empty scheme") << false;
    QTest::newRow("one item") << true;
}

void TestSchemeWindow::editingShowsTheSearchButtonsOnlyWithItems() {
    QFETCH(bool, withItem);
    World world;
    if (withItem)
        world.addItem("temp", "*.tmp");
    world.open();

    // These three show in the editing state whether or not the scheme has items.
    for (const char* name : {"Tree1", "BackButton", "ButtonNewSCFA"})
        QVERIFY2(world.shown(name), name);
    // The search and selection buttons follow the row's withItem value: hidden for an empty
    // scheme, shown with one item.
    for (const char* name : {"ButtonSearch", "buttonDelSCFA", "SeleAll", "fsel"})
        QCOMPARE(world.shown(name), withItem);
    // Everything that belongs to the results and cleanup states stays hidden while editing.
    for (const char* name : {"FindTree", "ListBox1", "FindOverHintEdit", "ShowOrHintVideraNode",
                             "DelButton", "Del2RecyButton", "StopButton", "Image3"})
        QVERIFY2(!world.shown(name), name);
    // While editing, the back button sits at the window's top-left corner.
    QCOMPARE(world.control("BackButton")->pos(), QPoint(11, 11));
}

void TestSchemeWindow::searchEndsInResultsWithTheSummary_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("notOffered");
    // The chosen deletion method decides which one of the two delete buttons a finished search
    // offers; the other stays hidden.
    QTest::newRow("direct") << int(DeletionMethod::Direct) << "DelButton"
                            << "Del2RecyButton";
    QTest::newRow("recycle bin") << int(DeletionMethod::RecycleBin) << "Del2RecyButton"
                                 << "DelButton";
}

void TestSchemeWindow::searchEndsInResultsWithTheSummary() {
    QFETCH(int, method);
    QFETCH(QString, offered);
    QFETCH(QString, notOffered);
    World world;
    // Chosen before open(), so the window sees the method when the search ends.
    world.options().selectDeletionMethod(static_cast<DeletionMethod>(method));
    // 2048 plus 1024 bytes makes 3072, which the summary reports as 3KB for 2 objects; keep.txt
    // does not match *.tmp and is not counted.
    world.sandbox.file("C:\\Temp\\a.tmp", std::string(2048, 'a'));
    world.sandbox.file("C:\\Temp\\sub\\b.tmp", std::string(1024, 'b'));
    world.sandbox.file("C:\\Temp\\keep.txt", "keep");
    world.addItem("temp", "*.tmp");
    world.open();
    world.checkRules();

    world.form->ButtonSearchClick();

    QCOMPARE(world.text("FindOverHintEdit"), QStringLiteral("搜索完成，共找到2个对象,占用3KB空间"));
    for (const char* name : {"FindTree", "BackButton", "FindOverHintEdit", "SeleAll", "fsel"})
        QVERIFY2(world.shown(name), name);
    for (const char* name : {"Tree1", "ListBox1", "clockgif", "ZhiZhenPanel", "ButtonSearch",
                             "ButtonNewSCFA", "buttonDelSCFA", "ShowOrHintVideraNode"})
        QVERIFY2(!world.shown(name), name);
    QVERIFY(world.form->findChild<QWidget*>(offered)->isVisibleTo(world.form.get()));
    QVERIFY(!world.form->findChild<QWidget*>(notOffered)->isVisibleTo(world.form.get()));
    // The log kept the drive's line, finished.
    QCOMPARE(world.log().size(), 1);
    QVERIFY(world.log().first().endsWith(QStringLiteral("  搜索文件夹 C:\\ 已完成")));
}

void TestSchemeWindow::searchWithoutResultsEndsBeforeTheBackButton() {
    World world;
    world.sandbox.file("C:\\Temp\\a.tmp", "a");
    // *.none matches nothing in C:\Temp, so the search ends with no results.
    world.addItem("temp", "*.none");
    world.open();
    world.checkRules();
    QSignalSpy back(world.form.get(), &SchemeWindow::backToMainWindow);

    world.form->ButtonSearchClick();

    // The sentence ends mid-phrase; the back button placed after it finishes it visually.
    const QString noResults = QStringLiteral("搜索完毕，没有结果可以显示。单击");
    QCOMPARE(world.text("BackupCaption"), noResults);
    QVERIFY(world.shown("BackButton"));
    auto* caption = world.control("BackupCaption");
    // The back button sits 3 pixels to the right of the caption's right edge.
    QCOMPARE(world.control("BackButton")->x(), caption->x() + caption->width() + 3);
    // No summary is written when there are no results.
    QCOMPARE(world.text("FindOverHintEdit"), QString());
    for (const char* name : {"FindTree", "DelButton", "Del2RecyButton", "SeleAll", "fsel", "Tree1",
                             "ButtonSearch", "ShowOrHintVideraNode"})
        QVERIFY2(!world.shown(name), name);

    // From the no-results state the back button leads to the main window directly: one signal and
    // the window hidden.
    world.form->BackButtonClick();
    QCOMPARE(back.count(), 1);
    QVERIFY(!world.form->isVisible());
}

// An edit that cannot be written to the scheme file says so; the change stays in the window.
void TestSchemeWindow::failedSchemeSaveShowsAnErrorBox() {
    World world;
    world.addItem("temp", "*.tmp");
    // C:\Missing is never made in the sandbox. Opening still reports ok, so only the write after
    // the edit fails.
    QVERIFY(world.scheme().OpenScheme(world.sandbox.platform(), "C:\\Missing\\s.kqs").status.ok());
    world.open();
    auto* tree = world.control<QTreeView>("Tree1");
    // Selects the first item so the delete-scheme-item button has something to act on; the
    // resulting save is what fails.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    tree->selectionModel()->select(tree->currentIndex(), QItemSelectionModel::ClearAndSelect);
    world.form->buttonDelSCFAClick();
    // Exactly one error box; the failed save does not raise a second one.
    QCOMPARE(world.errors.size(), 1);
    QVERIFY(world.errors.front().startsWith(QStringLiteral("无法保存清理方案。")));
}

void TestSchemeWindow::searchThatCannotRunSaysWhy_data() {
    // Values are garbage, folder or fifo, each read by BreakProtectionFile.
    QTest::addColumn<QString>("rulesFile");  // what stands at Videra.dat; empty: nothing
    QTest::addColumn<QString>("errorBox");   // empty: a transient note instead
    const QString refused = QStringLiteral("无法读取防止误删规则，搜索已停止。");
    // With no rule checked the window leaves a transient note and no error box.
    QTest::newRow("nothing checked") << QString() << QString();
    QTest::newRow("rules not a tree stream") << "garbage" << refused;
    QTest::newRow("a folder for the rules") << "folder" << refused;
    QTest::newRow("a FIFO for the rules") << "fifo" << refused;
}

namespace {

// Makes what `kind` names stand at the protection file, as the main window found it when the
// scheme was opened: the load failed and the state remembers why.
void BreakProtectionFile(World& world, const QString& kind) {
    // Lies in the program folder set by World's constructor.
    const char* file = "C:\\Program\\Videra.dat";
    if (kind == "garbage")
        world.sandbox.file(file, "not a tree stream at all");
    else if (kind == "folder")
        world.sandbox.folder(file);
    else
        QCOMPARE(::mkfifo(world.sandbox.hostPath(file).c_str(), 0644), 0);
    // Protection switched on and a load error recorded reproduce the state after a failed load;
    // without both the search would have no reason to refuse.
    world.options().setProtectionActive(true);
    world.state().protectionLoadError = "the rules could not be read";
}

}  // namespace

void TestSchemeWindow::searchThatCannotRunSaysWhy() {
    QFETCH(QString, rulesFile);
    QFETCH(QString, errorBox);
    World world;
    world.sandbox.file("C:\\Temp\\a.tmp", "a");
    world.addItem("temp", "*.tmp");
    world.open();
    // Only the broken rows check the rules; the first row keeps them unchecked to reach the
    // transient note.
    if (!rulesFile.isEmpty()) {
        world.checkRules();
        BreakProtectionFile(world, rulesFile);
    }

    world.form->ButtonSearchClick();

    // Nothing was searched: the window is still editing.
    QVERIFY(world.shown("Tree1"));
    QVERIFY(!world.shown("FindTree"));
    QVERIFY(!world.form->results().hasItemGroups());
    // May be null: the note is made only when the window has shown one.
    auto* note = world.form->findChild<QLabel*>(QStringLiteral("TransientMessage"));
    if (errorBox.isEmpty()) {
        QVERIFY(world.errors.isEmpty());
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QVERIFY(note->text().contains(QStringLiteral("勾选")));
    } else {
        QCOMPARE(world.errors.size(), 1);
        QVERIFY(world.errors.front().startsWith(errorBox));
        // When an error box was raised, no transient note exists at all.
        QVERIFY(!note);
    }
}

// The window does not wait for the scheme to be opened again: once Videra.dat reads, the next
// search loads it and runs with its rules.
void TestSchemeWindow::rulesThatLoadAgainLetTheSearchRun() {
    World world;
    world.sandbox.file("C:\\Temp\\a.tmp", "a");
    world.sandbox.file("C:\\Temp\\b.tmp", "b");
    world.addItem("temp", "*.tmp");
    world.open();
    world.checkRules();
    // The first search refuses because of the recorded load error; the error count becomes 1.
    BreakProtectionFile(world, QStringLiteral("garbage"));
    world.form->ButtonSearchClick();
    QCOMPARE(world.errors.size(), 1);
    QVERIFY(!world.shown("FindTree"));

    {
        ProtectionRuleList rules;
        rules.addRule(MakeProtectionRule("b.tmp", std::string(kLocalHardDisksLocation)));
        QVERIFY(rules.SaveProtectionRules(world.sandbox.platform()).ok());
    }
    world.form->ButtonSearchClick();
    // Still 1: the second search raised no new error box and cleared the recorded load error.
    QCOMPARE(world.errors.size(), 1);
    QVERIFY(!world.state().protectionLoadError);
    QVERIFY(world.shown("FindTree"));
    // The rule loaded from disk blocks b.tmp, leaving a.tmp as an ordinary result.
    QCOMPARE(world.form->results().blockedCount(), 1u);
    QVERIFY(world.resultRow("a.tmp").isValid());
}

// Protecting a result whose rule cannot be saved leaves that result checked; the cleanup refuses
// to run on it until a search with rules that load.
void TestSchemeWindow::ruleThatCouldNotBeSavedStopsTheCleanup() {
    World world;
    // Protection must be on so that protecting from the menu writes a rule to Videra.dat.
    world.options().setProtectionActive(true);
    world.searchTempFiles({"a.tmp", "b.tmp"});
    QVERIFY(world.resultRow("b.tmp").isValid());

    // A folder at the protection file's path makes the rule's save fail.
    world.sandbox.folder("C:\\Program\\Videra.dat");
    world.form->PopupMenu1Popup(world.resultRow("b.tmp"));
    // N6 is the protect-this-file-name item. Its save fails, one error box appears, and b.tmp
    // stays among the checked results.
    world.form->N6Click();
    QCOMPARE(world.errors.size(), 1);
    QVERIFY(world.resultRow("b.tmp").isValid());

    // The cleanup refuses as a whole: a second error box, and neither file is deleted, not even
    // the unblocked a.tmp.
    world.form->DelButtonClick();
    QCOMPARE(world.errors.size(), 2);
    QVERIFY(world.errors.back().startsWith(QStringLiteral("无法读取防止误删规则，清理已停止")));
    QVERIFY(world.sandbox.exists("C:\\Temp\\a.tmp"));
    QVERIFY(world.sandbox.exists("C:\\Temp\\b.tmp"));
    // The window stays on the results after the refusal.
    QVERIFY(world.shown("FindTree"));
}

void TestSchemeWindow::blockedResultsAreOfferedButHidden_data() {
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("shield clicked") << false;
    QTest::newRow("shield reached by Tab, pressed by Space") << true;
}

void TestSchemeWindow::blockedResultsAreOfferedButHidden() {
    QFETCH(bool, byKeys);
    World world;
    // Rules set in memory before the window opens; no rules file is involved.
    world.protection().setRules(
        {MakeProtectionRule("b.tmp", std::string(kLocalHardDisksLocation))});
    world.searchTempFiles({"a.tmp", "b.tmp"});

    QVERIFY(world.shown("ShowOrHintVideraNode"));
    // The tooltip counts the blocked objects: here 1, for b.tmp.
    QCOMPARE(world.control("ShowOrHintVideraNode")->toolTip(), QStringLiteral("已阻止1个对象"));
    auto* tree = world.control<QTreeView>("FindTree");
    // Row 0 is the blocked group, hidden until the shield is used.
    QVERIFY(tree->isRowHidden(0, {}));

    if (byKeys) {
        // Key presses reach the focus widget only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(world.form.get()));
        QWidget* shield = world.control("ShowOrHintVideraNode");
        // Tabs at most 12 times, so a focus chain that never reaches the shield fails the
        // comparison below instead of looping forever.
        for (int tab = 0; tab < 12 && QApplication::focusWidget() != shield; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), shield);
        QTest::keyClick(shield, Qt::Key_Space);
    } else {
        world.form->ShowOrHintVideraNodeClick();
    }
    QVERIFY(!tree->isRowHidden(0, {}));
    // Showing the group also expands it, and the shield then hides itself.
    QVERIFY(tree->isExpanded(tree->model()->index(0, 0)));
    QVERIFY(!world.shown("ShowOrHintVideraNode"));

    // The menu on the blocked row offers to hide the group again and nothing to protect.
    world.form->PopupMenu1Popup(tree->model()->index(0, 0, tree->model()->index(0, 0)));
    QCOMPARE(world.form->selectedPath(), std::string("C:\\Temp\\b.tmp"));
    // N2 hides the blocked group again and brings the shield back.
    world.form->N2Click();
    QVERIFY(tree->isRowHidden(0, {}));
    QVERIFY(world.shown("ShowOrHintVideraNode"));
}

// Everything was held back: showing the blocked group must leave the sentence and the back
// button in sight and clickable.
void TestSchemeWindow::blockedGroupAfterNoResultsKeepsTheWayBack() {
    World world;
    world.protection().setRules(
        {MakeProtectionRule("b.tmp", std::string(kLocalHardDisksLocation))});
    // Only b.tmp exists and it is blocked, so the search has no results and the shield shows.
    world.searchTempFiles({"b.tmp"});
    QVERIFY(world.shown("ShowOrHintVideraNode"));
    QSignalSpy back(world.form.get(), &SchemeWindow::backToMainWindow);

    world.form->ShowOrHintVideraNodeClick();
    QVERIFY(world.shown("FindTree"));
    const QRect tree = world.control("FindTree")->geometry();
    for (const char* name : {"BackButton", "BackupCaption"}) {
        QVERIFY2(world.shown(name), name);
        // Neither the back button nor the sentence may lie under the results tree once the blocked
        // group is shown.
        QVERIFY2(!tree.intersects(world.control(name)->geometry()), name);
    }
    QCOMPARE(world.text("BackupCaption"), QStringLiteral("搜索完毕，没有结果可以显示。单击"));

    // Hiding the group again puts the button back after the sentence.
    world.form->N2Click();
    QVERIFY(!world.shown("FindTree"));
    auto* caption = world.control("BackupCaption");
    // The same 3-pixel gap after the sentence as in the plain no-results state.
    QCOMPARE(world.control("BackButton")->x(), caption->x() + caption->width() + 3);

    world.form->ShowOrHintVideraNodeClick();
    // A real mouse click, so the button must be on top and enabled, not merely visible.
    QTest::mouseClick(world.control("BackButton"), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
}

// Rows 22 pixels high, the columns sharing the tree's whole width with room for the folders, and
// a blocked group row that the focus passes by.
void TestSchemeWindow::resultsTreeFillsItsWidth() {
    World world;
    world.protection().setRules(
        {MakeProtectionRule("b.tmp", std::string(kLocalHardDisksLocation))});
    world.searchTempFiles({"a.tmp", "b.tmp"});

    auto* tree = world.control<QTreeView>("FindTree");
    // Row 1 is the item group; the blocked group is row 0.
    QCOMPARE(tree->visualRect(tree->model()->index(1, 0)).height(), 22);
    const QHeaderView* header = tree->header();
    // The three sections add up to exactly the viewport width: no gap on the right and no
    // horizontal scrolling.
    QCOMPARE(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
             tree->viewport()->width());
    QVERIFY(header->sectionSize(0) >= 205);
    QVERIFY(header->sectionSize(1) > 250);
    // The third column is held between 75 and 120 pixels whatever the tree's width.
    QVERIFY(header->sectionSize(2) >= 75 && header->sectionSize(2) <= 120);

    world.form->ShowOrHintVideraNodeClick();
    const QModelIndex blockedGroup = tree->model()->index(0, 0);
    tree->setCurrentIndex(blockedGroup);
    // The tree refuses to make the blocked group its current row, so keyboard focus passes over
    // it.
    QVERIFY(tree->currentIndex() != blockedGroup);
}

void TestSchemeWindow::invertTurnsAMixedGroupChecked() {
    World world;
    world.searchTempFiles({"a.tmp", "b.tmp"});
    ResultsModel& model = world.form->resultsModel();
    // Unchecking a.tmp while b.tmp stays checked leaves the group partially checked.
    QVERIFY(
        model.setData(world.resultRow(QStringLiteral("a.tmp")), Qt::Unchecked, Qt::CheckStateRole));
    const QModelIndex group = model.index(1, 0);
    QCOMPARE(group.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));

    // Inverting flips each row, giving a checked and b unchecked, yet marks the group itself
    // Checked.
    world.form->fselClick();
    QCOMPARE(group.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(world.resultRow(QStringLiteral("a.tmp")).data(Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
    QCOMPARE(world.resultRow(QStringLiteral("b.tmp")).data(Qt::CheckStateRole).toInt(),
             int(Qt::Unchecked));
    // A mark changed by hand gives the group its rows' state again.
    QVERIFY(
        model.setData(world.resultRow(QStringLiteral("a.tmp")), Qt::Unchecked, Qt::CheckStateRole));
    // Once a row changes by hand, the group is computed from its rows again: both unchecked gives
    // Unchecked.
    QCOMPARE(group.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TestSchemeWindow::logFollowsTheNewestLineUnlessScrolledAway_data() {
    QTest::addColumn<bool>("scrolledAway");
    QTest::newRow("following") << false;
    QTest::newRow("scrolled away") << true;
}

// Twenty folders each keep an unchecked file, so the recycle-bin cleanup keeps them all with a
// line each: more lines than the list shows.
void TestSchemeWindow::logFollowsTheNewestLineUnlessScrolledAway() {
    QFETCH(bool, scrolledAway);
    World world;
    // 20 folders, each with a file to delete and one to keep, give 20 kept-folder lines, more than
    // the list shows at once.
    for (int i = 0; i < 20; ++i) {
        const std::string folder = "C:\\Temp\\folder" + std::to_string(i);
        world.sandbox.file(folder + "\\keep.txt", "k");
        world.sandbox.file(folder + "\\junk.tmp", "j");
    }
    world.addItem("all", "*.*");
    world.open();
    world.checkRules();
    world.form->ButtonSearchClick();
    ResultsModel& model = world.form->resultsModel();
    const QModelIndex group = model.index(1, 0);
    for (int row = 0; row < model.rowCount(group); ++row) {
        const QModelIndex index = model.index(row, 0, group);
        // Only keep.txt is unchecked, so every folder keeps one item and is kept itself.
        if (index.data().toString() == QStringLiteral("keep.txt"))
            QVERIFY(model.setData(index, Qt::Unchecked, Qt::CheckStateRole));
    }
    // Chosen after the search, so the cleanup uses the recycle bin and logs each folder it keeps.
    world.options().selectDeletionMethod(DeletionMethod::RecycleBin);

    auto* list = world.control<QListWidget>("ListBox1");
    QTimer scroller;
    // An interval of 0 fires each time the cleanup lets the event loop run, so the check happens
    // while lines are still being added.
    scroller.setInterval(0);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        // After 15 lines the list already scrolls. In the scrolled-away row the bar goes back to
        // the top once, then the timer stops so later lines decide the outcome.
        if (list->count() >= 15) {
            if (scrolledAway)
                list->verticalScrollBar()->setValue(0);
            scroller.stop();
        }
    });
    scroller.start();
    world.form->Del2RecyButtonClick();

    const QStringList log = world.log();
    QVERIFY(log.last().endsWith(QStringLiteral("清理完毕")));
    // Exactly one kept-folder line for each of the 20 folders.
    QVERIFY(log.filter(QStringLiteral("保留文件夹  C:\\Temp\\folder")).size() == 20);
    QVERIFY(log.filter(QStringLiteral("访问被拒绝")).isEmpty());
    // Each line's tooltip repeats its text, so a line cut off by the list's width can still be
    // read.
    QCOMPARE(list->item(1)->toolTip(), list->item(1)->text());
    QScrollBar* bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // A list that was following ends at the bottom; one scrolled to the top stays there while
    // lines are added.
    QCOMPARE(bar->value(), scrolledAway ? 0 : bar->maximum());

    // The scroll bar is dark like the window around it.
    const QImage look = bar->grab().toImage();
    // A 64-bit sum, since lightness values up to 255 over every pixel of the grab could exceed an
    // int.
    qint64 lightness = 0;
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x)
            lightness += look.pixelColor(x, y).lightness();
    // Mean lightness on QColor's 0 to 255 scale must stay under 80.
    QVERIFY(lightness / (look.width() * look.height()) < 80);
}

void TestSchemeWindow::cleanupDeletesOnlyCheckedRows() {
    World world;
    world.searchTempFiles({"a.tmp", "b.tmp"});

    // The user unchecks b.tmp: it must survive the cleanup.
    ResultsModel& model = world.form->resultsModel();
    const QModelIndex group = model.index(1, 0);
    bool unchecked = false;
    for (int row = 0; row < model.rowCount(group); ++row) {
        const QModelIndex index = model.index(row, 0, group);
        if (index.data().toString() == QStringLiteral("b.tmp"))
            unchecked = model.setData(index, Qt::Unchecked, Qt::CheckStateRole);
    }
    QVERIFY(unchecked);
    // One of two rows unchecked makes the group partially checked.
    QCOMPARE(model.data(group, Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));

    world.form->DelButtonClick();

    QVERIFY(!world.sandbox.exists("C:\\Temp\\a.tmp"));
    QVERIFY(world.sandbox.exists("C:\\Temp\\b.tmp"));
    const QStringList log = world.log();
    // The cleanup log starts with its start line and ends with its finished line.
    QVERIFY(log.first().endsWith(QStringLiteral("  开始清理  进度")));
    QVERIFY(log.last().endsWith(QStringLiteral("  清理完毕")));
    QCOMPARE(world.text("BackupCaption"), QStringLiteral("清理记录："));
    for (const char* name : {"ListBox1", "ProgressBar1", "Image3", "BackButton"})
        QVERIFY2(world.shown(name), name);
    for (const char* name : {"StopButton", "FindTree", "SeleAll", "fsel", "DelButton"})
        QVERIFY2(!world.shown(name), name);

    QSignalSpy back(world.form.get(), &SchemeWindow::backToMainWindow);
    world.form->BackButtonClick();
    QCOMPARE(back.count(), 1);
    // Leaving for the main window keeps the one result group.
    QCOMPARE(world.form->results().groupCount(), 1u);
}

namespace {

// Emptying the bin hands `whileEmptying` to the window's thread and waits until it has run, as
// a slow bin keeps the caller waiting; a window that blocked its thread meanwhile never runs it
// and the wait runs out.
class SlowBinPlatform : public ForwardingPlatform {
public:
    SlowBinPlatform(Platform& inner, std::function<void()> whileEmptying)
        : ForwardingPlatform(inner), m_whileEmptying(std::move(whileEmptying)) {}

    Status emptyRecycleBin() override {
        // Queued to the application object, so the callback runs on the thread that processes
        // qApp's events, not inside this call.
        QMetaObject::invokeMethod(qApp, m_whileEmptying, Qt::QueuedConnection);
        std::unique_lock lock(m_mutex);
        // wait_for with a predicate returns whether m_release became true within 3 seconds; a
        // timeout leaves m_released false.
        m_released = m_cv.wait_for(lock, std::chrono::seconds(3), [this] { return m_release; });
        // The real emptying runs after the wait whether it was released or timed out.
        return ForwardingPlatform::emptyRecycleBin();
    }
    void release() {
        {
            // The flag is set under the mutex that the waiter holds while testing it, so the
            // notify cannot slip between its test and its sleep.
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_cv.notify_all();
    }
    bool releasedByWindow() const { return m_released; }

private:
    std::function<void()> m_whileEmptying;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Set only by release(); the waiter's predicate reads it under m_mutex.
    bool m_release = false;
    // The waiter's outcome, read by the test after DelButtonClick has returned.
    bool m_released = false;
};

}  // namespace

void TestSchemeWindow::emptyingTheRecycleBinKeepsTheWindowAlive() {
    World world;
    // While the bin is being emptied the window answers: its log says so and nothing offers
    // to stop or leave.
    QStringList logWhileEmptying;
    bool stopOffered = true;
    bool backOffered = true;
    // The callback needs the platform it is built into, so it captures this pointer, filled right
    // after construction.
    SlowBinPlatform* slow = nullptr;
    SlowBinPlatform platform(world.sandbox.platform(), [&] {
        logWhileEmptying = world.log();
        stopOffered = world.shown("StopButton");
        backOffered = world.shown("BackButton");
        slow->release();
    });
    slow = &platform;
    // Set before options() below first builds the state, so the state takes the slow platform.
    world.platformOverride = &platform;
    // With emptying the bin switched on, the cleanup calls emptyRecycleBin, where the window's
    // thread must stay free to run the callback.
    world.options().setEmptyRecycleBin(true);
    world.searchTempFiles({"a.tmp"});
    world.form->DelButtonClick();

    // True only if the callback ran on the window's thread within the 3-second wait.
    QVERIFY(platform.releasedByWindow());
    QVERIFY(!logWhileEmptying.isEmpty());
    QVERIFY(logWhileEmptying.last().endsWith(QStringLiteral("正在清空回收站")));
    // Defaults of true make these checks fail if the callback never ran.
    QVERIFY(!stopOffered);
    QVERIFY(!backOffered);
    const QStringList log = world.log();
    // The line before the last one reports the bin emptied; the last line reports the cleanup
    // finished.
    QVERIFY(log.at(log.size() - 2).endsWith(QStringLiteral("清空回收站完毕")));
    QVERIFY(log.last().endsWith(QStringLiteral("清理完毕")));
    QVERIFY(world.shown("BackButton"));
    QVERIFY(!world.sandbox.exists("C:\\Temp\\a.tmp"));
}

void TestSchemeWindow::stopDuringCleanupEndsItAndLeadsToTheMainWindow() {
    World world;
    world.searchTempFiles({"a.tmp"});

    // The click arrives while the cleanup lets the window process its messages, at its first
    // row (the blocked group), so no result row is reached.
    QMetaObject::invokeMethod(
        world.form.get(), [&] { world.form->StopButtonClick(); }, Qt::QueuedConnection);
    world.form->DelButtonClick();

    QVERIFY(world.sandbox.exists("C:\\Temp\\a.tmp"));
    // The cleanup ends with the user-stopped line and a.tmp survives.
    QVERIFY(world.log().last().endsWith(QStringLiteral("  用户暂停")));
    QVERIFY(world.shown("BackButton"));
    QVERIFY(!world.shown("StopButton"));
    QVERIFY(!world.shown("ProgressBar1"));

    QSignalSpy back(world.form.get(), &SchemeWindow::backToMainWindow);
    world.form->BackButtonClick();
    QCOMPARE(back.count(), 1);
}

void TestSchemeWindow::backFromResultsReturnsToEditing() {
    World world;
    world.searchTempFiles({"a.tmp"});
    QSignalSpy back(world.form.get(), &SchemeWindow::backToMainWindow);

    // From results, back returns to editing and emits nothing.
    world.form->BackButtonClick();

    QCOMPARE(back.count(), 0);
    for (const char* name : {"Tree1", "ButtonSearch", "ButtonNewSCFA", "SeleAll", "fsel"})
        QVERIFY2(world.shown(name), name);
    for (const char* name : {"FindTree", "DelButton", "FindOverHintEdit", "ListBox1"})
        QVERIFY2(!world.shown(name), name);
    // The results are kept after going back to editing.
    QCOMPARE(world.form->results().groupCount(), 1u);

    // From Editing the back button leads on to the main window.
    world.form->BackButtonClick();
    QCOMPARE(back.count(), 1);
}

void TestSchemeWindow::resultsModelUnderTester() {
    World world;
    world.sandbox.file("C:\\Temp\\a.tmp", std::string(500, 'a'));
    world.sandbox.folder("C:\\Temp\\x\\y");
    // An empty file in a subfolder, with folder x\y beside it, so the results hold folder rows as
    // well as files.
    world.sandbox.file("C:\\Temp\\x\\b.tmp", "");
    tWhatFind hint = MakeProtectionRule("a.tmp", std::string(kLocalHardDisksLocation));
    // a.tmp gets a rule in Hint mode: still offered, but drawn for attention and left unchecked.
    hint.mode = std::string(ProtectionText::Hint);
    world.protection().setRules(
        {MakeProtectionRule("b.tmp", std::string(kLocalHardDisksLocation)), hint});
    // The group row shows only the part after the backslash: b.
    world.addItem("a\\b", "*.*");
    world.open();
    // Attached before the search, so every change the search makes to the model is checked;
    // failures are reported as test failures.
    QAbstractItemModelTester tester(&world.form->resultsModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    world.checkRules();
    world.form->ButtonSearchClick();

    ResultsModel& model = world.form->resultsModel();
    QCOMPARE(model.rowCount(), 2);
    const QModelIndex blocked = model.index(0, 0);
    const QModelIndex group = model.index(1, 0);
    // The blocked group's text starts with two spaces; column 1 counts the one blocked object,
    // b.tmp.
    QCOMPARE(blocked.data().toString(), QStringLiteral("  已阻止删除的项目"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("共阻止 1 个对象"));
    QVERIFY(!blocked.data(Qt::CheckStateRole).isValid());
    // The blocked group has no check box and cannot be selected.
    QVERIFY(!(model.flags(blocked) & Qt::ItemIsSelectable));
    QCOMPARE(group.data().toString(), QStringLiteral("b"));
    QVERIFY(group.data(Qt::FontRole).value<QFont>().bold());

    // Found children before their folders: a.tmp, x\y\, x\ (b.tmp is blocked).
    QStringList names, folders, sizes;
    for (int row = 0; row < model.rowCount(group); ++row) {
        names << model.index(row, 0, group).data().toString();
        folders << model.index(row, 1, group).data().toString();
        sizes << model.index(row, 2, group).data().toString();
    }
    QCOMPARE(names, (QStringList{"a.tmp", "y", "x"}));
    QCOMPARE(folders, (QStringList{"C:\\Temp\\", "C:\\Temp\\x\\", "C:\\Temp\\"}));
    // 500 bytes show as 1 KB; folder rows show a dash for their size.
    QCOMPARE(sizes, (QStringList{"1 KB", "-", "-"}));

    // The hinted a.tmp asks for attention: red, bold and not chosen until the user chooses it.
    const QModelIndex hinted = model.index(0, 0, group);
    QCOMPARE(hinted.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(hinted.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(hinted.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!model.index(1, 0, group).data(Qt::FontRole).value<QFont>().bold());
    // The unchecked hinted row makes the group partially checked although the folders are checked.
    QCOMPARE(group.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));

    // Checks travel between a group and its rows; the blocked rows stay without one.
    model.setData(group, Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(model.index(0, 0, group).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    model.setData(model.index(1, 0, group), Qt::Checked, Qt::CheckStateRole);
    // Checking one of the three rows makes the group partially checked again.
    QCOMPARE(group.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    // A blocked row refuses a check; setData returns false.
    QVERIFY(!model.setData(model.index(0, 0, blocked), Qt::Checked, Qt::CheckStateRole));

    // Inverting flips each row by itself; selecting all checks every row.
    world.form->fselClick();
    QCOMPARE(model.index(0, 0, group).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(1, 0, group).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    world.form->SeleAllClick();
    QCOMPARE(group.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TestSchemeWindow::menuOfAResultRow_data() {
    QTest::addColumn<QString>("row");
    // N6 protects the file name, N7 the extension and N8 the folder; an empty caption means the
    // item is hidden for that row.
    QTest::addColumn<QStringList>("protectItems");  // N6, N7, N8 captions, empty when hidden
    QTest::addColumn<QString>("opened");            // what 打开所在目录 opens
    QTest::newRow("file") << "a.tmp"
                          << QStringList{"阻止删除文件 a.tmp", "阻止删除扩展名为 .tmp 的文件",
                                         "阻止删除目录 C:\\Temp"}
                          << "C:\\Temp";
    QTest::newRow("file without extension")
        << "plain" << QStringList{"阻止删除文件 plain", "", "阻止删除目录 C:\\Temp"} << "C:\\Temp";
    QTest::newRow("folder opens itself")
        << "x" << QStringList{"", "", "阻止删除目录C:\\Temp\\x\\"} << "C:\\Temp\\x";
}

void TestSchemeWindow::menuOfAResultRow() {
    QFETCH(QString, row);
    QFETCH(QStringList, protectItems);
    QFETCH(QString, opened);
    World world;
    world.sandbox.file("C:\\Temp\\a.tmp", "a");
    world.sandbox.file("C:\\Temp\\plain", "p");
    world.sandbox.folder("C:\\Temp\\x");
    world.addItem("all", "*.*");
    world.open();
    world.checkRules();
    world.form->ButtonSearchClick();

    const QModelIndex index = world.resultRow(row);
    QVERIFY(index.isValid());
    world.form->PopupMenu1Popup(index);
    // Opening the folder and the other always-present item show on every row; N2, which hides the
    // blocked group, does not.
    for (const char* name : {"N1", "N4"})
        QVERIFY2(world.action(name)->isVisible(), name);
    QVERIFY(!world.action("N2")->isVisible());
    const char* items[] = {"N6", "N7", "N8"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(world.action(items[i])->isVisible(), !protectItems[i].isEmpty());
        if (!protectItems[i].isEmpty())
            QCOMPARE(world.action(items[i])->text(), protectItems[i]);
    }

    world.form->N4Click();
    // The sandbox's shell open writes each path it is asked to open to this log at the sandbox
    // root.
    QFile log(QString::fromStdString(world.sandbox.root() + "/shell-open.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QString line = QString::fromUtf8(log.readAll()).trimmed();
    // Trailing slashes are dropped so a folder matches the host path however it was written.
    while (line.endsWith('/'))
        line.chop(1);
    QCOMPARE(line, QString::fromStdString(world.sandbox.hostPath(opened.toStdString())));
}

void TestSchemeWindow::protectingAFileNameSearchesAgain() {
    World world;
    // Protection on, so N6 writes the rule and searches again with it.
    world.options().setProtectionActive(true);
    world.searchTempFiles({"a.tmp", "b.tmp"});

    world.form->PopupMenu1Popup(world.resultRow("b.tmp"));
    world.form->N6Click();

    QCOMPARE(world.form->results().blockedCount(), 1u);
    // After the new search, b.tmp is blocked and the item group holds only a.tmp.
    QCOMPARE(world.form->results().childCount(1), 1u);
    QVERIFY(world.resultRow("a.tmp").isValid());
    // One object of one byte is reported as 0KB in the summary.
    QCOMPARE(world.text("FindOverHintEdit"), QStringLiteral("搜索完成，共找到1个对象,占用0KB空间"));
    QVERIFY(world.shown("ShowOrHintVideraNode"));
    QVERIFY(world.shown("FindTree"));
    QVERIFY(world.control("FindTree")->isEnabled());
    QVERIFY(!world.shown("ListBox1"));
    // One rule saved: the file-name rule for b.tmp.
    QCOMPARE(world.protection().rules().size(), 1u);
}

// On a host whose paths look otherwise, the results' folders, the log and the menu name folders
// in the host's form; the search itself runs on the drive form.
void TestSchemeWindow::pathsAreShownInTheHostForm() {
    World world;
    HostPathPlatform host(world.sandbox.platform());
    // Set before any accessor builds the state, so the search and the display both go through the
    // host-path platform.
    world.platformOverride = &host;
    world.sandbox.file("C:\\Temp\\a.tmp", "a");
    world.sandbox.file("C:\\Temp\\kept\\b.tmp", "b");
    world.addItem("temp", "*.*");
    world.open();
    world.checkRules();
    world.form->ButtonSearchClick();

    const QModelIndex row = world.resultRow(QStringLiteral("a.tmp"));
    // The folder column and its tooltip show the host form of C:\Temp\.
    QCOMPARE(row.siblingAtColumn(1).data().toString(), QStringLiteral("/Temp/"));
    QCOMPARE(row.siblingAtColumn(1).data(Qt::ToolTipRole).toString(), QStringLiteral("/Temp/"));
    world.form->PopupMenu1Popup(row);
    QCOMPARE(world.action("N8")->text(), QStringLiteral("阻止删除目录 /Temp"));
    world.form->PopupMenu1Popup(world.resultRow(QStringLiteral("kept")));
    // For a folder row N8 keeps the folder caption's form: no space and a trailing separator, here
    // in host form.
    QCOMPARE(world.action("N8")->text(), QStringLiteral("阻止删除目录/Temp/kept/"));

    // The kept folder's line names it in the host's form, its words around it unchanged.
    ResultsModel& model = world.form->resultsModel();
    QVERIFY(
        model.setData(world.resultRow(QStringLiteral("b.tmp")), Qt::Unchecked, Qt::CheckStateRole));
    world.options().selectDeletionMethod(DeletionMethod::RecycleBin);
    world.form->Del2RecyButtonClick();
    const QStringList kept = world.log().filter(QStringLiteral("保留文件夹"));
    QCOMPARE(kept.size(), 1);
    QVERIFY(kept.front().endsWith(
        QStringLiteral("保留文件夹  /Temp/kept/ 其中有未勾选或被阻止删除的项目")));
    // No line of the log names a path in drive form.
    QVERIFY(world.log().filter(QStringLiteral("C:\\")).isEmpty());
}

void TestSchemeWindow::firstRunWalkReportsItsProgress() {
    World world;
    // The walk runs on its own thread; with no boot stamp stored, opening the window counts as a
    // first run.
    world.options().setSeparateThreadWalk(true);  // no boot stamp stored yet: a first run
    world.open();
    // Connected before FormCreate so the first progress signal is not missed.
    QSignalSpy progress(world.form.get(), &SchemeWindow::walkProgress);

    world.form->FormCreate();

    // The panel is shown at 0 of the one drive, and hidden once that drive has been walked.
    while (progress.isEmpty() || progress.last().at(2).toBool())
        QVERIFY(progress.wait(10000));
    QCOMPARE(progress.first(), (QVariantList{0, 1, true}));
    // 1 of 1 drives done, panel hidden.
    QCOMPARE(progress.last(), (QVariantList{1, 1, false}));
    // Ends the walk before the window and state are destroyed at the end of the test.
    world.form->terminateWalk();
}

void TestSchemeWindow::renderResults() {
    World world;
    world.sandbox.file("C:\\Temp\\a.tmp", std::string(3000, 'a'));
    // 2 << 20 is 2,097,152 bytes, a 2 MB file in a folder with a non-Latin name.
    world.sandbox.file("C:\\Temp\\缓存\\临时.tmp", std::string(2 << 20, 'b'));
    world.sandbox.file("C:\\Temp\\b.log", "b");
    world.protection().setRules(
        {MakeProtectionRule("b.log", std::string(kLocalHardDisksLocation))});
    // Item names are stored in the Cp936 encoding produced by the sandbox helper.
    world.addItem(Sandbox::Cp936("临时文件"), "*.tmp");
    world.addItem(Sandbox::Cp936("日志"), "*.log");
    world.open();
    world.checkRules();
    // The renders go to the folder the build defines; mkpath makes it, parents included, if
    // missing.
    QDir().mkpath(TIDORA_RENDER_FOLDER);
    // Taken while the search lets the window process its events.
    bool searchingSaved = false;
    // Queued, so the grab runs while the search processes events and shows the searching state.
    QMetaObject::invokeMethod(
        world.form.get(),
        [&] { searchingSaved = world.form->grab().save(TIDORA_RENDER_FOLDER "/searching.png"); },
        Qt::QueuedConnection);
    world.form->ButtonSearchClick();
    QVERIFY(searchingSaved);
    auto* tree = world.control<QTreeView>("FindTree");
    tree->expandAll();
    // Hides the blocked group's row so the render shows the item groups only.
    tree->setRowHidden(0, {}, true);
    world.form->resultsModel().setData(world.resultRow("a.tmp"), Qt::Unchecked, Qt::CheckStateRole);

    QVERIFY(world.form->grab().save(TIDORA_RENDER_FOLDER "/results.png"));
    world.form->DelButtonClick();
    // Without this pass the cleaned render would be taken before the log had laid out its lines.
    QCoreApplication::processEvents();  // the log lays out its lines from the event loop
    QVERIFY(world.form->grab().save(TIDORA_RENDER_FOLDER "/cleaned.png"));
}

// QTEST_MAIN makes the application object and runs each private slot; the moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestSchemeWindow)
#include "TestSchemeWindow.moc"
