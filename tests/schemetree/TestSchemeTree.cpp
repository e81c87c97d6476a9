/*
 * Qt Test suite that drives SchemeTreeView and its SchemeTreeModel with real widget events over a
 * sandboxed scheme. SchemeFixture opens a path that has no file, builds two items in memory, then
 * creates and shows a view over them. Tests act through the view: expanding, editing cells through
 * the delegate's editors, clicking, pressing keys and sending drag events. They then check the
 * node tree's records and states, the model's data, and the file read back with saved(). Because
 * the file only exists after a save, sandbox.exists(kPath) shows whether an action saved.
 */
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "scheme/SchemeBuilder.h"
#include "scheme/SchemeEditor.h"
#include "schemetree/SchemeTreeModel.h"
#include "schemetree/SchemeTreeView.h"
#include "storage/SchemeTree.h"
#include "support/HostPathPlatform.h"
#include "support/Sandbox.h"

using namespace tidora;
using namespace tidora::test;

namespace {

const std::string kPath = "C:\\Tidora\\s.kqs";

// Converts UTF-8 text to the Cp936 bytes that scheme records hold, for names and locations given
// to AddItem.
std::string Gbk(const char* utf8) {
    return Sandbox::Cp936(utf8);
}

// A scheme of two items in a sandbox, open in a shown view. Item A holds two rules, item B one.
struct SchemeFixture {
    // The result of OpenScheme is ignored because the file does not exist yet. The items are added
    // only in memory, and the view is created after them, so it shows them without a reload. Only
    // saved() is tied to kPath, so another path changes where the view saves, not where saved()
    // reads.
    explicit SchemeFixture(const std::string& path = kPath) {
        sandbox.folder("C:\\Tidora");
        sandbox.folder("C:\\Temp");
        scheme.OpenScheme(sandbox.platform(), path);
        // Item A's second rule has the all-disks location with subfolders 1; item B's rule has a
        // folder location.
        itemA = AddItem(scheme, "A", {{"*.tmp", kUndefined}, {"*.log", kDisks, 1}});
        itemB = AddItem(scheme, "B", {{"*.bak", "C:\\Temp\\"}});
        view = std::make_unique<SchemeTreeView>(scheme, sandbox.platform());
        view->resize(618, 300);
        view->show();
    }

    SchemeTreeModel& model() { return *view->schemeModel(); }
    // Maps a node and column to the model index that the view uses.
    QModelIndex index(NodeId node, int column = 0) { return model().indexOf(node, column); }
    NodeId rule(NodeId item, std::size_t n) { return RuleOf(scheme, item, n); }

    // The scheme as its file holds it now.
    std::unique_ptr<SchemeTree> saved() {
        // Returns nullptr when nothing can be opened at kPath, so tests QVERIFY the pointer before
        // using it.
        auto copy = std::make_unique<SchemeTree>();
        if (!copy->OpenScheme(sandbox.platform(), kPath).opened) {
            return nullptr;
        }
        return copy;
    }

    // Expands through the view, which also sets the node's Expanded state, as
    // secondOpenItemClosesTheFirst checks.
    void open(NodeId item) { view->expand(index(item)); }

    // The view again, over a platform that shows host paths.
    void useHostPaths() {
        // The new view keeps a reference to host. Members are destroyed in reverse order, so the
        // view goes before host and scheme.
        host = std::make_unique<HostPathPlatform>(sandbox.platform());
        view = std::make_unique<SchemeTreeView>(scheme, *host);
        view->resize(618, 300);
        view->show();
    }

    void select(NodeId node) {
        // ClearAndSelect with Rows replaces any earlier selection with the node's whole row.
        view->selectionModel()->select(
            index(node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    Sandbox sandbox;
    std::unique_ptr<HostPathPlatform> host;
    SchemeTree scheme;
    NodeId itemA = kNoNode;
    NodeId itemB = kNoNode;
    std::unique_ptr<SchemeTreeView> view;
};

// Enter in an editor: the delegate commits and closes it from the event loop.
bool PressEnter(SchemeTreeView& view, QWidget* editor) {
    // The spy is made before the key press. A close that already happened counts, otherwise wait()
    // runs the event loop until the delegate closes the editor or the spy times out.
    QSignalSpy closed(view.itemDelegate(), &QAbstractItemDelegate::closeEditor);
    QTest::keyClick(editor, Qt::Key_Return);
    return closed.count() > 0 || closed.wait();
}

// The rules of `item` in the file, by pattern.
QStringList SavedPatterns(SchemeTree& saved, std::size_t item) {
    QStringList patterns;
    const NodeId node = saved.tree().child(kNoNode, item);
    // Starts at 1 to skip the caption row.
    for (std::size_t i = 1; i < saved.tree().childCount(node); ++i) {
        patterns << ToQString(saved.record(saved.tree().child(node, i)).pattern);
    }
    return patterns;
}

}  // namespace

// Each _data slot supplies the rows for the slot of the same name, which reads them with QFETCH.
class TestSchemeTree : public QObject {
    Q_OBJECT

private slots:
    void modelPassesTheTester();
    void checksFollowBetweenItemAndRules_data();
    void checksFollowBetweenItemAndRules();
    void setAllChecks_data();
    void setAllChecks();
    void committedEditIsSaved_data();
    void committedEditIsSaved();
    void escapeCommitsNothing();
    void downKeyMovesOnAndCommits();
    void refusedCells_data();
    void refusedCells();
    void failedSaveIsReported();
    void secondOpenItemClosesTheFirst();
    void arrowAreaOpensAndCloses_data();
    void arrowAreaOpensAndCloses();
    void newButtonAddsToTheOpenItem();
    void deleteRemovesTheSelectedRule();
    void deleteKeepsRulesOutOfSight_data();
    void deleteKeepsRulesOutOfSight();
    void dropMovesOrCopiesRules_data();
    void dropMovesOrCopiesRules();
    void columnsShareTheWidthWhileAnItemIsOpen_data();
    void columnsShareTheWidthWhileAnItemIsOpen();
    void expandKeysActOnItemsOnly_data();
    void expandKeysActOnItemsOnly();
    void everyItemDeleteWouldRemoveLooksSelected();
    void locationsAreShownAndTypedInTheHostForm();
    void renderWithOneItemOpen();
};

void TestSchemeTree::locationsAreShownAndTypedInTheHostForm() {
    SchemeFixture f;
    f.useHostPaths();
    f.open(f.itemB);
    const NodeId rule = f.rule(f.itemB, 0);
    // Over HostPathPlatform the stored "C:\\Temp\\" is shown in host form as "/Temp/".
    QCOMPARE(f.index(rule, 1).data().toString(), QStringLiteral("/Temp/"));

    const QModelIndex cell = f.index(rule, 1);
    f.view->setCurrentIndex(cell);
    f.view->edit(cell);
    auto* combo = f.view->findChild<QComboBox*>();
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("/Temp/"));
    QCOMPARE(combo->itemText(0), QStringLiteral("  /"));
    // Typed in host form, committed with Enter, stored as "C:\\Work\\", shown again as "/Work/",
    // and saved in the stored form.
    combo->setEditText(QStringLiteral("/Work/"));
    QVERIFY(PressEnter(*f.view, combo));

    QCOMPARE(f.scheme.record(rule).location, std::string("C:\\Work\\"));
    QCOMPARE(f.index(rule, 1).data().toString(), QStringLiteral("/Work/"));
    const std::unique_ptr<SchemeTree> saved = f.saved();
    // The file's second item is B, and its child 1 is B's only rule.
    const NodeId savedItem = saved->tree().child(kNoNode, 1);
    QCOMPARE(saved->record(saved->tree().child(savedItem, 1)).location, std::string("C:\\Work\\"));
}

void TestSchemeTree::expandKeysActOnItemsOnly_data() {
    QTest::addColumn<int>("key");
    // Each key runs the whole test once.
    QTest::newRow("asterisk") << int(Qt::Key_Asterisk);
    QTest::newRow("plus") << int(Qt::Key_Plus);
}

// A key that opens on a focused rule leaves its item open and the rule a rule; on a closed
// item it opens that item and closes the other.
void TestSchemeTree::expandKeysActOnItemsOnly() {
    QFETCH(int, key);
    SchemeFixture f;
    f.open(f.itemA);
    const NodeId rule = f.rule(f.itemA, 1);
    f.view->setCurrentIndex(f.index(rule));
    // On a focused rule the key leaves A open, gives the rule no Expanded state and keeps the
    // focus on the rule.
    QTest::keyClick(f.view.get(), Qt::Key(key));
    QVERIFY(f.view->isExpanded(f.index(f.itemA)));
    QVERIFY(f.scheme.tree().hasState(f.itemA, NodeState::Expanded));
    QVERIFY(!f.scheme.tree().hasState(rule, NodeState::Expanded));
    QCOMPARE(f.view->focusedNode(), rule);

    // The rule can still take the focus, and a new rule goes to the open item.
    f.view->setCurrentIndex(f.index(f.rule(f.itemA, 0)));
    QCOMPARE(f.view->focusedNode(), f.rule(f.itemA, 0));
    // With A open the new button adds a rule, so A grows from three children to four.
    f.view->ButtonNewSCFAClick();
    QCOMPARE(f.scheme.tree().childCount(f.itemA), std::size_t{4});

    // Closes the name editor the new button opened, whichever widget holds it.
    QTest::keyClick(f.view->focusWidget() ? f.view->focusWidget() : f.view.get(), Qt::Key_Escape);
    f.view->setCurrentIndex(f.index(f.itemB));
    // On the closed item B the key opens B and closes A, since only one item is open at a time.
    QTest::keyClick(f.view.get(), Qt::Key(key));
    QVERIFY(f.view->isExpanded(f.index(f.itemB)));
    QVERIFY(!f.view->isExpanded(f.index(f.itemA)));
    QTest::keyClick(f.view.get(), Qt::Key_Minus);
    QVERIFY(!f.view->isExpanded(f.index(f.itemB)));
}

// Shift+click or Ctrl+A selects several items: each of them is drawn as selected, not only the
// focused one, because the delete button removes all of them.
void TestSchemeTree::everyItemDeleteWouldRemoveLooksSelected() {
    SchemeFixture f;
    const NodeId itemC = AddItem(f.scheme, "C", {{"*.old", kUndefined}});
    // Item C was added after the view was built, so reload brings it into the model.
    f.view->reload();
    f.view->setFocus();
    f.view->setCurrentIndex(f.index(f.itemA));
    // The Shift-click lands 100 px left of B's bar centre and selects the range A to B, and the
    // node tree's Selected states follow.
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      f.view->visualRect(f.index(f.itemB)).center() - QPoint(100, 0));
    QVERIFY(f.scheme.tree().hasState(f.itemA, NodeState::Selected));
    QVERIFY(f.scheme.tree().hasState(f.itemB, NodeState::Selected));
    QVERIFY(!f.scheme.tree().hasState(itemC, NodeState::Selected));

    const QImage picture = f.view->viewport()->grab().toImage();
    auto barColour = [&](NodeId item) {
        // Samples each bar 60 px right of its centre. A and B must match each other and differ
        // from the unselected C.
        return picture.pixelColor(f.view->visualRect(f.index(item)).center() + QPoint(60, 0));
    };
    QCOMPARE(barColour(f.itemA), barColour(f.itemB));
    QVERIFY(barColour(f.itemA) != barColour(itemC));
}

// Every change the view makes to the node tree reaches the model's observers consistently.
void TestSchemeTree::modelPassesTheTester() {
    SchemeFixture f;
    // The tester is attached before any change, so it checks every signal the steps below send.
    QAbstractItemModelTester tester(&f.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.model().setData(f.index(f.itemA), Qt::Checked, Qt::CheckStateRole);
    f.model().setData(f.index(f.rule(f.itemA, 0)), Qt::Unchecked, Qt::CheckStateRole);
    f.open(f.itemA);
    // A's rules go from two to three, and the editor opened for the new name is closed.
    f.view->ButtonNewSCFAClick();
    f.view->closePersistentEditor(f.view->currentIndex());
    f.select(f.rule(f.itemA, 0));
    f.view->setCurrentIndex(f.index(f.rule(f.itemA, 0)));
    // Deletes "*.tmp", leaving "*.log" and the new rule.
    f.view->buttonDelSCFAClick();
    f.model().refreshAll();
    f.view->SetAllChecks(true);
    f.view->ResetSchemeTree();
    f.view->reload();
    f.open(f.itemA);
    f.select(f.rule(f.itemA, 0));
    QMimeData mime;
    const QPoint onB = f.view->visualRect(f.index(f.itemB)).center();
    QDragEnterEvent enter(onB, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &enter);
    QDropEvent drop(onB, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // A plain move drop of "*.log" onto B leaves A with its caption and the new rule, and gives B
    // its caption, "*.bak" and "*.log".
    QApplication::sendEvent(f.view->viewport(), &drop);
    QCOMPARE(f.model().rowCount(), 2);
    QCOMPARE(f.model().rowCount(f.index(f.itemB)), 3);  // the moved rule joined B's
    QCOMPARE(f.model().rowCount(f.index(f.itemA)), 2);  // caption row and the new rule
}

void TestSchemeTree::checksFollowBetweenItemAndRules_data() {
    QTest::addColumn<QList<int>>("checkedRules");  // rule numbers of item A checked in turn
    QTest::addColumn<bool>("checkItem");           // then check the item itself
    QTest::addColumn<Qt::CheckState>("itemState");
    QTest::addColumn<Qt::CheckState>("secondRuleState");

    // clang-format off
    QTest::newRow("one of two rules")  << QList<int>{0}    << false << Qt::PartiallyChecked << Qt::Unchecked;
    // Both rules checked make the item Checked.
    QTest::newRow("both rules")        << QList<int>{0, 1} << false << Qt::Checked          << Qt::Checked;
    // Checking the item checks every rule beneath it.
    QTest::newRow("the item")          << QList<int>{}     << true  << Qt::Checked          << Qt::Checked;
    // clang-format on
}

void TestSchemeTree::checksFollowBetweenItemAndRules() {
    QFETCH(QList<int>, checkedRules);
    QFETCH(bool, checkItem);
    QFETCH(Qt::CheckState, itemState);
    QFETCH(Qt::CheckState, secondRuleState);
    SchemeFixture f;
    QSignalSpy checks(f.view.get(), &SchemeTreeView::checksChanged);

    for (int n : checkedRules) {
        // Each call must succeed; each one accounts for one checksChanged signal in the count
        // below.
        QVERIFY(f.model().setData(f.index(f.rule(f.itemA, n)), Qt::Checked, Qt::CheckStateRole));
    }
    if (checkItem) {
        QVERIFY(f.model().setData(f.index(f.itemA), Qt::Checked, Qt::CheckStateRole));
    }

    QCOMPARE(f.index(f.itemA).data(Qt::CheckStateRole).value<Qt::CheckState>(), itemState);
    QCOMPARE(f.index(f.rule(f.itemA, 1)).data(Qt::CheckStateRole).value<Qt::CheckState>(),
             secondRuleState);
    // One signal per accepted setData, whether on a rule or on the item.
    QCOMPARE(checks.count(), checkedRules.size() + (checkItem ? 1 : 0));
    // The caption row has no check box to set.
    const QModelIndex caption = f.model().index(0, 0, f.index(f.itemA));
    QVERIFY(!caption.data(Qt::CheckStateRole).isValid());
    // The caption row reports no check state, refuses setData and adds no signal.
    QVERIFY(!f.model().setData(caption, Qt::Checked, Qt::CheckStateRole));
}

void TestSchemeTree::setAllChecks_data() {
    QTest::addColumn<bool>("invert");
    QTest::addColumn<Qt::CheckState>("firstRule");   // was checked
    QTest::addColumn<Qt::CheckState>("secondRule");  // was unchecked
    QTest::addColumn<Qt::CheckState>("item");        // was mixed

    QTest::newRow("check all") << false << Qt::Checked << Qt::Checked << Qt::Checked;
    QTest::newRow("invert") << true << Qt::Unchecked << Qt::Checked << Qt::Checked;
}

void TestSchemeTree::setAllChecks() {
    QFETCH(bool, invert);
    QFETCH(Qt::CheckState, firstRule);
    QFETCH(Qt::CheckState, secondRule);
    QFETCH(Qt::CheckState, item);
    SchemeFixture f;
    // Before the call: first rule checked, second unchecked, so the item is partially checked.
    f.model().setData(f.index(f.rule(f.itemA, 0)), Qt::Checked, Qt::CheckStateRole);

    // false checks everything. true flips each rule, and the item then reads Checked, not
    // partially checked.
    f.view->SetAllChecks(invert);

    auto state = [&](NodeId node) {
        return f.index(node).data(Qt::CheckStateRole).value<Qt::CheckState>();
    };
    QCOMPARE(state(f.rule(f.itemA, 0)), firstRule);
    QCOMPARE(state(f.rule(f.itemA, 1)), secondRule);
    QCOMPARE(state(f.itemA), item);
}

void TestSchemeTree::committedEditIsSaved_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");  // for column 2: "on" checks the box
    QTest::addColumn<bool>("chooseLastEntry");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("subfolders");

    // The first rule of item A: "*.tmp", "未定义", without subfolders.
    // clang-format off
    QTest::newRow("pattern with folder") << 0 << "C:\\Temp\\*.log" << false << "*.log" << "C:\\Temp\\" << 0;
    // The /A switch sets the location to the row's expected word and subfolders to 1.
    QTest::newRow("pattern switch /A")   << 0 << "*.tmp /A"        << false << "*.tmp" << "本地硬盘"    << 1;
    // The typed location is trimmed and gains a trailing backslash.
    QTest::newRow("typed location")      << 1 << " D:\\Logs "      << false << "*.tmp" << "D:\\Logs\\"  << 0;
    // Choosing the last combo entry commits without Enter.
    QTest::newRow("all-disks entry")     << 1 << ""                << true  << "*.tmp" << "本地硬盘"    << 1;
    QTest::newRow("subfolders")          << 2 << "on"              << false << "*.tmp" << "未定义"      << 1;
    // clang-format on
}

void TestSchemeTree::committedEditIsSaved() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, chooseLastEntry);
    QFETCH(QString, pattern);
    QFETCH(QString, location);
    QFETCH(int, subfolders);
    SchemeFixture f;
    f.open(f.itemA);
    const QModelIndex cell = f.index(f.rule(f.itemA, 0), column);

    f.view->setCurrentIndex(cell);
    f.view->edit(cell);
    // The fallback is whatever has focus; the branches below replace it with the editor of the
    // expected type for the column.
    QWidget* editor = f.view->viewport()->focusWidget();
    if (auto* edit = f.view->findChild<QLineEdit*>(); edit && column == 0) {
        edit->setText(typed);
        editor = edit;
    } else if (auto* combo = f.view->findChild<QComboBox*>(); combo && column == 1) {
        editor = combo;
        if (chooseLastEntry) {
            combo->setCurrentIndex(combo->count() - 1);
            QVERIFY(combo->currentText().startsWith(QStringLiteral("本地硬盘驱动器")));
            // setCurrentIndex does not emit activated, so the signal is sent by hand. Activation
            // alone commits, which is why no Enter follows.
            emit combo->activated(combo->count() - 1);
        } else {
            combo->setEditText(typed);
        }
    } else if (auto* box = f.view->findChild<QCheckBox*>(); box && column == 2) {
        box->setChecked(typed == QLatin1String("on"));
        editor = box;
    }
    QVERIFY(editor);
    if (!chooseLastEntry) {
        QVERIFY(PressEnter(*f.view, editor));
    }

    std::unique_ptr<SchemeTree> saved = f.saved();
    QVERIFY(saved);
    // Child 1 of the first item is the edited rule, since child 0 is the caption row.
    const NodeId rule = saved->tree().child(saved->tree().child(kNoNode, 0), 1);
    QCOMPARE(ToQString(saved->record(rule).pattern), pattern);
    QCOMPARE(ToQString(saved->record(rule).location), location);
    QCOMPARE(int(saved->record(rule).subfolders), subfolders);
    // The tree shows what the core stored.
    QCOMPARE(f.index(f.rule(f.itemA, 0), 1).data().toString(), location);
}

void TestSchemeTree::escapeCommitsNothing() {
    SchemeFixture f;
    f.open(f.itemA);
    const QModelIndex cell = f.index(f.rule(f.itemA, 0));
    f.view->setCurrentIndex(cell);
    f.view->edit(cell);
    auto* edit = f.view->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setText(QStringLiteral("*.zzz"));
    // Escape closes the editor without a commit: the record keeps "*.tmp" and no file is written.
    QTest::keyClick(edit, Qt::Key_Escape);

    QCOMPARE(f.scheme.record(f.rule(f.itemA, 0)).pattern, std::string("*.tmp"));
    QVERIFY(!f.sandbox.exists(kPath));
}

// Down belongs to the tree: the focus moves to the next rule, which ends the edit with a commit
// and the tree's end-of-edit rule (an all-disks location searches subfolders).
void TestSchemeTree::downKeyMovesOnAndCommits() {
    SchemeFixture f;
    f.open(f.itemA);
    const QModelIndex cell = f.index(f.rule(f.itemA, 0), 1);
    f.view->setCurrentIndex(cell);
    f.view->edit(cell);
    auto* combo = f.view->findChild<QComboBox*>();
    QVERIFY(combo);
    combo->setEditText(QStringLiteral("本地硬盘"));
    // The edit text is set without Enter; Down moves the focus, and that ends the edit.
    QTest::keyClick(combo, Qt::Key_Down);

    // The focus is now on A's second rule.
    QCOMPARE(f.view->currentIndex().siblingAtColumn(0), f.index(f.rule(f.itemA, 1)));
    std::unique_ptr<SchemeTree> saved = f.saved();
    QVERIFY(saved);
    const NodeId rule = saved->tree().child(saved->tree().child(kNoNode, 0), 1);
    QCOMPARE(ToQString(saved->record(rule).location), QStringLiteral("本地硬盘"));
    // The saved rule got subfolders 1 from the end-of-edit rule, though nobody set it.
    QCOMPARE(int(saved->record(rule).subfolders), 1);
}

void TestSchemeTree::refusedCells_data() {
    QTest::addColumn<int>("row");  // among item A's children: 0 caption row, 1 and 2 rules;
                                   // -1 the open item A itself
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("location");  // given to the first rule first, when not empty

    // clang-format off
    QTest::newRow("caption row, names")      << 0 << 0 << "";
    QTest::newRow("caption row, location")   << 0 << 1 << "";
    QTest::newRow("caption row, subfolders") << 0 << 2 << "";
    QTest::newRow("all disks, subfolders")   << 2 << 2 << "";
    // The first rule's location is set to this word before the view opens, and its subfolders cell
    // must then refuse edits.
    QTest::newRow("folder, subfolders")      << 1 << 2 << "文件夹";
    QTest::newRow("open item, name")         << -1 << 0 << "";
    // clang-format on
}

void TestSchemeTree::refusedCells() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, location);
    SchemeFixture f;
    if (!location.isEmpty()) {
        // Records hold Cp936 bytes, so the QString is converted before it is stored.
        f.scheme.record(f.rule(f.itemA, 0)).location = ToCp936(location);
    }
    f.open(f.itemA);
    const QModelIndex cell =
        row < 0 ? f.index(f.itemA) : f.model().index(row, column, f.index(f.itemA));

    if (row >= 0) {
        // For rows inside the item the model must not offer ItemIsEditable; for the open item only
        // the missing editor is checked.
        QVERIFY(!(f.model().flags(cell) & Qt::ItemIsEditable));
    }
    // QAbstractItemView::edit warns when it cannot start an editor; declaring the message keeps
    // the test from failing on it.
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    f.view->edit(cell);
    // None of the three editor types appeared.
    QVERIFY(!f.view->findChild<QLineEdit*>());
    QVERIFY(!f.view->findChild<QComboBox*>());
    QVERIFY(!f.view->findChild<QCheckBox*>());
}

void TestSchemeTree::failedSaveIsReported() {
    // C:\Missing is never created in the sandbox, so every save fails.
    SchemeFixture f("C:\\Missing\\s.kqs");
    QSignalSpy failures(f.view.get(), &SchemeTreeView::saveFailed);
    f.open(f.itemA);
    const QModelIndex cell = f.index(f.rule(f.itemA, 0));
    f.view->setCurrentIndex(cell);
    f.view->edit(cell);
    auto* edit = f.view->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setText(QStringLiteral("*.old"));
    QVERIFY(PressEnter(*f.view, edit));

    QCOMPARE(failures.count(), 1);
    // One failure was reported, and its first argument is a non-empty message.
    QVERIFY(!failures.front().front().toString().isEmpty());
    // The change stays in memory.
    QCOMPARE(f.scheme.record(f.rule(f.itemA, 0)).pattern, std::string("*.old"));
}

void TestSchemeTree::secondOpenItemClosesTheFirst() {
    SchemeFixture f;
    f.open(f.itemA);
    // Opening an item shows columns 1 and 2.
    QVERIFY(!f.view->isColumnHidden(1));
    f.open(f.itemB);

    QVERIFY(!f.view->isExpanded(f.index(f.itemA)));
    QVERIFY(!f.scheme.tree().hasState(f.itemA, NodeState::Expanded));
    QVERIFY(f.scheme.tree().hasState(f.itemB, NodeState::Expanded));
    QVERIFY(!f.view->isColumnHidden(1));
    QVERIFY(!f.view->isColumnHidden(2));

    f.view->collapse(f.index(f.itemB));
    // With no item open, columns 1 and 2 are hidden again.
    QVERIFY(f.view->isColumnHidden(1));
    QVERIFY(f.view->isColumnHidden(2));
}

void TestSchemeTree::arrowAreaOpensAndCloses_data() {
    QTest::addColumn<bool>("openFirst");
    QTest::addColumn<int>("fromRight");  // pixels left of the tree's right edge
    QTest::addColumn<bool>("openAfter");

    QTest::newRow("closed, on the arrow") << false << 20 << true;
    QTest::newRow("closed, right of the arrow") << false << 10 << false;
    QTest::newRow("closed, left of the arrow") << false << 40 << false;
    QTest::newRow("open, last pixels") << true << 10 << false;
    QTest::newRow("open, before them") << true << 30 << true;
}

void TestSchemeTree::arrowAreaOpensAndCloses() {
    QFETCH(bool, openFirst);
    QFETCH(int, fromRight);
    QFETCH(bool, openAfter);
    SchemeFixture f;
    if (openFirst) {
        f.open(f.itemB);
    }
    const QRect bar = f.view->visualRect(f.index(f.itemB));
    // The click is at x = viewport width minus fromRight, on B's bar.
    const QPoint point(f.view->viewport()->width() - fromRight, bar.center().y());
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, point);

    // On a closed B only the 20 px point opens it. On an open B the 10 px point closes it, while
    // the 30 px point leaves it open.
    QCOMPARE(f.view->isExpanded(f.index(f.itemB)), openAfter);
}

void TestSchemeTree::newButtonAddsToTheOpenItem() {
    SchemeFixture f;
    QSignalSpy items(f.view.get(), &SchemeTreeView::itemsChanged);
    f.open(f.itemB);
    f.view->ButtonNewSCFAClick();

    // B now holds its caption, "*.bak" and the new rule. Adding a rule does not emit itemsChanged.
    QCOMPARE(f.scheme.tree().childCount(f.itemB), 3u);
    QVERIFY(f.view->isExpanded(f.index(f.itemB)));
    QCOMPARE(items.count(), 0);
    auto* edit = f.view->findChild<QLineEdit*>();
    QVERIFY(edit);
    // The rule's editor opens with the default rule name numbered 1.
    QCOMPARE(edit->text(), QStringLiteral("新建清理规则(1)"));
    QVERIFY(PressEnter(*f.view, edit));
    std::unique_ptr<SchemeTree> saved = f.saved();
    QVERIFY(saved);
    QCOMPARE(SavedPatterns(*saved, 1), (QStringList{"*.bak", QStringLiteral("新建清理规则(1)")}));

    // With no item open, the button adds a third item and emits itemsChanged once.
    f.view->collapse(f.index(f.itemB));
    f.view->ButtonNewSCFAClick();
    QCOMPARE(f.scheme.tree().childCount(kNoNode), 3u);
    QCOMPARE(items.count(), 1);
}

void TestSchemeTree::deleteRemovesTheSelectedRule() {
    SchemeFixture f;
    QSignalSpy items(f.view.get(), &SchemeTreeView::itemsChanged);
    f.open(f.itemA);
    // The current index and the selection both point at A's second rule, "*.log".
    f.view->setCurrentIndex(f.index(f.rule(f.itemA, 1)));
    f.select(f.rule(f.itemA, 1));
    f.view->buttonDelSCFAClick();

    std::unique_ptr<SchemeTree> saved = f.saved();
    QVERIFY(saved);
    QCOMPARE(SavedPatterns(*saved, 0), QStringList{"*.tmp"});
    // Deleting a rule keeps A open and does not emit itemsChanged.
    QCOMPARE(items.count(), 0);
    QVERIFY(f.view->isExpanded(f.index(f.itemA)));
}

// A rule selected before its item closed, or selected in the file, is not the user's choice now.
void TestSchemeTree::deleteKeepsRulesOutOfSight_data() {
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("item closed") << false;
    QTest::newRow("selected in the file") << true;
}

void TestSchemeTree::deleteKeepsRulesOutOfSight() {
    QFETCH(bool, fromFile);
    SchemeFixture f;
    if (fromFile) {
        // The Selected state is set on the node tree, and reload then takes it into the view.
        f.scheme.tree().setState(f.rule(f.itemA, 0), NodeState::Selected, true);
        f.view->reload();
    } else {
        f.open(f.itemA);
        f.select(f.rule(f.itemA, 0));
        // Opening B closes A, so A's selected rule is out of sight.
        f.open(f.itemB);
    }
    f.view->buttonDelSCFAClick();

    // Delete removes nothing in either case: A still has three children and there are still two
    // items.
    QCOMPARE(f.scheme.tree().childCount(f.itemA), 3u);
    QCOMPARE(f.scheme.tree().childCount(kNoNode), 2u);
}

void TestSchemeTree::dropMovesOrCopiesRules_data() {
    QTest::addColumn<bool>("ontoOwnItem");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QStringList>("rulesOfA");
    QTest::addColumn<QStringList>("rulesOfB");
    QTest::addColumn<bool>("saved");

    // clang-format off
    QTest::newRow("move")           << false << false << QStringList{"*.log"}          << QStringList{"*.bak", "*.tmp"} << true;
    QTest::newRow("copy with Ctrl") << false << true  << QStringList{"*.tmp", "*.log"} << QStringList{"*.bak", "*.tmp"} << true;
    QTest::newRow("own item")       << true  << false << QStringList{"*.tmp", "*.log"} << QStringList{"*.bak"}          << false;
    // clang-format on
}

void TestSchemeTree::dropMovesOrCopiesRules() {
    QFETCH(bool, ontoOwnItem);
    QFETCH(bool, ctrl);
    QFETCH(QStringList, rulesOfA);
    QFETCH(QStringList, rulesOfB);
    QFETCH(bool, saved);
    SchemeFixture f;
    f.open(f.itemA);
    // A's first rule, "*.tmp", is the one dragged.
    f.select(f.rule(f.itemA, 0));
    const QPoint target = f.view->visualRect(f.index(ontoOwnItem ? f.itemA : f.itemB)).center();
    const Qt::KeyboardModifiers keys = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    QMimeData mime;
    // The mime data carries Qt's item-model list format with empty content.
    mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), {});

    QDragEnterEvent enter(target, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(f.view->viewport(), &enter);
    QDragMoveEvent move(target, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(f.view->viewport(), &move);
    // The move is accepted over B only; over A, the rule's own item, it is refused.
    QCOMPARE(move.isAccepted(), !ontoOwnItem);
    QDropEvent drop(target, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(f.view->viewport(), &drop);

    auto rules = [&](NodeId item) {
        QStringList patterns;
        for (std::size_t i = 1; i < f.scheme.tree().childCount(item); ++i) {
            patterns << ToQString(f.scheme.record(f.scheme.tree().child(item, i)).pattern);
        }
        return patterns;
    };
    QCOMPARE(rules(f.itemA), rulesOfA);
    QCOMPARE(rules(f.itemB), rulesOfB);
    // The refused drop writes no file; an accepted move or copy saves.
    QCOMPARE(f.sandbox.exists(kPath), saved);
    if (saved) {
        std::unique_ptr<SchemeTree> file = f.saved();
        QVERIFY(file);
        QCOMPARE(SavedPatterns(*file, 1), rulesOfB);
    }
}

void TestSchemeTree::columnsShareTheWidthWhileAnItemIsOpen_data() {
    QTest::addColumn<int>("moreItems");
    QTest::newRow("no scroll bar") << 0;
    QTest::newRow("scroll bar") << 30;
}

void TestSchemeTree::columnsShareTheWidthWhileAnItemIsOpen() {
    QFETCH(int, moreItems);
    SchemeFixture f;
    for (int i = 0; i < moreItems; ++i) {
        // Thirty more items overflow the 300 px view and bring up a vertical scroll bar.
        AddItem(f.scheme, "item " + std::to_string(i));
    }
    f.view->reload();
    f.view->doItemsLayout();
    // Lays out and delivers posted events, so the scroll bar is shown or hidden before the width
    // is measured.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(f.view->verticalScrollBar()->isVisible(), moreItems > 0);
    const int width = f.view->viewport()->width();
    // With no item open, column 0 takes the whole viewport.
    QCOMPARE(f.view->columnWidth(0), width);
    f.open(f.itemA);
    QCOMPARE(f.view->columnWidth(0), width / 3);
    QCOMPARE(f.view->columnWidth(2), 90);
    // With A open, column 0 gets a third (integer division), column 2 gets 90 px and column 1 gets
    // the rest. For a width of 600 that is 200, 310 and 90.
    QCOMPARE(f.view->columnWidth(0) + f.view->columnWidth(1) + f.view->columnWidth(2), width);
}

void TestSchemeTree::renderWithOneItemOpen() {
    SchemeFixture f;
    // A third item with a Cp936 name and a variable-based location, so the render also shows
    // converted text.
    AddItem(f.scheme, Gbk("浏览器缓存"), {{"*.*", Gbk("%Temp Internet FilePath%\\"), 1}});
    f.view->reload();
    f.model().setData(f.index(f.rule(f.itemA, 1)), Qt::Checked, Qt::CheckStateRole);
    f.open(f.itemA);
    f.view->setCurrentIndex(f.index(f.rule(f.itemA, 0)));
    f.select(f.rule(f.itemA, 0));
    f.view->setFocus();
    // Creates the render folder so the saves below can succeed.
    QVERIFY(QDir().mkpath(QStringLiteral(TIDORA_RENDER_DIR)));
    QVERIFY(f.view->grab().save(QStringLiteral(TIDORA_RENDER_DIR "/one-item-open.png")));
    const QModelIndex location = f.index(f.rule(f.itemA, 1), 1);
    f.view->setCurrentIndex(location);
    f.view->edit(location);
    // Captured while the location editor of A's second rule is open.
    QVERIFY(f.view->grab().save(QStringLiteral(TIDORA_RENDER_DIR "/editing-location.png")));
    f.view->closePersistentEditor(location);
    f.view->collapse(f.index(f.itemA));
    f.view->setCurrentIndex(f.index(f.itemB));
    QVERIFY(f.view->grab().save(QStringLiteral(TIDORA_RENDER_DIR "/all-closed.png")));
}

// QTEST_MAIN creates the application and runs the private slots. The moc include supplies the
// Q_OBJECT code for a class declared in this .cpp.
QTEST_MAIN(TestSchemeTree)
#include "TestSchemeTree.moc"
