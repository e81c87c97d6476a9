#pragma once

// Builds scheme trees for the tests: items with their caption row and rules, initialised as the
// nodes of an opened or edited scheme are.

#include <cstdint>
#include <string>
#include <vector>

#include "locations/LocationKinds.h"
#include "storage/SchemeTree.h"

namespace tidora::test {

// The location words as strings, for comparing with records.
inline const std::string kUndefined(kUndefinedLocation);
inline const std::string kDisks(kLocalHardDisksLocation);

struct RuleFields {
    std::string pattern;
    std::string location;
    std::uint8_t subfolders = 0;
};

inline NodeId AddItem(SchemeTree& scheme, std::string name,
                      const std::vector<RuleFields>& rules = {}) {
    NodeTree<tWhatFind>& tree = scheme.tree();
    const NodeId item = tree.addChild(kNoNode);
    scheme.record(item).nodeName = std::move(name);
    tree.ensureInitialized(item);
    tree.ensureInitialized(tree.addChild(item));  // the caption row, with an empty record
    for (const RuleFields& fields : rules) {
        const NodeId rule = tree.addChild(item);
        scheme.record(rule) = {"", fields.pattern, fields.location, fields.subfolders, ""};
        tree.ensureInitialized(rule);
    }
    return item;
}

// The rule at `index` among the item's rules (the caption row not counted).
inline NodeId RuleOf(const SchemeTree& scheme, NodeId item, std::size_t index) {
    return scheme.tree().child(item, index + 1);
}

inline bool SameFields(const tWhatFind& a, const tWhatFind& b) {
    return a.nodeName == b.nodeName && a.pattern == b.pattern && a.location == b.location &&
           a.subfolders == b.subfolders && a.mode == b.mode;
}

}  // namespace tidora::test
