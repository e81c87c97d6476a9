/*
 * Keeps the tree as a deque of slots indexed by NodeId. Each slot holds its parent, its index
 * among its siblings, its children and its attributes, and top-level nodes are listed in
 * topLevel_, reached through kNoNode. Freed slots wait on freeSlots_ for addChild to reuse them,
 * and a free slot is marked by a parent that points at itself. Every structural change goes
 * through attachLast, detach and renumberFrom. These keep each slot's index equal to its position
 * in its parent's list, and keep HasChildren and Expanded in step with that list. appendRecord and
 * resetRecord keep the derived tree's records aligned with the slots.
 */
#include "storage/NodeTree.h"

#include <algorithm>

namespace tidora {

// A freed slot is reused when one exists. Otherwise a new slot is appended and appendRecord grows
// the records to match.
NodeId NodeTreeBase::addChild(NodeId parent) {
    NodeId node;
    if (freeSlots_.empty()) {
        node = static_cast<NodeId>(slots_.size());
        slots_.emplace_back();
        appendRecord();
    } else {
        node = freeSlots_.back();
        freeSlots_.pop_back();
        // Resetting to Slot{} also clears the self-parent mark that flagged the slot as free.
        slots_[node] = Slot{};
        resetRecord(node);
    }
    slot(node).attributes.height = defaultNodeHeight_;
    attachLast(node, parent);
    return node;
}

void NodeTreeBase::remove(NodeId node) {
    // Detaching first fixes the parent's child list and the indices of the later siblings before
    // the slots are released.
    detach(node);
    releaseSubtree(node);
}

void NodeTreeBase::removeNodes(std::span<const NodeId> nodes) {
    // Every listed NodeId must be below slots_.size(), because these vectors are indexed by it.
    std::vector<bool> listed(slots_.size(), false);
    for (NodeId node : nodes) {
        listed[node] = true;
    }
    // Only the topmost listed nodes are detached; the others go with their subtrees.
    std::vector<NodeId> roots;
    std::vector<NodeId> parents;
    std::vector<bool> leaving(slots_.size(), false);
    for (NodeId node : nodes) {
        // A node listed a second time is already marked leaving and is skipped.
        bool covered = leaving[node];  // listed twice
        // For example, with nodes {5, 7} where 7 is a child of 5, node 7 finds 5 listed and is not
        // detached separately.
        for (NodeId up = parent(node); up != kNoNode && !covered; up = parent(up)) {
            covered = listed[up];
        }
        if (!covered) {
            leaving[node] = true;
            roots.push_back(node);
            parents.push_back(parent(node));
        }
    }
    // After sorting and removing duplicates, each parent's list is filtered once. kNoNode stands
    // for the top-level list.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (NodeId from : parents) {
        std::erase_if(childList(from), [&](NodeId child) { return leaving[child]; });
        // Renumbers from 0 because the removed children may have sat anywhere in the list.
        renumberFrom(from, 0);
    }
    for (NodeId node : roots) {
        slot(node).parent = kNoNode;
        releaseSubtree(node);
    }
}

void NodeTreeBase::releaseSubtree(NodeId node) {
    // Walked with an explicit list: a tree read from a file may be nested very deeply.
    std::vector<NodeId> pending{node};
    while (!pending.empty()) {
        const NodeId current = pending.back();
        pending.pop_back();
        Slot& s = slot(current);
        // Children are queued before the slot is reset, so the whole subtree is freed.
        pending.insert(pending.end(), s.children.begin(), s.children.end());
        s = Slot{};
        s.parent = current;  // marks the slot free for isValid()
        resetRecord(current);
        freeSlots_.push_back(current);
    }
}

void NodeTreeBase::clear() {
    slots_.clear();
    freeSlots_.clear();
    topLevel_.clear();
    clearRecords();
}

bool NodeTreeBase::moveToLastChild(NodeId node, NodeId newParent) {
    // Walks up from newParent. Meeting `node` means newParent is the node or one of its
    // descendants. A kNoNode newParent ends the walk at once and is always accepted.
    for (NodeId up = newParent; up != kNoNode; up = parent(up)) {
        if (up == node) {
            return false;
        }
    }
    detach(node);
    attachLast(node, newParent);
    return true;
}

bool NodeTreeBase::isValid(NodeId node) const {
    // A live node never has itself as its parent, so that pattern marks a released slot.
    return node < slots_.size() && slot(node).parent != node;
}

const std::vector<NodeId>& NodeTreeBase::children(NodeId parent) const {
    return parent == kNoNode ? topLevel_ : slot(parent).children;
}

NodeId NodeTreeBase::lastChild(NodeId parent) const {
    const auto& list = children(parent);
    return list.empty() ? kNoNode : list.back();
}

int NodeTreeBase::level(NodeId node) const {
    int depth = 0;
    // Counts ancestors, so a child of a top-level node is at level 1.
    for (NodeId up = parent(node); up != kNoNode; up = parent(up)) {
        ++depth;
    }
    return depth;
}

bool NodeTreeBase::hasState(NodeId node, std::uint16_t state) const {
    return (attributes(node).states & state) != 0;
}

void NodeTreeBase::setState(NodeId node, std::uint16_t state, bool on) {
    auto& states = attributes(node).states;
    // `state` may combine several bits. For example, HasChildren | Expanded (0x0060) clears both
    // at once.
    states = on ? (states | state) : (states & ~state);
}

void NodeTreeBase::ensureInitialized(NodeId node) {
    if (hasState(node, NodeState::Initialized)) {
        return;
    }
    // Marked first, so an owner that looks at the node during its set-up sees it as ready.
    setState(node, NodeState::Initialized, true);
    if (owner_ != nullptr) {
        owner_->initNode(node);
    }
}

std::vector<NodeId> NodeTreeBase::depthFirst() const {
    std::vector<NodeId> order;
    order.reserve(nodeCount());
    // Lists are pushed in reverse so the first child is popped first. Top-level A and B, with A
    // holding A1 and A2, give A, A1, A2, B.
    std::vector<NodeId> pending(topLevel_.rbegin(), topLevel_.rend());
    while (!pending.empty()) {
        const NodeId current = pending.back();
        pending.pop_back();
        order.push_back(current);
        const auto& list = slot(current).children;
        pending.insert(pending.end(), list.rbegin(), list.rend());
    }
    return order;
}

std::vector<NodeId>& NodeTreeBase::childList(NodeId parent) {
    return parent == kNoNode ? topLevel_ : slot(parent).children;
}

void NodeTreeBase::detach(NodeId node) {
    const NodeId from = parent(node);
    auto& list = childList(from);
    const std::uint32_t index = slot(node).index;
    // Erasing at the stored index and renumbering from there keeps the later siblings consistent.
    // Removing y from [x, y, z] moves z from index 2 to index 1.
    list.erase(list.begin() + index);
    renumberFrom(from, index);
    slot(node).parent = kNoNode;
}

void NodeTreeBase::renumberFrom(NodeId parent, std::size_t index) {
    auto& list = childList(parent);
    for (std::size_t i = index; i < list.size(); ++i) {
        slot(list[i]).index = static_cast<std::uint32_t>(i);
    }
    if (list.empty() && parent != kNoNode) {
        // A parent without children can be neither expanded nor shown with a button.
        setState(parent, NodeState::HasChildren | NodeState::Expanded, false);
    }
}

void NodeTreeBase::attachLast(NodeId node, NodeId parent) {
    auto& list = childList(parent);
    slot(node).parent = parent;
    // The index is the list size before the push, which is the node's position once appended.
    slot(node).index = static_cast<std::uint32_t>(list.size());
    list.push_back(node);
    if (parent != kNoNode) {
        setState(parent, NodeState::HasChildren, true);
    }
}

}  // namespace tidora
