#pragma once

// The rules as Videra.dat holds them and the protection page edits them: the options tree's
// node tree, one top-level node per rule, with the owner hooks that stream the rule records.
// Every completed change is saved at once; the in-memory list that searches consult is a
// separate copy (ProtectionStore), refreshed only when it is loaded again.

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "protection/ProtectionRule.h"
#include "storage/NodeTree.h"
#include "storage/TreeStream.h"

namespace tidora {

// Program folder + the existing spelling of Videra.dat, or "Videra.dat" when there is none.
std::string ProtectionFilePath(Platform& platform);

// Reads Videra.dat from the Program folder into `tree`. Only a file that certainly does not exist
// is an empty list: a file that cannot be read, or a folder that cannot be searched for it, is
// an error, because protection that silently vanished would let protected files be deleted.
TreeStreamStatus ReadProtectionFile(Platform& platform, NodeTreeBase& tree);

class ProtectionRuleList final : public NodeTreeOwner {
public:
    static constexpr std::uint16_t kNodeHeight = 22;

    ProtectionRuleList();

    NodeTree<tWhatFind>& tree() { return tree_; }
    const NodeTree<tWhatFind>& tree() const { return tree_; }
    tWhatFind& rule(NodeId node) { return tree_.record(node); }

    // The rules in list order.
    std::vector<tWhatFind> rules() const;

    // Empties the list and reads Videra.dat into it when the file exists. After a failure the
    // rules read before it stay, and the list refuses to be saved over the file until a load
    // succeeds.
    TreeStreamStatus load(Platform& platform);

    // Writes all rules, in order, to Videra.dat, replacing or creating it.
    TreeStreamStatus SaveProtectionRules(Platform& platform);

    // Appends a rule at the end of the list.
    NodeId addRule(const tWhatFind& rule);

    // Appends "新建误删规则(n)" with the smallest free n, folder "未定义", protecting
    // subfolders, blocking. Not saved: the caller opens the name editor, whose end saves.
    NodeId newRule();

    // Removes a rule and saves the list.
    TreeStreamStatus deleteRule(Platform& platform, NodeId node);

private:
    void saveNode(NodeId node, ByteWriter& out) override;
    void loadNode(NodeId node, ByteReader& in) override;
    std::u16string getText(NodeId node, int column) override;
    void newText(NodeId node, int column, std::u16string_view text) override;

    NodeTree<tWhatFind> tree_;
    bool loadFailed_ = false;
};

}  // namespace tidora
