#pragma once

// The tree stream: the binary container in which a whole node tree is written to a file and read
// back (scheme files, Videra.dat), and in which one node with its subtree is copied in memory.
// Encoding and decoding are pure; the file functions go through the platform.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/NodeTree.h"

namespace tidora {

class Platform;

// Error codes. The 200x codes are the container's own; the others have no number of their
// own in the format and are told apart here for callers and tests.
namespace TreeStreamCode {
inline constexpr int StructureFormat = 2002;    // identification does not match
inline constexpr int StructureVersion = 2003;   // version above 2
inline constexpr int StructureTooShort = 2004;  // fewer than 12 bytes
inline constexpr int AnchorMissing = 2005;      // a node does not start with an anchor chunk
inline constexpr int NodeEndMismatch = 2006;    // a node's chunks do not end at its end
inline constexpr int ReadError = 1;             // the top-level count is cut short
inline constexpr int OpenFailed = 2;            // the file cannot be read
inline constexpr int CreateFailed = 3;          // the file cannot be written
inline constexpr int HalfLoaded = 4;            // refusing to save a tree whose load failed
}  // namespace TreeStreamCode

struct TreeStreamError {
    int code = 0;
    std::string message;
};

// Success, or the error that stopped the operation.
struct [[nodiscard]] TreeStreamStatus {
    std::optional<TreeStreamError> error;

    static TreeStreamStatus Success() { return {}; }
    static TreeStreamStatus Failure(int code, std::string message);
    bool ok() const { return !error.has_value(); }
    explicit operator bool() const { return ok(); }
    int code() const { return error ? error->code : 0; }
};

// The version writers write; readers accept 0 to this.
inline constexpr std::uint16_t kTreeStreamVersion = 2;

// The whole tree as a stream (identification, top-level count, anchor chunks). Nodes not yet
// initialised are initialised first, so the tree is not const.
std::vector<std::uint8_t> EncodeTree(NodeTreeBase& tree);

// Empties the tree and fills it from `data`. On failure the nodes read before it stay.
TreeStreamStatus DecodeTree(NodeTreeBase& tree, std::span<const std::uint8_t> data);

// One node with its subtree as a bare anchor chunk, for copying nodes in memory.
std::vector<std::uint8_t> EncodeNode(NodeTreeBase& tree, NodeId node);

// Reads a bare anchor chunk (version-2 rules) into a new node appended as the last child of
// `parent` (kNoNode: a new last top-level node). `created` receives the new node, which stays
// even when the data fails part way.
TreeStreamStatus DecodeNode(NodeTreeBase& tree, std::span<const std::uint8_t> data, NodeId parent,
                            NodeId* created = nullptr);

// Writes the tree to `path` atomically: the old file survives any failure.
TreeStreamStatus SaveTreeToFile(Platform& platform, std::string_view path, NodeTreeBase& tree);

// Reads `path` into the tree. When the file cannot be read the tree is left as it was.
TreeStreamStatus LoadTreeFromFile(Platform& platform, std::string_view path, NodeTreeBase& tree);

}  // namespace tidora
