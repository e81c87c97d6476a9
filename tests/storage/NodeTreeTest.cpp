/*
 * Drives `NodeTree<std::string>` through its public calls. It covers adding nodes under the root
 * `kNoNode`, the attributes a new node starts with, and removal with renumbering of sibling
 * indexes. It also covers moving nodes between parents, reuse of a removed node's slot, and batch
 * removal of duplicated and nested entries. Each test builds its own tree, so nothing is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/NodeTree.h"

namespace tidora {
namespace {

TEST(NodeTreeTest, ChildrenIndexesAndTheHasChildrenFlag) {
    NodeTree<std::string> tree;
    // Set before any node is added, because `addChild` copies the current default into each new
    // node's height, which is why a1 reads 23.
    tree.setDefaultNodeHeight(23);
    const NodeId a = tree.addChild(kNoNode);
    const NodeId b = tree.addChild(kNoNode);
    const NodeId a1 = tree.addChild(a);
    const NodeId a2 = tree.addChild(a);
    const NodeId a3 = tree.addChild(a);

    EXPECT_EQ(tree.attributes(a1).states, NodeState::Visible);
    EXPECT_EQ(tree.attributes(a1).height, 23);
    EXPECT_EQ(tree.attributes(a1).alignment, 50);
    EXPECT_TRUE(tree.hasState(a, NodeState::HasChildren));
    EXPECT_EQ(tree.level(a2), 1);

    // a2 sat at index 1, so removing it shifts a3 from index 2 down to 1.
    tree.remove(a2);
    EXPECT_EQ(tree.children(a), (std::vector<NodeId>{a1, a3}));
    EXPECT_EQ(tree.indexInParent(a3), 1u);
    EXPECT_FALSE(tree.isValid(a2));

    // Moving the last children away leaves a parent that is neither expandable nor expanded.
    tree.setState(a, NodeState::Expanded, true);
    EXPECT_TRUE(tree.moveToLastChild(a1, b));
    EXPECT_TRUE(tree.moveToLastChild(a3, b));
    EXPECT_EQ(tree.children(b), (std::vector<NodeId>{a1, a3}));
    EXPECT_EQ(tree.indexInParent(a3), 1u);
    EXPECT_FALSE(tree.hasState(a, NodeState::HasChildren | NodeState::Expanded));

    // A node cannot go below itself.
    EXPECT_FALSE(tree.moveToLastChild(b, a3));
    // Moving b below a3 is refused because a3 now sits under b, and moving b below itself is
    // refused as well.
    EXPECT_FALSE(tree.moveToLastChild(b, b));
}

TEST(NodeTreeTest, ReusedSlotStartsWithAFreshRecord) {
    NodeTree<std::string> tree;
    const NodeId a = tree.addChild(kNoNode);
    tree.record(tree.addChild(a)) = "child";
    tree.record(a) = "parent";
    // Removing a also removes its child, so the count drops to 0, not 1.
    tree.remove(a);
    EXPECT_EQ(tree.nodeCount(), 0u);

    // Whichever slot this node takes, its record must be empty and its states only Visible, so
    // nothing of the removed "parent" or "child" carries over.
    const NodeId reused = tree.addChild(kNoNode);
    EXPECT_TRUE(tree.isValid(reused));
    EXPECT_EQ(tree.record(reused), "");
    EXPECT_EQ(tree.attributes(reused).states, NodeState::Visible);
    EXPECT_EQ(tree.depthFirst(), std::vector<NodeId>{reused});
}

TEST(NodeTreeTest, RemovingManyNodesAtOnce) {
    NodeTree<std::string> tree;
    const NodeId group = tree.addChild(kNoNode);
    const NodeId other = tree.addChild(kNoNode);
    std::vector<NodeId> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(tree.addChild(group));
    }
    const NodeId grandchild = tree.addChild(rows[1]);
    const NodeId only = tree.addChild(other);

    // Listed twice, and together with its own parent: each goes once.
    const std::vector<NodeId> doomed{rows[1], rows[4], grandchild, rows[4], only};
    tree.removeNodes(doomed);
    EXPECT_EQ(tree.children(group), (std::vector<NodeId>{rows[0], rows[2], rows[3], rows[5]}));
    // The four survivors are renumbered densely as 0 to 3, with no gaps left where rows[1] and
    // rows[4] were.
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tree.indexInParent(tree.child(group, i)), i);
    }
    // Ten nodes were made: group, other, six rows, grandchild and only. The four distinct doomed
    // ones go, leaving 6.
    EXPECT_EQ(tree.nodeCount(), 6u);
    EXPECT_FALSE(tree.isValid(grandchild));
    // Removing `only` empties `other`, which therefore loses its HasChildren flag.
    EXPECT_FALSE(tree.hasState(other, NodeState::HasChildren));
}

}  // namespace
}  // namespace tidora
