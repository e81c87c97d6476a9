#pragma once

// The scheme window's edit commands over the open scheme, without the window: the handlers of
// Tree1 and of the add and delete buttons call these and only draw the outcome. Selection and
// expansion are the node tree's state flags (NodeState::Selected, NodeState::Expanded); the
// focused node is passed in. Every committed change writes the scheme file at once; a failed
// save is returned for the window to show, and the change stays in memory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "scheme/RecordEditing.h"
#include "storage/SchemeTree.h"
#include "storage/TreeStream.h"

namespace tidora {

// What a drop does with the dragged rules.
enum class DropEffect { Move, Copy, Link };

// The modifier keys held when the rules are dropped.
struct DropKeys {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// Ctrl alone copies, no modifier moves; any other combination keeps the tree's proposal.
DropEffect ResolveDropEffect(DropKeys keys, DropEffect proposed);

class SchemeEditor {
public:
    // Names of new items and patterns of new rules, before their "(n)".
    static constexpr std::string_view kNewItemBase =
        "\xD0\xC2\xBD\xA8\xC7\xE5\xC0\xED\xCF\xEE\xC4\xBF";  // 新建清理项目
    static constexpr std::string_view kNewRuleBase =
        "\xD0\xC2\xBD\xA8\xC7\xE5\xC0\xED\xB9\xE6\xD4\xF2";  // 新建清理规则

    SchemeEditor(SchemeTree& scheme, Platform& platform) : scheme_(scheme), platform_(platform) {}

    // --- In-place editing ----------------------------------------------------------------
    bool Tree1Editing(NodeId node, int column) const;

    // Starting an edit: when the cell may be edited, unchecks the node directly (no check
    // event, so the results stay) and returns the editor's initial value; nothing otherwise.
    std::optional<EditorValue> StartEdit(NodeId node, int column);

    // The location editor's list (column 1).
    std::vector<std::string> LocationEntries() { return LocationEditorEntries(platform_); }

    // Commits an editor's value, normalises the rules and saves the scheme, whether the value
    // changed anything or not.
    TreeStreamStatus CommitEdit(NodeId node, int column, const EditorValue& value);

    // The tree ended an edit itself. A location of all local disks or folder mode sets include
    // subfolders; that change is saved straight away so the file never lags behind the tree.
    // Nothing when nothing changed.
    std::optional<TreeStreamStatus> Tree1Edited(NodeId node, int column);

    // --- Adding ----------------------------------------------------------------------------
    // Adds a rule to the first expanded item, otherwise a new item. Returns the new node, whose
    // column 0 the window edits next; nothing is saved until that edit is committed.
    NodeId ButtonNewSCFAClick();

    // A new last item "新建清理项目(n)", n the smallest free among all names, with its caption
    // row as only child.
    NodeId AddCleanupItem();

    // A new last rule "新建清理规则(n)" of `item`, n the smallest free among the item's
    // patterns, location "未定义", without subfolders.
    NodeId AddCleanupRule(NodeId item);

    // --- Deleting --------------------------------------------------------------------------
    // Deletes the selected items (with their rules) and rules, then saves, even when nothing
    // was selected. Nothing at all happens while a caption row has the focus. A selected
    // caption row is kept: it goes only with its item.
    std::optional<TreeStreamStatus> buttonDelSCFAClick(NodeId focused);

    // --- Dragging rules --------------------------------------------------------------------
    // Whether the selection may be dropped on `target` (kNoNode: no target): only when the
    // first selected node is a rule and the target is another item or lies in another item.
    bool Tree1DragOver(NodeId target) const;

    // Moves or copies the selected rules to the end of the target's item and saves. A drop on
    // a rule or caption row lands in that row's item, so the scheme keeps two levels. Nothing
    // happens when the drop is not accepted.
    std::optional<TreeStreamStatus> Tree1DragDrop(NodeId target, DropKeys keys,
                                                  DropEffect proposed);

private:
    NodeTree<tWhatFind>& tree() { return scheme_.tree(); }
    const NodeTree<tWhatFind>& tree() const { return scheme_.tree(); }
    NodeId itemOf(NodeId node) const;
    std::vector<NodeId> selectedNodes() const;
    void copyRule(NodeId rule, NodeId item);

    SchemeTree& scheme_;
    Platform& platform_;
};

}  // namespace tidora
