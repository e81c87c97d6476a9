/*
 * Carries out the scheme window's edit commands on the SchemeTree it was given. Editing goes
 * through the shared RecordEditing rules, and adding builds items and rules with the next free
 * numbered name. Deleting and dropping work on the nodes flagged Selected, and each completed
 * change ends in SaveScheme. Items are top-level nodes; an item's first child is its caption row
 * and its other children are rules. itemOf and the level-1 checks keep drags and copies inside
 * that shape.
 */
#include "scheme/SchemeEditor.h"

#include "locations/LocationKinds.h"
#include "text/Text.h"

namespace tidora {

DropEffect ResolveDropEffect(DropKeys keys, DropEffect proposed) {
    // Example: Ctrl and Shift held together match neither test, so the proposed effect is kept.
    if (keys.ctrl && !keys.shift && !keys.alt) {
        return DropEffect::Copy;
    }
    if (!keys.ctrl && !keys.shift && !keys.alt) {
        return DropEffect::Move;
    }
    return proposed;
}

bool SchemeEditor::Tree1Editing(NodeId node, int column) const {
    return tidora::Tree1Editing(tree(), EditedTree::Tree1, node, column);
}

std::optional<EditorValue> SchemeEditor::StartEdit(NodeId node, int column) {
    if (!Tree1Editing(node, column)) {
        return std::nullopt;
    }
    // The check state changes only once the cell is known to be editable.
    tree().attributes(node).checkState = csUncheckedNormal;
    return InitialEditorValue(tree(), EditedTree::Tree1, node, column);
}

TreeStreamStatus SchemeEditor::CommitEdit(NodeId node, int column, const EditorValue& value) {
    CommitEditorValue(platform_, tree(), EditedTree::Tree1, node, column, value);
    // Saved whatever the commit did, even for a column it ignores.
    return scheme_.SaveScheme(platform_);
}

std::optional<TreeStreamStatus> SchemeEditor::Tree1Edited(NodeId node, int column) {
    if (!ApplyEditedFlagRule(scheme_.record(node), column)) {
        return std::nullopt;
    }
    return scheme_.SaveScheme(platform_);
}

NodeId SchemeEditor::ButtonNewSCFAClick() {
    // The first expanded node in depth-first order wins, and itemOf lifts an expanded rule to its
    // item, so the new rule goes into that item.
    for (NodeId node : tree().depthFirst()) {
        if (tree().hasState(node, NodeState::Expanded)) {
            return AddCleanupRule(itemOf(node));
        }
    }
    return AddCleanupItem();
}

NodeId SchemeEditor::AddCleanupItem() {
    std::vector<std::string> names;
    for (NodeId node : tree().depthFirst()) {
        // Names come from every node, rules and caption rows included, so the new number is free
        // across the whole tree.
        names.push_back(scheme_.record(node).nodeName);
    }
    const NodeId item = tree().addChild(kNoNode);
    scheme_.record(item).nodeName = NextFreeName(names, kNewItemBase);
    tree().ensureInitialized(item);
    // The caption row is added as the item's first child, which is what makes IsTree1CaptionRow
    // treat it as one.
    const NodeId captionRow = tree().addChild(item);
    tree().ensureInitialized(captionRow);
    return item;
}

NodeId SchemeEditor::AddCleanupRule(NodeId item) {
    std::vector<std::string> patterns;
    // The caption row's pattern is counted along with the rules' patterns.
    for (NodeId child : tree().children(item)) {
        patterns.push_back(scheme_.record(child).pattern);
    }
    const NodeId rule = tree().addChild(item);
    tWhatFind& r = scheme_.record(rule);
    r.pattern = NextFreeName(patterns, kNewRuleBase);
    r.location = kUndefinedLocation;
    r.subfolders = 0;
    tree().ensureInitialized(rule);
    return rule;
}

std::optional<TreeStreamStatus> SchemeEditor::buttonDelSCFAClick(NodeId focused) {
    if (focused != kNoNode && scheme_.isCaptionRow(focused)) {
        return std::nullopt;
    }
    // Only the topmost selected nodes are removed; their subtrees go with them, so no id is
    // used after its node is gone.
    std::vector<NodeId> doomed;
    for (NodeId node : selectedNodes()) {
        bool underSelected = false;
        // A node under any selected ancestor is skipped, because removing that ancestor already
        // removes it.
        for (NodeId up = tree().parent(node); up != kNoNode && !underSelected;
             up = tree().parent(up)) {
            underSelected = tree().hasState(up, NodeState::Selected);
        }
        if (!underSelected && !scheme_.isCaptionRow(node)) {
            doomed.push_back(node);
        }
    }
    for (NodeId node : doomed) {
        tree().remove(node);
    }
    // Saved even when nothing was removed.
    return scheme_.SaveScheme(platform_);
}

bool SchemeEditor::Tree1DragOver(NodeId target) const {
    if (target == kNoNode) {
        return false;
    }
    const std::vector<NodeId> selected = selectedNodes();
    // Only the first selected node is checked here; the other selected nodes are filtered again at
    // the drop.
    if (selected.empty() || scheme_.kind(selected.front()) != SchemeNodeKind::Rule ||
        tree().level(selected.front()) != 1) {
        return false;  // only rules are dragged; items stay in place
    }
    return itemOf(selected.front()) != itemOf(target);
}

std::optional<TreeStreamStatus> SchemeEditor::Tree1DragDrop(NodeId target, DropKeys keys,
                                                            DropEffect proposed) {
    if (!Tree1DragOver(target)) {
        return std::nullopt;
    }
    const NodeId item = itemOf(target);
    std::vector<NodeId> rules;
    for (NodeId node : selectedNodes()) {
        // Items and caption rows in the selection are left where they are.
        if (scheme_.kind(node) == SchemeNodeKind::Rule && tree().level(node) == 1) {
            rules.push_back(node);
        }
    }
    // Rules are handled in depth-first order, whether they are copied or moved.
    const bool copy = ResolveDropEffect(keys, proposed) == DropEffect::Copy;
    for (NodeId rule : rules) {
        if (copy) {
            copyRule(rule, item);
        } else {
            tree().moveToLastChild(rule, item);
        }
    }
    return scheme_.SaveScheme(platform_);
}

NodeId SchemeEditor::itemOf(NodeId node) const {
    while (tree().parent(node) != kNoNode) {
        node = tree().parent(node);
    }
    return node;
}

std::vector<NodeId> SchemeEditor::selectedNodes() const {
    std::vector<NodeId> selected;
    for (NodeId node : tree().depthFirst()) {
        if (tree().hasState(node, NodeState::Selected)) {
            selected.push_back(node);
        }
    }
    return selected;
}

// The copy goes through the same record and caption coding as the scheme file, so it holds
// exactly what saving and reopening would give. The selection stays on the originals.
void SchemeEditor::copyRule(NodeId rule, NodeId item) {
    // The chunk is decoded under item; after a failed decode no copy is kept and nothing is
    // deselected.
    const std::vector<std::uint8_t> chunk = EncodeNode(tree(), rule);
    NodeId copy = kNoNode;
    if (!DecodeNode(tree(), chunk, item, &copy).ok()) {
        if (copy != kNoNode) {
            tree().remove(copy);  // cannot happen with our own chunk; never keep half a copy
        }
        return;
    }
    // The copy and every node below it are unselected with an explicit stack, so a following
    // delete or drag acts on the originals only.
    std::vector<NodeId> pending{copy};
    while (!pending.empty()) {
        const NodeId node = pending.back();
        pending.pop_back();
        tree().setState(node, NodeState::Selected, false);
        for (NodeId child : tree().children(node)) {
            pending.push_back(child);
        }
    }
}

}  // namespace tidora
