#include "storage/TreeStream.h"

#include <algorithm>
#include <array>

#include "platform/Platform.h"
#include "storage/ByteStream.h"

namespace tidora {

namespace {

constexpr std::int32_t kAnchorChunk = 1;
constexpr std::int32_t kBaseChunk = 2;
constexpr std::int32_t kCaptionChunk = 3;
constexpr std::int32_t kUserDataChunk = 4;

constexpr std::size_t kChunkHeaderSize = 8;

// Transient states (bits 1, 2, 4, 9, 13) never reach the stream.
constexpr std::uint16_t kSavedStatesMask = 0xDDE9;

constexpr std::array<std::uint16_t, 6> kIdentification = {0x2045, 'V',   'T', kTreeStreamVersion,
                                                          ' ',    0x2046};
constexpr int kMainColumn = 0;

TreeStreamStatus Fail(int code) {
    switch (code) {
        case TreeStreamCode::StructureTooShort:
            return TreeStreamStatus::Failure(
                code, "Unable to load tree structure, not enough data available.");
        case TreeStreamCode::StructureFormat:
            return TreeStreamStatus::Failure(code,
                                             "Unable to load tree structure, the format is wrong.");
        case TreeStreamCode::StructureVersion:
            return TreeStreamStatus::Failure(
                code, "Unable to load tree structure, the version is unknown.");
        case TreeStreamCode::AnchorMissing:
            return TreeStreamStatus::Failure(
                code, "Stream data corrupt. A node's anchor chunk is missing.");
        case TreeStreamCode::NodeEndMismatch:
            return TreeStreamStatus::Failure(
                code, "Stream data corrupt. Unexpected data after node's end position.");
        case TreeStreamCode::ReadError:
        default:
            return TreeStreamStatus::Failure(TreeStreamCode::ReadError, "Stream read error");
    }
}

class Encoder {
public:
    explicit Encoder(NodeTreeBase& tree) : tree_(tree) {}

    void writeIdentification() {
        for (std::uint16_t unit : kIdentification) {
            out_.writeU16(unit);
        }
    }

    void writeU32(std::uint32_t value) { out_.writeU32(value); }

    // Depth first with an explicit stack, so that no nesting depth can exhaust the call stack.
    void writeAnchor(NodeId root) {
        std::vector<Frame> stack;
        stack.push_back(begin(root));
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto& children = tree_.children(frame.node);
            if (frame.nextChild < children.size()) {
                const NodeId child = children[frame.nextChild++];
                stack.push_back(begin(child));
                continue;
            }
            finish(frame);
            stack.pop_back();
        }
    }

    std::vector<std::uint8_t> take() { return out_.take(); }

private:
    struct Frame {
        NodeId node;
        std::size_t anchorStart;
        std::size_t baseStart;
        std::size_t nextChild = 0;
    };

    // Writes the anchor header, the base header and the base body, leaving both sizes open.
    Frame begin(NodeId node) {
        tree_.ensureInitialized(node);
        Frame frame{node, out_.position(), 0};
        out_.writeI32(kAnchorChunk);
        out_.writeI32(0);
        frame.baseStart = out_.position();
        out_.writeI32(kBaseChunk);
        out_.writeI32(0);
        const NodeAttributes& a = tree_.attributes(node);
        out_.writeU32(static_cast<std::uint32_t>(tree_.childCount(node)));
        out_.writeU32(a.height);
        out_.writeU16(a.states & kSavedStatesMask);
        out_.writeU8(a.alignment);
        out_.writeU8(a.checkState);
        out_.writeU8(a.checkType);
        out_.writeU32(0);
        return frame;
    }

    // After the children: closes the base chunk, adds the record and the caption.
    void finish(const Frame& frame) {
        patchSize(frame.baseStart);
        writeUserData(frame.node);
        writeCaption(frame.node);
        patchSize(frame.anchorStart);
    }

    void patchSize(std::size_t chunkStart) {
        out_.patchI32(chunkStart + 4,
                      static_cast<std::int32_t>(out_.position() - chunkStart - kChunkHeaderSize));
    }

    void writeUserData(NodeId node) {
        NodeTreeOwner* owner = tree_.owner();
        if (owner == nullptr) {
            return;
        }
        const std::size_t start = out_.position();
        out_.writeI32(kUserDataChunk);
        out_.writeI32(0);
        owner->saveNode(node, out_);
        if (out_.position() == start + kChunkHeaderSize) {
            out_.truncate(start);  // an owner with nothing to say leaves no empty chunk
        } else {
            patchSize(start);
        }
    }

    void writeCaption(NodeId node) {
        NodeTreeOwner* owner = tree_.owner();
        if (owner == nullptr || !tree_.saveCaptions() ||
            !tree_.hasState(node, NodeState::Initialized)) {
            return;
        }
        const std::u16string caption = owner->getText(node, kMainColumn);
        if (caption.empty()) {
            return;
        }
        out_.writeI32(kCaptionChunk);
        out_.writeI32(static_cast<std::int32_t>(2 * caption.size()));
        for (char16_t unit : caption) {
            out_.writeU16(unit);
        }
    }

    NodeTreeBase& tree_;
    ByteWriter out_;
};

class Decoder {
public:
    Decoder(NodeTreeBase& tree, std::span<const std::uint8_t> data, int version)
        : tree_(tree), data_(data), in_(data), version_(version) {}

    ByteReader& input() { return in_; }

    // Reads one anchor chunk into `root` and all the nodes nested in it, depth first with an
    // explicit stack: hostile data may nest as deeply as its length allows.
    TreeStreamStatus readAnchor(NodeId root) {
        std::vector<Frame> stack;
        if (auto status = beginAnchor(root, stack); !status) {
            return status;
        }
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.childrenLeft > 0) {
                --frame.childrenLeft;
                const NodeId child = tree_.addChild(frame.node);
                if (auto status = beginAnchor(child, stack); !status) {
                    return status;
                }
                continue;
            }
            if (position() < frame.end) {
                if (auto status = readChunk(frame); !status) {
                    return status;
                }
                continue;
            }
            if (position() != frame.end) {
                return Fail(TreeStreamCode::NodeEndMismatch);
            }
            stack.pop_back();
        }
        return TreeStreamStatus::Success();
    }

private:
    struct Frame {
        NodeId node;
        std::int64_t end;  // may lie beyond the data or before the header when sizes lie
        std::uint32_t childrenLeft = 0;
    };

    TreeStreamStatus beginAnchor(NodeId node, std::vector<Frame>& stack) {
        std::int32_t type = 0;
        std::int32_t size = 0;
        if (!in_.readI32(type) || !in_.readI32(size) || type != kAnchorChunk) {
            return Fail(TreeStreamCode::AnchorMissing);
        }
        stack.push_back({node, static_cast<std::int64_t>(in_.position()) + size});
        return TreeStreamStatus::Success();
    }

    std::int64_t position() const { return static_cast<std::int64_t>(in_.position()); }

    // Bytes a chunk's contents may take: up to the node's end and never past the data.
    std::size_t room(const Frame& frame) const {
        const std::int64_t limit = std::min<std::int64_t>(frame.end, data_.size());
        const std::int64_t left = limit - position();
        return left > 0 ? static_cast<std::size_t>(left) : 0;
    }

    TreeStreamStatus readChunk(Frame& frame) {
        std::int32_t type = 0;
        std::int32_t size = 0;
        if (!in_.readI32(type) || !in_.readI32(size)) {
            return Fail(TreeStreamCode::NodeEndMismatch);
        }
        if (type == kBaseChunk) {
            // The body has a fixed length whatever the chunk's size says; the size covers the
            // children that follow.
            return readBaseBody(frame);
        }
        const bool fits = size <= 0 || static_cast<std::size_t>(size) <= room(frame);
        if (!fits || (size < 0 && type != kUserDataChunk && type != kCaptionChunk)) {
            return Fail(TreeStreamCode::NodeEndMismatch);
        }
        const std::size_t length = size > 0 ? static_cast<std::size_t>(size) : 0;
        std::span<const std::uint8_t> contents;
        (void)in_.readBytes(length, contents);  // fits, so this cannot fail
        if (type == kUserDataChunk && length > 0) {
            loadRecord(frame.node, contents);
        } else if (type == kCaptionChunk) {
            loadCaption(frame.node, contents);
        }
        return TreeStreamStatus::Success();
    }

    // Child count, height, states (one byte before version 2), alignment, check state, check
    // type and, from version 2, four reserved bytes.
    TreeStreamStatus readBaseBody(Frame& frame) {
        std::uint32_t childCount = 0;
        std::uint32_t height = 0;
        std::uint16_t states = 0;
        NodeAttributes a;
        bool ok = in_.readU32(childCount) && in_.readU32(height);
        if (version_ >= 2) {
            ok = ok && in_.readU16(states);
        } else {
            std::uint8_t oldStates = 0;
            ok = ok && in_.readU8(oldStates);
            states = WidenOldStates(oldStates);
        }
        ok = ok && in_.readU8(a.alignment) && in_.readU8(a.checkState) && in_.readU8(a.checkType);
        if (version_ >= 2) {
            ok = ok && in_.skip(4);  // reserved
        }
        if (!ok) {
            return Fail(TreeStreamCode::NodeEndMismatch);
        }
        // No tree here allows several selected nodes, so a stored selection is dropped.
        a.states = states & ~NodeState::Selected;
        a.height = static_cast<std::uint16_t>(height);
        // Children added before a second base chunk keep the flag their parent gave them.
        if (tree_.childCount(frame.node) > 0) {
            a.states |= NodeState::HasChildren;
        }
        tree_.attributes(frame.node) = a;
        frame.childrenLeft = childCount;
        return TreeStreamStatus::Success();
    }

    // Versions 0 and 1 kept one state byte whose bit 7 meant selected; every node was visible.
    static std::uint16_t WidenOldStates(std::uint8_t states) {
        return static_cast<std::uint16_t>(
            states | ((states & 0x80) ? NodeState::Selected : NodeState::Visible));
    }

    void loadRecord(NodeId node, std::span<const std::uint8_t> contents) {
        if (NodeTreeOwner* owner = tree_.owner()) {
            // The owner sees only its chunk, so a record of the wrong length cannot shift the
            // chunks that follow.
            ByteReader record(contents);
            owner->loadNode(node, record);
        }
    }

    void loadCaption(NodeId node, std::span<const std::uint8_t> contents) {
        NodeTreeOwner* owner = tree_.owner();
        if (owner == nullptr) {
            return;
        }
        std::u16string caption(contents.size() / 2, u'\0');
        for (std::size_t i = 0; i < caption.size(); ++i) {
            caption[i] = static_cast<char16_t>(contents[2 * i] | contents[2 * i + 1] << 8);
        }
        owner->newText(node, kMainColumn, caption);
    }

    NodeTreeBase& tree_;
    std::span<const std::uint8_t> data_;
    ByteReader in_;
    int version_;
};

}  // namespace

TreeStreamStatus TreeStreamStatus::Failure(int code, std::string message) {
    return {TreeStreamError{code, std::move(message)}};
}

std::vector<std::uint8_t> EncodeTree(NodeTreeBase& tree) {
    Encoder encoder(tree);
    encoder.writeIdentification();
    const auto& topLevel = tree.children(kNoNode);
    encoder.writeU32(static_cast<std::uint32_t>(topLevel.size()));
    for (NodeId node : topLevel) {
        encoder.writeAnchor(node);
    }
    return encoder.take();
}

TreeStreamStatus DecodeTree(NodeTreeBase& tree, std::span<const std::uint8_t> data) {
    tree.clear();
    ByteReader header(data);
    std::array<std::uint16_t, 6> units{};
    for (auto& unit : units) {
        if (!header.readU16(unit)) {
            return Fail(TreeStreamCode::StructureTooShort);
        }
    }
    // The fifth unit is not checked; the fourth is the version.
    if (units[0] != kIdentification[0] || units[1] != kIdentification[1] ||
        units[2] != kIdentification[2] || units[5] != kIdentification[5]) {
        return Fail(TreeStreamCode::StructureFormat);
    }
    const int version = units[3];
    if (version > kTreeStreamVersion) {
        return Fail(TreeStreamCode::StructureVersion);
    }
    Decoder decoder(tree, data, version);
    ByteReader& in = decoder.input();
    (void)in.skip(header.position());
    std::uint32_t count = 0x7FFFFFFF;  // older versions read nodes until the data ends
    if (version >= 2 && !in.readU32(count)) {
        return Fail(TreeStreamCode::ReadError);
    }
    // A count beyond the nodes present stops quietly at the end; extra data is ignored.
    while (!in.atEnd() && count > 0) {
        --count;
        if (auto status = decoder.readAnchor(tree.addChild(kNoNode)); !status) {
            return status;
        }
    }
    return TreeStreamStatus::Success();
}

std::vector<std::uint8_t> EncodeNode(NodeTreeBase& tree, NodeId node) {
    Encoder encoder(tree);
    encoder.writeAnchor(node);
    return encoder.take();
}

TreeStreamStatus DecodeNode(NodeTreeBase& tree, std::span<const std::uint8_t> data, NodeId parent,
                            NodeId* created) {
    Decoder decoder(tree, data, kTreeStreamVersion);
    const NodeId node = tree.addChild(parent);
    if (created != nullptr) {
        *created = node;
    }
    return decoder.readAnchor(node);
}

TreeStreamStatus SaveTreeToFile(Platform& platform, std::string_view path, NodeTreeBase& tree) {
    const Status written = platform.writeFileAtomic(path, EncodeTree(tree));
    if (!written) {
        return TreeStreamStatus::Failure(
            TreeStreamCode::CreateFailed,
            "Cannot create file \"" + platform.displayPath(path) + "\". " + written.error);
    }
    return TreeStreamStatus::Success();
}

TreeStreamStatus LoadTreeFromFile(Platform& platform, std::string_view path, NodeTreeBase& tree) {
    const auto contents = platform.readFile(path);
    if (!contents) {
        return TreeStreamStatus::Failure(
            TreeStreamCode::OpenFailed,
            "Cannot open file \"" + platform.displayPath(path) + "\". " + contents.error);
    }
    return DecodeTree(tree, *contents.value);
}

}  // namespace tidora
