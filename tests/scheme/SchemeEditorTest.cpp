/*
 * Tests SchemeEditor against a SchemeTree opened on a sandboxed path where no file exists yet.
 * Whether an action saved can therefore be read from exists(kPath), and what it saved can be read
 * back through saved(). Items are built with AddItem, which puts a caption row at child 0 ahead of
 * the rules; RuleOf skips that row. The editor is bound to scheme_ and the sandbox platform. The
 * scheme is changed both through the editor and directly through the node tree to set up focus,
 * selection and expansion. Each test then checks the in-memory records, the node states and the
 * written file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SchemeBuilder.h"
#include "locations/LocationKinds.h"
#include "scheme/SchemeEditor.h"
#include "support/SandboxFixture.h"
#include "support/StubPlatform.h"

namespace tidora {
namespace {

using test::AddItem;
using test::kDisks;
using test::kUndefined;
using test::RuleOf;
using test::SameFields;

// The file sits in C:\Tidora, which SetUp creates as a folder, so saves there can succeed even
// though the file itself starts absent.
const std::string kPath = "C:\\Tidora\\s.kqs";

// Expected default name for a new item: the editor's base text followed by the number in
// parentheses, so ItemName(2) is the base plus "(2)".
std::string ItemName(int n) {
    return std::string(SchemeEditor::kNewItemBase) + "(" + std::to_string(n) + ")";
}
// The same naming form for new rules, built from kNewRuleBase.
std::string RuleName(int n) {
    return std::string(SchemeEditor::kNewRuleBase) + "(" + std::to_string(n) + ")";
}

// An open scheme whose file does not exist yet: every save creates or replaces it.
class SchemeEditorTest : public SandboxFixture {
protected:
    void SetUp() override {
        folder("C:\\Tidora");
        folder("C:\\Temp");
        // No file exists at kPath, so OpenScheme must report opened as false. The tests rely on
        // the scheme still accepting edits, and on the first save creating the file.
        ASSERT_FALSE(scheme_.OpenScheme(platform(), kPath).opened);
    }

    // The scheme as its file holds it now.
    std::unique_ptr<SchemeTree> saved() {
        // Reads the file into a fresh SchemeTree, so assertions see what was written rather than
        // scheme_'s memory. The EXPECT flags any test that calls this before anything was saved.
        auto copy = std::make_unique<SchemeTree>();
        EXPECT_TRUE(copy->OpenScheme(platform(), kPath).opened);
        return copy;
    }

    // Collects the pattern of every child, caption row included at position 0, so back() gives the
    // last rule's pattern.
    std::vector<std::string> patterns(const SchemeTree& scheme, NodeId item) {
        std::vector<std::string> result;
        for (NodeId child : scheme.tree().children(item)) {
            result.push_back(scheme.record(child).pattern);
        }
        return result;
    }

    // Marks the node selected directly in the node tree. Earlier selections are not cleared, so
    // repeated calls build up a multi-node selection.
    void select(NodeId node) { scheme_.tree().setState(node, NodeState::Selected, true); }

    SchemeTree scheme_;
    // Declared after scheme_, so the editor is constructed with a reference to a scheme that
    // already exists.
    SchemeEditor editor_{scheme_, platform()};
};

// Items (1) and (3) exist, so the new item takes (2), the lowest free number, yet it is appended
// as the third top-level node (index 2). Its single child is the caption row, whose three columns
// give the caption texts. The item gets a tri-state check box and the caption gets none. The name
// cell is left in edit, and nothing is saved until that edit is committed.
TEST_F(SchemeEditorTest, NewItemTakesTheFirstFreeNumberAndBringsItsCaptionRow) {
    AddItem(scheme_, ItemName(1));
    AddItem(scheme_, ItemName(3));
    const NodeId item = editor_.ButtonNewSCFAClick();

    EXPECT_EQ(scheme_.record(item).nodeName, ItemName(2));
    EXPECT_EQ(scheme_.tree().indexInParent(item), 2u);
    ASSERT_EQ(scheme_.tree().childCount(item), 1u);
    const NodeId caption = scheme_.tree().child(item, 0);
    EXPECT_EQ(scheme_.Tree1GetText(caption, 0), SchemeText::CaptionPattern);
    EXPECT_EQ(scheme_.Tree1GetText(caption, 1), SchemeText::CaptionLocation);
    EXPECT_EQ(scheme_.Tree1GetText(caption, 2), SchemeText::CaptionSubfolders);
    EXPECT_EQ(scheme_.tree().attributes(item).checkType, ctTriStateCheckBox);
    EXPECT_EQ(scheme_.tree().attributes(caption).checkType, ctNone);
    EXPECT_TRUE(editor_.Tree1Editing(item, 0));
    EXPECT_FALSE(exists(kPath)) << "adding saves nothing before the name is committed";
}

TEST_F(SchemeEditorTest, NewRuleGoesToTheOpenItem) {
    AddItem(scheme_, "a", {{"x", kUndefined}});
    const NodeId open = AddItem(scheme_, "b", {{RuleName(1), kUndefined}});
    // The caption row's pattern is set to RuleName(2), so the rule name in b and the caption both
    // count as taken numbers.
    scheme_.record(scheme_.tree().child(open, 0)).pattern = RuleName(2);  // caption row counts
    scheme_.tree().setState(open, NodeState::Expanded, true);

    // Item b is expanded, so the new button adds a rule to b instead of a new item. Numbers 1 and
    // 2 are taken there, so the rule gets RuleName(3). It is placed after the caption and the
    // existing rule, with an undefined location and subfolders 0.
    const NodeId rule = editor_.ButtonNewSCFAClick();
    EXPECT_EQ(scheme_.tree().parent(rule), open);
    EXPECT_EQ(scheme_.tree().indexInParent(rule), 2u);
    EXPECT_TRUE(SameFields(scheme_.record(rule), {"", RuleName(3), kUndefined, 0, ""}));
    EXPECT_EQ(scheme_.tree().attributes(rule).checkType, ctTriStateCheckBox);
    EXPECT_FALSE(exists(kPath));
}

TEST_F(SchemeEditorTest, StartingAnEditUnchecksTheNode) {
    const NodeId item = AddItem(scheme_, "a", {{"*.tmp", "C:\\"}});
    const NodeId rule = RuleOf(scheme_, item, 0);
    scheme_.tree().attributes(rule).checkState = csCheckedNormal;

    // A caption row cell gives no starting value. A rule's location column gives its current
    // location, and starting that edit clears the rule's checked state.
    EXPECT_EQ(editor_.StartEdit(scheme_.tree().child(item, 0), 0), std::nullopt);
    EXPECT_EQ(editor_.StartEdit(rule, 1), EditorValue{"C:\\"});
    EXPECT_EQ(scheme_.tree().attributes(rule).checkState, csUncheckedNormal);
}

TEST_F(SchemeEditorTest, EveryCommitSavesTheScheme) {
    const NodeId item = AddItem(scheme_, "a", {{"*.tmp", kUndefined}});
    const NodeId rule = RuleOf(scheme_, item, 0);

    // Even a commit that changes nothing writes the file.
    EXPECT_TRUE(editor_.CommitEdit(rule, 0, {" *.tmp "}).ok());
    // A commit of " *.tmp " onto "*.tmp" changes no field, yet the file now exists.
    EXPECT_TRUE(exists(kPath));

    // A folder prefix and a trailing /s in the pattern text split into the other fields: pattern
    // "*.tmp", location "C:\\Temp\\", subfolders 1.
    EXPECT_TRUE(editor_.CommitEdit(rule, 0, {"C:\\Temp\\*.tmp /s"}).ok());
    const auto file = saved();
    // The file's first item, then its first rule after the caption row.
    EXPECT_TRUE(SameFields(file->record(RuleOf(*file, file->tree().child(kNoNode, 0), 0)),
                           {"", "*.tmp", "C:\\Temp\\", 1, ""}));
}

TEST_F(SchemeEditorTest, EndingALocationEditOnAllDisksSavesTheFlag) {
    const NodeId item = AddItem(scheme_, "a", {{"*.tmp", kUndefined}});
    const NodeId rule = RuleOf(scheme_, item, 0);
    // The last entry the location combo offers is the all-disks choice.
    const std::string allDrives = editor_.LocationEntries().back();

    // Choosing the combo's last entry commits, and the tree's own end commits once more.
    ASSERT_TRUE(editor_.CommitEdit(rule, 1, {allDrives}).ok());
    ASSERT_TRUE(editor_.CommitEdit(rule, 1, {allDrives}).ok());
    EXPECT_EQ(scheme_.record(rule).location, kDisks);
    EXPECT_EQ(scheme_.record(rule).subfolders, 0);

    // Tree1Edited is the tree's end-of-edit step. For the pattern column it does nothing and
    // returns no status.
    EXPECT_EQ(editor_.Tree1Edited(rule, 0), std::nullopt);
    // For the location column of an all-disks rule whose subfolders is 0, it sets subfolders to 1
    // and saves, so the file reads 1.
    const auto status = editor_.Tree1Edited(rule, 1);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->ok());
    const auto file = saved();
    EXPECT_EQ(file->record(RuleOf(*file, file->tree().child(kNoNode, 0), 0)).subfolders, 1);
    EXPECT_EQ(editor_.Tree1Edited(rule, 1), std::nullopt) << "the flag is already set";
    // With an all-disks location, the subfolders cell can no longer be edited.
    EXPECT_FALSE(editor_.Tree1Editing(rule, 2));
}

TEST_F(SchemeEditorTest, FailedSaveIsReportedAndTheChangeStays) {
    // Every platform call is forwarded except writeFileAtomic, which always fails.
    struct FailingWrites : ForwardingPlatform {
        using ForwardingPlatform::ForwardingPlatform;
        Status writeFileAtomic(std::string_view, const std::vector<std::uint8_t>&) override {
            return Status::Failure("disk full");
        }
    } failing(platform());
    SchemeEditor editor(scheme_, failing);
    const NodeId item = AddItem(scheme_, "a", {{"*.tmp", kUndefined}});

    // A rename of the item through the failing platform is reported as CreateFailed. The new name
    // still stays in the record, so a failed save does not undo the edit.
    const TreeStreamStatus status = editor.CommitEdit(item, 0, {"Logs"});
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.code(), TreeStreamCode::CreateFailed);
    EXPECT_EQ(scheme_.record(item).nodeName, "Logs");
}

TEST_F(SchemeEditorTest, SchemeThatFailedToLoadIsNeverWrittenBack) {
    const std::string damaged = "not a tree stream";
    // Bytes that are not a tree stream make OpenScheme fail; the scheme then refuses to write over
    // that file.
    file(kPath, damaged);
    ASSERT_FALSE(scheme_.OpenScheme(platform(), kPath).opened);
    const NodeId item = AddItem(scheme_, "a");

    // Both the commit and the delete return HalfLoaded, and the file keeps exactly its damaged
    // content. The delete with no focus still returns a status, unlike the caption-focused delete
    // below.
    EXPECT_EQ(editor_.CommitEdit(item, 0, {"b"}).code(), TreeStreamCode::HalfLoaded);
    EXPECT_EQ(editor_.buttonDelSCFAClick(kNoNode)->code(), TreeStreamCode::HalfLoaded);
    EXPECT_EQ(content(kPath), damaged);
}

TEST_F(SchemeEditorTest, DeleteRemovesTheSelectionAndSaves) {
    const NodeId a = AddItem(scheme_, "a", {{"1", kUndefined}, {"2", kUndefined}});
    const NodeId b = AddItem(scheme_, "b", {{"3", kUndefined}, {"4", kUndefined}});
    const NodeId c = AddItem(scheme_, "c", {{"5", kUndefined}});

    // Nothing at all happens while a caption row has the focus.
    select(a);
    // Item a is selected, but the focus is on b's caption row, so the call returns no status,
    // removes nothing and writes nothing.
    EXPECT_EQ(editor_.buttonDelSCFAClick(scheme_.tree().child(b, 0)), std::nullopt);
    EXPECT_EQ(scheme_.tree().childCount(kNoNode), 3u);
    EXPECT_FALSE(exists(kPath));

    // An item with a selected rule of its own, a rule of another item; the other item's
    // selected caption row stays with its item.
    select(RuleOf(scheme_, a, 1));
    select(RuleOf(scheme_, b, 0));
    select(scheme_.tree().child(c, 0));
    // Selected now are item a, a's rule "2", b's rule "3" and c's caption row, with the focus on
    // b's rule. Item a goes with all its rules. B loses "3" and keeps its caption and "4". C keeps
    // its caption and "5", because a selected caption row is not deleted.
    const auto status = editor_.buttonDelSCFAClick(RuleOf(scheme_, b, 0));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->ok());
    const auto file = saved();
    ASSERT_EQ(file->tree().childCount(kNoNode), 2u);
    EXPECT_EQ(patterns(*file, file->tree().child(kNoNode, 0)).back(), "4");
    EXPECT_EQ(file->tree().childCount(file->tree().child(kNoNode, 0)), 2u);
    EXPECT_EQ(file->tree().childCount(file->tree().child(kNoNode, 1)), 2u);
}

TEST_F(SchemeEditorTest, DeleteWithoutSelectionStillSaves) {
    AddItem(scheme_, "a");
    // With no focus and no selection, nothing is removed, but the unchanged scheme is still
    // written.
    const auto status = editor_.buttonDelSCFAClick(kNoNode);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->ok());
    EXPECT_EQ(saved()->tree().childCount(kNoNode), 1u);
}

TEST_F(SchemeEditorTest, RulesAreDroppedOnlyIntoAnotherItem) {
    const NodeId a = AddItem(scheme_, "a", {{"1", kUndefined}, {"2", kUndefined}});
    const NodeId b = AddItem(scheme_, "b", {{"3", kUndefined}});
    // The dragged node is a's first rule, and it is the only selected node.
    const NodeId dragged = RuleOf(scheme_, a, 0);
    select(dragged);

    // clang-format off
    const std::pair<NodeId, bool> targets[] = {
        {kNoNode,                        false},
        {a,                              false},
        {scheme_.tree().child(a, 0),     false},
        {dragged,                        false},
        {RuleOf(scheme_, a, 1),          false},
        {b,                              true},
        {scheme_.tree().child(b, 0),     true},
        {RuleOf(scheme_, b, 0),          true},
    };
    // clang-format on
    for (const auto& [target, accepted] : targets) {
        // Drops are refused over no node and over anything in the dragged rule's own item: the
        // item, its caption, the rule itself or its sibling. Drops are accepted on b, b's caption
        // row and b's rule.
        EXPECT_EQ(editor_.Tree1DragOver(target), accepted) << "target " << target;
    }

    // Items are never dragged, nor is a selection that starts with a caption row.
    scheme_.tree().setState(dragged, NodeState::Selected, false);
    select(a);
    EXPECT_FALSE(editor_.Tree1DragOver(b));
    scheme_.tree().setState(a, NodeState::Selected, false);
    select(scheme_.tree().child(a, 0));
    EXPECT_FALSE(editor_.Tree1DragOver(b));

    // Dropping onto a's own rule returns no status and writes nothing.
    EXPECT_EQ(editor_.Tree1DragDrop(RuleOf(scheme_, a, 1), {}, DropEffect::Move), std::nullopt);
    EXPECT_FALSE(exists(kPath));
}

TEST_F(SchemeEditorTest, DropMovesTheRuleToTheEndOfTheTargetsItem) {
    // A drop on a rule or the caption row of another item lands in that item.
    for (int on : {0, 1, 2}) {
        // A fresh scheme and editor for each round. From the second round on, OpenScheme finds the
        // file the previous round saved, so clear() empties the tree before it is rebuilt.
        SchemeTree scheme;
        (void)scheme.OpenScheme(platform(), kPath);
        scheme.tree().clear();
        SchemeEditor editor(scheme, platform());
        const NodeId a = AddItem(scheme, "a", {{"1", kUndefined}, {"2", kUndefined}});
        const NodeId b = AddItem(scheme, "b", {{"3", kUndefined}});
        scheme.tree().setState(RuleOf(scheme, a, 0), NodeState::Selected, true);
        // The target is b itself when on is 0, b's caption row (child 0) when on is 1, and b's
        // rule (child 1) when on is 2.
        const NodeId target = on == 0 ? b : scheme.tree().child(b, std::size_t(on - 1));

        // No key is held, so the proposed Copy resolves to Move. A keeps "2" and b gains "1" at
        // its end.
        const auto status = editor.Tree1DragDrop(target, {}, DropEffect::Copy);
        ASSERT_TRUE(status.has_value()) << on;
        EXPECT_TRUE(status->ok());
        const auto file = saved();
        const NodeId fileA = file->tree().child(kNoNode, 0);
        const NodeId fileB = file->tree().child(kNoNode, 1);
        EXPECT_EQ(patterns(*file, fileA).back(), "2") << on;
        EXPECT_EQ(patterns(*file, fileB).back(), "1") << on;
        EXPECT_EQ(file->tree().childCount(fileB), 3u) << on;
        // A rule dropped onto another rule is appended to the item, not nested under the rule it
        // was dropped on.
        EXPECT_EQ(file->tree().childCount(file->tree().child(fileB, 2)), 0u) << "no third level";
    }
}

TEST_F(SchemeEditorTest, CtrlDropCopiesTheRuleWithItsRecordAndCheckState) {
    const NodeId a = AddItem(scheme_, "a", {{"*.tmp", "C:\\Temp\\", 1}, {"*.log", kDisks, 1}});
    const NodeId b = AddItem(scheme_, "b");
    const NodeId first = RuleOf(scheme_, a, 0);
    const NodeId second = RuleOf(scheme_, a, 1);
    select(first);
    select(second);
    scheme_.tree().attributes(first).checkState = csCheckedNormal;

    // Ctrl held with a proposed Move resolves to Copy. Both selected rules are copied to b in
    // order, with equal records, and a keeps all three of its children.
    const auto status = editor_.Tree1DragDrop(b, {.ctrl = true}, DropEffect::Move);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->ok());
    ASSERT_EQ(scheme_.tree().childCount(a), 3u);
    ASSERT_EQ(scheme_.tree().childCount(b), 3u);
    const NodeId firstCopy = RuleOf(scheme_, b, 0);
    EXPECT_TRUE(SameFields(scheme_.record(firstCopy), scheme_.record(first)));
    EXPECT_TRUE(SameFields(scheme_.record(RuleOf(scheme_, b, 1)), scheme_.record(second)));
    // A copy keeps the original's check state but not its selection, while the originals stay
    // selected.
    EXPECT_EQ(scheme_.tree().attributes(firstCopy).checkState, csCheckedNormal);
    EXPECT_FALSE(scheme_.tree().hasState(firstCopy, NodeState::Selected));
    EXPECT_TRUE(scheme_.tree().hasState(first, NodeState::Selected));
    const auto file = saved();
    EXPECT_EQ(patterns(*file, file->tree().child(kNoNode, 1)).back(), "*.log");
}

TEST(DropEffectTest, CtrlAloneCopiesNoKeyMovesOtherwiseTheProposalStands) {
    struct Case {
        DropKeys keys;
        DropEffect proposed, want;
    };
    // clang-format off
    const Case cases[] = {
        {{},                                       DropEffect::Copy, DropEffect::Move},
        {{.ctrl = true},                           DropEffect::Move, DropEffect::Copy},
        {{.ctrl = true, .shift = true},            DropEffect::Copy, DropEffect::Copy},
        {{.ctrl = true, .shift = true},            DropEffect::Move, DropEffect::Move},
        {{.shift = true},                          DropEffect::Link, DropEffect::Link},
        {{.alt = true},                            DropEffect::Copy, DropEffect::Copy},
    };
    // clang-format on
    for (const Case& c : cases) {
        // With no key held the result is Move whatever was proposed, and Ctrl alone gives Copy.
        // Any other combination returns the proposal as it is: Ctrl+Shift with Move stays Move,
        // and Shift with Link stays Link.
        EXPECT_EQ(ResolveDropEffect(c.keys, c.proposed), c.want);
    }
}

}  // namespace
}  // namespace tidora
