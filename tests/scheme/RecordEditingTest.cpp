/*
 * Tests how table cells are edited in the scheme tree (Tree1) and in the protection list
 * (OptrionTreeview). It covers which of five columns take an editor, the value an editor starts
 * with, the drives the location combo offers, and how CommitEditorValue stores a value and then
 * normalises. Column 0 is the pattern or the item's name, 1 the location, 2 the subfolder check
 * box and 3 the mode. A witness rule shows that a commit normalises the tree's rules, except when
 * a location commit leaves the location unchanged. ApplyEditedFlagRule forces subfolders on for
 * the all-disks and folder kinds.
 */
#include <gtest/gtest.h>

#include "SchemeBuilder.h"
#include "locations/LocationKinds.h"
#include "scheme/RecordEditing.h"
#include "support/SandboxFixture.h"

namespace tidora {
namespace {

using test::AddItem;
using test::kDisks;
using test::kUndefined;
using test::RuleOf;
using test::SameFields;

const std::string kFolderMode(kFolderLocation);

TEST(RecordEditingTest, WhichCellsTakeAnEditor) {
    SchemeTree scheme;
    // Child 0 of the item is a caption row, and RuleOf picks the rules that follow it by index.
    const NodeId item = AddItem(
        scheme, "x",
        {{"*.*", kUndefined}, {"*.*", kDisks, 1}, {"C:\\T\\", kFolderMode, 1}, {"*.*", "C:\\"}});
    const NodeId caption = scheme.tree().child(item, 0);
    const NodeId undefinedRule = RuleOf(scheme, item, 0);
    const NodeId disksRule = RuleOf(scheme, item, 1);
    const NodeId folderRule = RuleOf(scheme, item, 2);
    const NodeId pathRule = RuleOf(scheme, item, 3);

    // Protection entries sit at the top level of their own tree, with no item above them.
    NodeTree<tWhatFind> list;
    const NodeId disksEntry = list.addChild(kNoNode);
    list.record(disksEntry).location = kDisks;
    const NodeId pathEntry = list.addChild(kNoNode);
    list.record(pathEntry).location = "C:\\";

    struct Case {
        const NodeTree<tWhatFind>& tree;
        EditedTree which;
        NodeId node;
        // One flag per column 0 to 4, telling whether that cell takes an editor.
        bool columns[5];
    };
    const auto tree1 = EditedTree::Tree1;
    const auto options = EditedTree::OptrionTreeview;
    // clang-format off
    const Case cases[] = {
        {scheme.tree(), tree1,   item,          {true,  false, false, false, false}},
        {scheme.tree(), tree1,   caption,       {false, false, false, false, false}},
        {scheme.tree(), tree1,   undefinedRule, {true,  true,  true,  false, false}},
        {scheme.tree(), tree1,   disksRule,     {true,  true,  false, false, false}},
        {scheme.tree(), tree1,   folderRule,    {true,  true,  false, false, false}},
        {scheme.tree(), tree1,   pathRule,      {true,  true,  true,  false, false}},
        {list,          options, disksEntry,    {true,  true,  false, true,  false}},
        {list,          options, pathEntry,     {true,  true,  true,  true,  false}},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (int column = 0; column < 5; ++column) {
            // Column 2 takes an editor only when the location is neither the all-disks nor the
            // folder kind, for which subfolders are forced on. Column 3 is editable only in the
            // protection list, and column 4 never; items allow only column 0, and caption rows
            // allow nothing.
            EXPECT_EQ(Tree1Editing(c.tree, c.which, c.node, column), c.columns[column])
                << "node " << c.node << " column " << column;
        }
    }
    // The no-editing title refuses editing, while the protection page title allows it.
    EXPECT_FALSE(OptionsPageAllowsEditing(kNoEditingOptionsTitle));
    EXPECT_TRUE(OptionsPageAllowsEditing("\xB7\xC0\xD6\xB9\xCE\xF3\xC9\xBE"));  // 防止误删
}

TEST(RecordEditingTest, EditorsStartWithTheCellsField) {
    SchemeTree scheme;
    const NodeId item = AddItem(scheme, "name", {{"*.log", "C:\\", 1}});
    const NodeId rule = RuleOf(scheme, item, 0);
    // The pattern set on the item appears only in the options tree, whose column 0 starts from
    // pattern rather than nodeName.
    scheme.record(item).pattern = "unused";
    scheme.record(rule).mode = "mode";
    const auto& tree = scheme.tree();
    const auto tree1 = EditedTree::Tree1;
    const auto options = EditedTree::OptrionTreeview;

    EXPECT_EQ(InitialEditorValue(tree, tree1, item, 0), EditorValue{"name"});
    EXPECT_EQ(InitialEditorValue(tree, options, item, 0), EditorValue{"unused"});
    EXPECT_EQ(InitialEditorValue(tree, tree1, rule, 0), EditorValue{"*.log"});
    EXPECT_EQ(InitialEditorValue(tree, tree1, rule, 1), EditorValue{"C:\\"});
    // The check box editor starts with empty text and the subfolder flag as its state.
    EXPECT_EQ(InitialEditorValue(tree, tree1, rule, 2), (EditorValue{"", true}));
    EXPECT_EQ(InitialEditorValue(tree, options, rule, 3), EditorValue{"mode"});
}

TEST(LocationEditorTest, OffersEachFixedDriveThenAllOfThem) {
    Sandbox sandbox;
    // Drives are added out of order and with mixed types. Only fixed drives are listed, sorted,
    // together with the sandbox's C:, each as "  X:\".
    sandbox.addDrive('F', DriveType::Fixed);
    sandbox.addDrive('D', DriveType::Fixed);
    sandbox.addDrive('E', DriveType::Removable);
    sandbox.addDrive('G', DriveType::Remote);
    const std::string allDrives = kDisks + "\xC7\xFD\xB6\xAF\xC6\xF7";  // 本地硬盘 + 驱动器
    // The last entry joins the all-drives label with every drive entry followed by ";".
    EXPECT_EQ(LocationEditorEntries(sandbox.platform()),
              (std::vector<std::string>{"  C:\\", "  D:\\", "  F:\\",
                                        allDrives + "  C:\\;  D:\\;  F:\\;"}));

    // Adding a letter again replaces its type; with no fixed drive left, only the bare all-drives
    // label remains.
    sandbox.addDrive('C', DriveType::NoRootDir);
    sandbox.addDrive('D', DriveType::NoRootDir);
    sandbox.addDrive('F', DriveType::NoRootDir);
    EXPECT_EQ(LocationEditorEntries(sandbox.platform()), std::vector<std::string>{allDrives});
}

// A rule is committed in a scheme that also holds a second rule whose location has not been
// normalised yet: the second rule shows whether the normalisation ran.
class CommitTest : public SandboxFixture {
protected:
    // C:\Temp exists so that a typed "C:\Temp" switches to folder mode; rule 1 keeps "D:\Logs"
    // without a final backslash as the witness.
    void SetUp() override {
        folder("C:\\Temp");
        item_ = AddItem(scheme_, "item", {{"*.*", kUndefined}, {"*.log", "D:\\Logs"}});
    }

    NodeId item_ = kNoNode;
    SchemeTree scheme_;
};

TEST_F(CommitTest, ColumnsStoreTheirFieldAndNormalise) {
    // The combo's last entry, which normalises to the all-disks kind.
    const std::string allDrivesEntry = LocationEditorEntries(platform()).back();
    struct Case {
        tWhatFind start;
        int column;
        EditorValue value;
        tWhatFind want;
        bool normalises;
    };
    // clang-format off
    const Case cases[] = {
        // Column 0: trimmed text; the same pattern with spaces changes nothing but normalises.
        {{"", "*.tmp", kUndefined, 0, ""},       0, {"  *.tmp  "},      {"", "*.tmp", kUndefined, 0, ""},          true},
        {{"", "*.tmp", kUndefined, 0, ""},       0, {"C:\\Temp\\*.bak"}, {"", "*.bak", "C:\\Temp\\", 0, ""},       true},
        {{"", "*.tmp", kUndefined, 0, ""},       0, {"C:\\Temp"},       {"", "C:\\Temp\\", kFolderMode, 1, ""},    true},
        // A new pattern takes the rule out of folder mode.
        {{"", "C:\\Temp\\", kFolderMode, 1, ""}, 0, {"*.*"},            {"", "*.*", kUndefined, 1, ""},            true},
        {{"", "C:\\Temp\\", kFolderMode, 1, ""}, 0, {" C:\\Temp\\ "},   {"", "C:\\Temp\\", kFolderMode, 1, ""},    true},
        // Column 1: only a changed location is stored and normalised.
        {{"", "*.*", kUndefined, 0, ""},         1, {allDrivesEntry},   {"", "*.*", kDisks, 0, ""},                true},
        {{"", "*.*", kUndefined, 0, ""},         1, {" D:\\Old "},      {"", "*.*", "D:\\Old\\", 0, ""},           true},
        {{"", "*.*", kUndefined, 0, ""},         1, {"  "},             {"", "*.*", kUndefined, 0, ""},            true},
        {{"", "*.*", "C:\\", 0, ""},             1, {" C:\\ "},         {"", "*.*", "C:\\", 0, ""},                false},
        // Column 2: the check box state.
        {{"", "*.*", "C:\\", 0, ""},             2, {"", true},         {"", "*.*", "C:\\", 1, ""},                true},
        {{"", "*.*", "C:\\", 1, ""},             2, {"", false},        {"", "*.*", "C:\\", 0, ""},                true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Both rules are reset before each case, so no commit leaks into the next case.
        const NodeId rule = RuleOf(scheme_, item_, 0);
        const NodeId witness = RuleOf(scheme_, item_, 1);
        scheme_.record(rule) = c.start;
        scheme_.record(witness).location = "D:\\Logs";
        CommitEditorValue(platform(), scheme_.tree(), EditedTree::Tree1, rule, c.column, c.value);
        EXPECT_TRUE(test::SameFields(scheme_.record(rule), c.want))
            << c.start.pattern << " column " << c.column << " <- " << c.value.text << ": "
            << scheme_.record(rule).pattern << " | " << scheme_.record(rule).location << " | "
            << int(scheme_.record(rule).subfolders);
        // The witness gains its final backslash only if the commit normalised the whole tree.
        EXPECT_EQ(scheme_.record(witness).location, c.normalises ? "D:\\Logs\\" : "D:\\Logs")
            << c.start.pattern << " column " << c.column;
    }
}

TEST_F(CommitTest, ColumnZeroOfAnItemRenamesItButNeverEmptiesIt) {
    // The item's name is trimmed, and its pattern is left untouched.
    CommitEditorValue(platform(), scheme_.tree(), EditedTree::Tree1, item_, 0, {"  Logs  "});
    EXPECT_EQ(scheme_.record(item_).nodeName, "Logs");
    EXPECT_EQ(scheme_.record(item_).pattern, "");
    // A blank name is ignored, so the item keeps "Logs".
    CommitEditorValue(platform(), scheme_.tree(), EditedTree::Tree1, item_, 0, {"   "});
    EXPECT_EQ(scheme_.record(item_).nodeName, "Logs");
}

TEST_F(CommitTest, TheProtectionListNormalisesItsTopLevelAndKeepsTheMode) {
    NodeTree<tWhatFind> list;
    const NodeId rule = list.addChild(kNoNode);
    list.record(rule) = {"", "*.doc", kUndefined, 1, "\xD7\xE8\xD6\xB9\xC9\xBE\xB3\xFD"};
    const auto options = EditedTree::OptrionTreeview;
    const std::string hint = "\xCA\xD3\xBE\xF5\xCC\xE1\xCA\xBE";  // 视觉提示

    // The mode text is trimmed before it is stored.
    CommitEditorValue(platform(), list, options, rule, 3, {" " + hint + " "});
    EXPECT_EQ(list.record(rule).mode, hint);
    // The folder typed before the pattern moves into the location, while the mode and the
    // subfolder flag stay.
    CommitEditorValue(platform(), list, options, rule, 0, {"C:\\Temp\\*.doc"});
    EXPECT_TRUE(SameFields(list.record(rule), {"", "*.doc", "C:\\Temp\\", 1, hint}));
    // A blank location becomes kUndefined.
    CommitEditorValue(platform(), list, options, rule, 1, {"   "});
    EXPECT_EQ(list.record(rule).location, kUndefined);
}

TEST(EditedFlagRuleTest, AllDisksAndFolderModeAlwaysSearchSubfolders) {
    struct Case {
        std::string location;
        int column;
        std::uint8_t before, after;
    };
    // clang-format off
    const Case cases[] = {
        {kDisks,      1, 0, 1},
        {kFolderMode, 1, 0, 1},
        {kDisks,      1, 1, 1},
        {kDisks,      0, 0, 0},
        {kDisks,      2, 0, 0},
        {kUndefined,  1, 0, 0},
        {"C:\\",      1, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        tWhatFind entry{"", "*.*", c.location, c.before, ""};
        // The return value says whether subfolders changed: only a column 1 edit to the all-disks
        // or folder kind turns it on, and an edit that leaves it unchanged returns false.
        EXPECT_EQ(ApplyEditedFlagRule(entry, c.column), c.before != c.after);
        EXPECT_EQ(entry.subfolders, c.after) << c.location << " column " << c.column;
    }
}

}  // namespace
}  // namespace tidora
