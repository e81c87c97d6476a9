#pragma once

// The generic node tree behind every tree of the program (the scheme tree, the protection list,
// the results). A node carries what the tree stream stores for it (state flags, height,
// alignment, check state and type, ordered children) plus one owner record. Nodes live in slots
// addressed by a NodeId that stays valid until the node is removed; a removed node's slot is
// reused. Per node the tree keeps 40 bytes (parent, index, children vector, attributes) plus the
// record and 4 bytes in its parent's child list; a node without children allocates nothing.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tidora {

using NodeId = std::uint32_t;

// "No node". As a parent it means the invisible root, whose children are the top-level nodes.
inline constexpr NodeId kNoNode = 0xFFFFFFFFu;

enum TCheckState : std::uint8_t {
    csUncheckedNormal = 0,
    csUncheckedPressed = 1,
    csCheckedNormal = 2,
    csCheckedPressed = 3,
    csMixedNormal = 4,
    csMixedPressed = 5,
};

// Check types the program's trees use; the stream keeps any byte as it is.
enum TCheckType : std::uint8_t {
    ctNone = 0,
    ctTriStateCheckBox = 1,
};

// State flags of a node, as stored in the stream.
namespace NodeState {
inline constexpr std::uint16_t Initialized = 0x0001;
inline constexpr std::uint16_t Disabled = 0x0008;
inline constexpr std::uint16_t Expanded = 0x0020;
inline constexpr std::uint16_t HasChildren = 0x0040;
inline constexpr std::uint16_t Visible = 0x0080;
inline constexpr std::uint16_t Selected = 0x0100;
}  // namespace NodeState

// The alignment of every node the program creates.
inline constexpr std::uint8_t kDefaultNodeAlignment = 50;

// The attributes of a node that the tree stream stores in its base body.
struct NodeAttributes {
    std::uint16_t states = NodeState::Visible;
    std::uint16_t height = 0;
    std::uint8_t alignment = kDefaultNodeAlignment;
    std::uint8_t checkState = csUncheckedNormal;  // a TCheckState; streams may hold any byte
    std::uint8_t checkType = ctNone;              // a TCheckType; streams may hold any byte
};

class ByteReader;
class ByteWriter;

// The owner's hooks, called by the tree (initialisation) and by the tree stream (records and
// captions). The defaults do nothing, so a tree without an owner streams bare nodes.
class NodeTreeOwner {
public:
    virtual ~NodeTreeOwner() = default;

    // Sets up a node the first time it is needed; the tree marks it initialised afterwards.
    virtual void initNode(NodeId node) {}

    // Writes the node's record; writing nothing leaves the node without a user-data chunk.
    virtual void saveNode(NodeId node, ByteWriter& out) {}

    // Reads the node's record. `in` holds exactly the record's chunk: reading past it fails
    // (the reader answers false) and whatever is left unread is skipped.
    virtual void loadNode(NodeId node, ByteReader& in) {}

    // The caption of `column` that the stream saves; empty means no caption chunk.
    virtual std::u16string getText(NodeId node, int column) { return {}; }

    // Receives a caption read back from the stream.
    virtual void newText(NodeId node, int column, std::u16string_view text) {}
};

// The tree structure without the records; the tree stream works on this.
class NodeTreeBase {
public:
    NodeTreeBase() = default;
    NodeTreeBase(const NodeTreeBase&) = delete;
    NodeTreeBase& operator=(const NodeTreeBase&) = delete;
    virtual ~NodeTreeBase() = default;

    void setOwner(NodeTreeOwner* owner) { owner_ = owner; }
    NodeTreeOwner* owner() const { return owner_; }

    // Whether the stream writes caption chunks (the tree option toSaveCaptions).
    bool saveCaptions() const { return saveCaptions_; }
    void setSaveCaptions(bool save) { saveCaptions_ = save; }

    // The height new nodes get.
    std::uint16_t defaultNodeHeight() const { return defaultNodeHeight_; }
    void setDefaultNodeHeight(std::uint16_t height) { defaultNodeHeight_ = height; }

    // Appends a new node as the last child of `parent` (kNoNode: a new last top-level node).
    // The node is visible, not initialised, with the default height and alignment 50.
    NodeId addChild(NodeId parent);

    // Removes a node with its whole subtree.
    void remove(NodeId node);

    // Removes many nodes with their subtrees, touching each parent's child list once (the
    // cleanup removes thousands of result rows from one group). A node inside the subtree of
    // another listed node simply goes with it.
    void removeNodes(std::span<const NodeId> nodes);

    // Removes every node.
    void clear();

    // Moves a node with its subtree to become the last child of `newParent`. Refused (false)
    // when `newParent` is the node itself or lies inside its subtree.
    bool moveToLastChild(NodeId node, NodeId newParent);

    bool isValid(NodeId node) const;
    std::size_t nodeCount() const { return slots_.size() - freeSlots_.size(); }

    NodeId parent(NodeId node) const { return slot(node).parent; }
    const std::vector<NodeId>& children(NodeId parent) const;
    std::size_t childCount(NodeId parent) const { return children(parent).size(); }
    NodeId child(NodeId parent, std::size_t index) const { return children(parent)[index]; }
    NodeId lastChild(NodeId parent) const;

    // Position among the siblings, 0 for the first.
    std::uint32_t indexInParent(NodeId node) const { return slot(node).index; }

    // 0 for a top-level node.
    int level(NodeId node) const;

    NodeAttributes& attributes(NodeId node) { return slot(node).attributes; }
    const NodeAttributes& attributes(NodeId node) const { return slot(node).attributes; }
    bool hasState(NodeId node, std::uint16_t state) const;
    void setState(NodeId node, std::uint16_t state, bool on);

    // Calls the owner's initNode once per node and marks the node initialised.
    void ensureInitialized(NodeId node);

    // Every node in depth-first order (a node before its children), top-level nodes in order.
    std::vector<NodeId> depthFirst() const;

protected:
    // Records live beside the slots in the derived tree; these keep them in step.
    virtual void appendRecord() = 0;
    virtual void resetRecord(NodeId node) = 0;
    virtual void clearRecords() = 0;

private:
    struct Slot {
        NodeId parent = kNoNode;
        std::uint32_t index = 0;
        std::vector<NodeId> children;
        NodeAttributes attributes;
    };

    Slot& slot(NodeId node) { return slots_[node]; }
    const Slot& slot(NodeId node) const { return slots_[node]; }
    std::vector<NodeId>& childList(NodeId parent);
    void detach(NodeId node);
    void renumberFrom(NodeId parent, std::size_t index);
    void releaseSubtree(NodeId node);
    void attachLast(NodeId node, NodeId parent);

    std::deque<Slot> slots_;
    std::vector<NodeId> freeSlots_;
    std::vector<NodeId> topLevel_;
    NodeTreeOwner* owner_ = nullptr;
    bool saveCaptions_ = true;
    std::uint16_t defaultNodeHeight_ = 18;
};

// A node tree whose nodes each carry one `Record`, reset to Record{} when a slot is reused.
template <class Record>
class NodeTree final : public NodeTreeBase {
public:
    Record& record(NodeId node) { return records_[node]; }
    const Record& record(NodeId node) const { return records_[node]; }

protected:
    void appendRecord() override { records_.emplace_back(); }
    void resetRecord(NodeId node) override { records_[node] = Record{}; }
    void clearRecords() override { records_.clear(); }

private:
    std::deque<Record> records_;
};

}  // namespace tidora
