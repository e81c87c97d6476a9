#pragma once

// The in-place editor's rules for a tree of tWhatFind records, without the editor controls:
// which cells may be edited, what an editor starts with and offers, and what a commit stores.
// The scheme tree (Tree1) and the protection list (the options tree) share these rules; each
// owner saves its own file after a commit.
//
// Columns: 0 pattern (an item's name in Tree1), 1 location, 2 subfolders flag, 3 mode (only in
// the options tree).

#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "storage/NodeTree.h"
#include "storage/SchemeTree.h"

namespace tidora {

// Which tree an edit runs in.
enum class EditedTree {
    Tree1,            // the scheme tree: items, caption rows, rules
    OptrionTreeview,  // the protection list: one top-level node per rule
};

// What an editor shows or hands back: text for the edit box and the combo boxes (columns 0, 1,
// 3), the check box state for column 2.
struct EditorValue {
    std::string text;
    bool checked = false;

    bool operator==(const EditorValue&) const = default;
};

// The options panel's page title under which its tree refuses editing; every other title,
// "防止误删" included, leaves the decision to Tree1Editing.
inline constexpr std::string_view kNoEditingOptionsTitle =
    "\xC4\xBF\xC2\xBC\xC9\xE8\xD6\xC3";  // 目录设置

bool OptionsPageAllowsEditing(std::string_view optionsTitle);

// Whether the cell may be edited. A folder-mode or all-disks rule keeps its subfolders flag
// (column 2). In Tree1 a caption row edits nothing, and an item edits only its name: its other
// cells show nothing, so an editor there would change data the user cannot see.
bool Tree1Editing(const NodeTree<tWhatFind>& tree, EditedTree which, NodeId node, int column);

// The value the cell's editor starts with.
EditorValue InitialEditorValue(const NodeTree<tWhatFind>& tree, EditedTree which, NodeId node,
                               int column);

// The location editor's list: "  C:\" and so on, one per fixed drive in letter order, then
// "本地硬盘驱动器" followed by every drive entry with ";" after it.
std::vector<std::string> LocationEditorEntries(Platform& platform);

// Stores an editor's value in the node's record and normalises the rule level of the tree (the
// commit's data steps; the caller saves the file afterwards). Texts are taken without leading
// and trailing spaces and stored only when they differ from the field; column 0 compares with
// the pattern, so an item's name is never emptied. A new pattern takes a rule out of folder
// mode first.
void CommitEditorValue(Platform& platform, NodeTree<tWhatFind>& tree, EditedTree which, NodeId node,
                       int column, const EditorValue& value);

// The rule applied when the tree ends an edit itself: a location of all local disks or folder
// mode always searches subfolders. True when the flag changed.
bool ApplyEditedFlagRule(tWhatFind& entry, int column);

}  // namespace tidora
