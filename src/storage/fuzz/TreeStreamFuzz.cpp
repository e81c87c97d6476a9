// Feeds arbitrary bytes to the tree stream reader, both as a file (through the scheme tree's
// record and caption hooks, and through a tree without owner) and as a copied anchor chunk.
// Whatever reads without error must write back into a stream that reads again.

#include <cstddef>
#include <cstdint>
#include <span>

#include "storage/SchemeTree.h"
#include "storage/TreeStream.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckRewrite(tidora::SchemeTree& scheme) {
    const auto rewritten = tidora::EncodeTree(scheme.tree());
    tidora::SchemeTree again;
    Require(tidora::DecodeTree(again.tree(), rewritten).ok());
    Require(again.tree().nodeCount() == scheme.tree().nodeCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    tidora::SchemeTree scheme;
    if (tidora::DecodeTree(scheme.tree(), bytes).ok()) {
        CheckRewrite(scheme);
    }

    tidora::NodeTree<int> bare;
    (void)tidora::DecodeTree(bare, bytes);

    tidora::SchemeTree copies;
    const tidora::NodeId item = copies.tree().addChild(tidora::kNoNode);
    if (tidora::DecodeNode(copies.tree(), bytes, item).ok()) {
        CheckRewrite(copies);
    }
    return 0;
}
