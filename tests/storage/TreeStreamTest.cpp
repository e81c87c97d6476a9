/*
 * Tests the tree stream format through `EncodeTree`/`DecodeTree`, `EncodeNode`/`DecodeNode` and
 * the file wrappers, with TestOwner as the NodeTreeOwner. Encoding walks the tree and asks the
 * owner for each node's record via `saveNode` and caption via `getText`. Decoding rebuilds nodes
 * and hands the data back through `loadNode` and `newText`. Tests compare exact bytes, then feed
 * truncated, damaged and oddly headed streams to check the error code and how many nodes remain.
 * SmallFile is the shared fixture whose known offsets several tests patch.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Bytes.h"
#include "storage/ByteStream.h"
#include "storage/TreeStream.h"
#include "support/HostPathPlatform.h"
#include "support/MemoryPlatform.h"

namespace tidora {
namespace {

using test::Bytes;
using test::Concat;

struct TestRecord {
    std::string data;  // written as the record, byte for byte
    std::u16string caption;
};

// A tree owner that stores raw bytes as records and a caption per node; its record reader can
// be told to read less (or more) than the chunk holds.
class TestOwner : public NodeTreeOwner {
public:
    // The constructor registers the owner with this tree, so encoding and decoding call back into
    // the methods below.
    NodeTree<TestRecord> tree;
    // The maximum means "read all that remains". Any other value makes `loadNode` read that many
    // bytes, fewer or more than the record chunk holds.
    std::size_t readAtMost = std::numeric_limits<std::size_t>::max();
    // Counts `initNode` calls: encoding an uninitialised node calls it once, decoded nodes never
    // trigger it.
    int inits = 0;

    TestOwner() {
        tree.setOwner(this);
        // The expected byte strings in these tests assume this default height.
        tree.setDefaultNodeHeight(23);
    }

    NodeId add(NodeId parent, std::string data, std::u16string caption) {
        const NodeId node = tree.addChild(parent);
        tree.record(node) = {std::move(data), std::move(caption)};
        return node;
    }

    void initNode(NodeId node) override {
        ++inits;
        tree.attributes(node).checkType = ctTriStateCheckBox;
    }
    void saveNode(NodeId node, ByteWriter& out) override {
        const std::string& data = tree.record(node).data;
        // Raw bytes with no length prefix; the record chunk's header alone gives the size.
        out.writeBytes({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
    }
    void loadNode(NodeId node, ByteReader& in) override {
        std::span<const std::uint8_t> bytes;
        const std::size_t wanted =
            readAtMost == std::numeric_limits<std::size_t>::max() ? in.remaining() : readAtMost;
        // If `wanted` exceeds what remains, `readBytes` fails and the record stays empty, as the
        // case reading 100 of 4 bytes shows.
        if (in.readBytes(wanted, bytes)) {
            tree.record(node).data.assign(bytes.begin(), bytes.end());
        }
    }
    std::u16string getText(NodeId node, int column) override {
        // Only column 0 carries a caption; the other columns are empty.
        return column == 0 ? tree.record(node).caption : u"";
    }
    void newText(NodeId node, int column, std::u16string_view text) override {
        tree.record(node).caption = text;
    }
};

// Twelve bytes, six 16-bit units: the version sits at byte 6 and the unchecked fifth unit at byte
// 8.
const char* kIdentification = "45 20 56 00 54 00 02 00 20 00 46 20";

// 16 bytes: the 12-byte identification plus a 4-byte top-level count of zero.
TEST(TreeStreamTest, EmptyTreeIsSixteenBytes) {
    TestOwner owner;
    const auto bytes = EncodeTree(owner.tree);
    EXPECT_EQ(bytes, Bytes("45 20 56 00 54 00 02 00 20 00 46 20 00 00 00 00"));

    owner.add(kNoNode, "stale", u"x");
    // Decoding replaces what the tree held, so the stale node is gone.
    ASSERT_TRUE(DecodeTree(owner.tree, bytes));
    EXPECT_EQ(owner.tree.nodeCount(), 0u);
}

// 59 = 16 header + 8 anchor header + 25 base chunk + 10 caption chunk. An empty record writes no
// record chunk.
TEST(TreeStreamTest, OneNodeWithCaptionIsFiftyNineBytes) {
    const auto expected = Bytes(
        "45 20 56 00 54 00 02 00 20 00 46 20 01 00 00 00"
        "01 00 00 00 23 00 00 00"
        "02 00 00 00 11 00 00 00"
        "00 00 00 00 17 00 00 00 81 00 32 00 01 00 00 00 00"
        "03 00 00 00 02 00 00 00 41 00");
    TestOwner owner;
    owner.add(kNoNode, "", u"A");
    EXPECT_EQ(EncodeTree(owner.tree), expected);
    // Encoding initialised the one new node, exactly once.
    EXPECT_EQ(owner.inits, 1);

    TestOwner reader;
    ASSERT_TRUE(DecodeTree(reader.tree, expected));
    ASSERT_EQ(reader.tree.childCount(kNoNode), 1u);
    const NodeId node = reader.tree.child(kNoNode, 0);
    EXPECT_EQ(reader.tree.record(node).caption, u"A");
    // Decoded nodes get Initialized and Visible in addition to the stored states.
    EXPECT_EQ(reader.tree.attributes(node).states, NodeState::Initialized | NodeState::Visible);
    EXPECT_EQ(reader.tree.attributes(node).height, 23);
    EXPECT_EQ(reader.tree.attributes(node).checkType, ctTriStateCheckBox);
    // Re-encoding the decoded tree reproduces the same bytes.
    EXPECT_EQ(EncodeTree(reader.tree), expected);
    EXPECT_EQ(reader.inits, 0);  // read nodes are already initialised
}

// Two top-level nodes: A (record "xy", caption "A") with a child C (caption "C"), and B bare.
// The byte offsets of its parts are spelled out for the truncation table below.
std::vector<std::uint8_t> SmallFile() {
    // Layout of the 145 bytes: header 0 to 16, A's anchor header 16 to 24, A's base 24 to 49, C's
    // whole anchor 49 to 92. A's record chunk follows at 92 to 102, then its caption 102 to 112.
    // B's anchor header is 112 to 120 and its base 120 to 145.
    TestOwner owner;
    const NodeId a = owner.add(kNoNode, "xy", u"A");
    owner.add(a, "", u"C");
    owner.add(kNoNode, "", u"");
    return EncodeTree(owner.tree);
}

TEST(TreeStreamTest, SmallFileLayout) {
    const auto bytes = SmallFile();
    ASSERT_EQ(bytes.size(), 145u);
    // A's base body says one child, then C's anchor follows the body directly.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 32, bytes.begin() + 36),
              Bytes("01 00 00 00"));
    // Bytes 40 and 41 are A's stored states field.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 40, bytes.begin() + 42), Bytes("C1 00"));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 49, bytes.begin() + 57),
              Bytes("01 00 00 00 23 00 00 00"));
    // A's record after its children, then its caption; B has neither.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 92, bytes.begin() + 112),
              Bytes("04 00 00 00 02 00 00 00 78 79 03 00 00 00 02 00 00 00 41 00"));
    // B's anchor size equals its 25-byte base chunk, with no other chunks.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 112, bytes.begin() + 120),
              Bytes("01 00 00 00 19 00 00 00"));
}

// Each prefix length from 0 to 145 is decoded. A node counts as kept once its anchor has begun,
// even if the anchor header is cut. A cut landing exactly between nodes ends decoding without
// error, even though the count promised more.
TEST(TreeStreamTest, TruncationAtEveryOffset) {
    const auto file = SmallFile();
    struct Range {
        std::size_t from, to;  // prefix lengths, inclusive
        int code;              // 0: read without error
        std::size_t nodesKept;
    };
    // clang-format off
    const Range ranges[] = {
        {0,   11,  TreeStreamCode::StructureTooShort, 0},
        {12,  15,  TreeStreamCode::ReadError,         0},
        {16,  16,  0,                                 0},  // the count promises more: no error
        {17,  23,  TreeStreamCode::AnchorMissing,     1},  // inside A's anchor header
        {24,  48,  TreeStreamCode::NodeEndMismatch,   1},  // A's base header and body
        {49,  56,  TreeStreamCode::AnchorMissing,     2},  // C's anchor header
        {57,  111, TreeStreamCode::NodeEndMismatch,   2},  // C, then A's record and caption
        {112, 112, 0,                                 2},  // A complete, B missing
        {113, 119, TreeStreamCode::AnchorMissing,     3},
        {120, 144, TreeStreamCode::NodeEndMismatch,   3},
        {145, 145, 0,                                 3},
    };
    // clang-format on
    for (const Range& range : ranges) {
        for (std::size_t length = range.from; length <= range.to; ++length) {
            SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
            TestOwner owner;
            // `std::span` over the first `length` bytes, so the decoder never sees the rest of the
            // file.
            const TreeStreamStatus status = DecodeTree(owner.tree, std::span(file.data(), length));
            EXPECT_EQ(status.code(), range.code);
            EXPECT_EQ(owner.tree.nodeCount(), range.nodesKept);
        }
    }
}

// Each case pins both the numeric code and the exact message. The last one cuts the top-level
// count to two bytes.
TEST(TreeStreamTest, ErrorMessages) {
    struct Case {
        std::vector<std::uint8_t> data;
        int code;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {Bytes("45 20 56 00 54 00 02 00 20 00 46"), 2004,
         "Unable to load tree structure, not enough data available."},
        {Bytes("45 20 57 00 54 00 02 00 20 00 46 20 00 00 00 00"), 2002,
         "Unable to load tree structure, the format is wrong."},
        {Bytes("45 20 56 00 54 00 03 00 20 00 46 20 00 00 00 00"), 2003,
         "Unable to load tree structure, the version is unknown."},
        {Concat({Bytes(kIdentification), Bytes("01 00 00 00 02 00 00 00 00 00 00 00")}), 2005,
         "Stream data corrupt. A node's anchor chunk is missing."},
        {Concat({Bytes(kIdentification), Bytes("01 00 00 00 01 00 00 00 01 00 00 00 00")}), 2006,
         "Stream data corrupt. Unexpected data after node's end position."},
        {Bytes("45 20 56 00 54 00 02 00 20 00 46 20 01 00"), TreeStreamCode::ReadError,
         "Stream read error"},
    };
    // clang-format on
    for (const Case& c : cases) {
        TestOwner owner;
        const TreeStreamStatus status = DecodeTree(owner.tree, c.data);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error->code, c.code);
        EXPECT_EQ(status.error->message, c.message);
    }
}

// A top-level anchor made of raw chunk bytes, behind a version-2 header counting one node.
std::vector<std::uint8_t> OneAnchor(const std::vector<std::uint8_t>& anchor) {
    // The count of 1 makes the decoder read exactly one top-level anchor from `anchor`.
    return Concat({Bytes(kIdentification), Bytes("01 00 00 00"), anchor});
}

// Anchor header with the given size, then a base chunk for a childless node.
const char* kBase = "02 00 00 00 11 00 00 00 00 00 00 00 17 00 00 00 81 00 32 00 01 00 00 00 00";

// Every chunk size is checked against the node's end and the data's end, giving 2006. A child slot
// that does not begin with an anchor chunk gives 2005; a huge child count fails the same way once
// the data ends.
TEST(TreeStreamTest, DamagedStreams) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        int code;
    };
    // clang-format off
    const Case cases[] = {
        {"anchor size negative",
         OneAnchor(Concat({Bytes("01 00 00 00 F0 FF FF FF"), Bytes(kBase)})), 2006},
        {"anchor size far beyond the data",
         OneAnchor(Concat({Bytes("01 00 00 00 FF FF FF 7F"), Bytes(kBase)})), 2006},
        {"anchor size shorter than its base body",
         OneAnchor(Concat({Bytes("01 00 00 00 0A 00 00 00"), Bytes(kBase)})), 2006},
        {"unknown chunk with a negative size",
         OneAnchor(Concat({Bytes("01 00 00 00 29 00 00 00"), Bytes(kBase),
                           Bytes("07 00 00 00 F8 FF FF FF")})), 2006},
        {"unknown chunk past the node's end",
         OneAnchor(Concat({Bytes("01 00 00 00 29 00 00 00"), Bytes(kBase),
                           Bytes("07 00 00 00 40 00 00 00")})), 2006},
        {"record chunk past the data",
         OneAnchor(Concat({Bytes("01 00 00 00 29 00 00 00"), Bytes(kBase),
                           Bytes("04 00 00 00 00 01 00 00")})), 2006},
        {"caption chunk past the node's end",
         OneAnchor(Concat({Bytes("01 00 00 00 23 00 00 00"), Bytes(kBase),
                           Bytes("03 00 00 00 04 00 00 00 41 00 42 00")})), 2006},
        {"data ends inside a chunk header",
         OneAnchor(Concat({Bytes("01 00 00 00 29 00 00 00"), Bytes(kBase), Bytes("04 00")})), 2006},
        {"data ends inside a base body",
         OneAnchor(Bytes("01 00 00 00 19 00 00 00 02 00 00 00 11 00 00 00 00 00 00")), 2006},
        {"child count far beyond the data",
         OneAnchor(Bytes("01 00 00 00 19 00 00 00 02 00 00 00 11 00 00 00 FF FF FF FF"
                         "17 00 00 00 81 00 32 00 01 00 00 00 00")), 2005},
        {"child that is not an anchor",
         OneAnchor(Concat({Bytes("01 00 00 00 31 00 00 00 02 00 00 00 11 00 00 00 01 00 00 00"
                                 "17 00 00 00 81 00 32 00 01 00 00 00 00"),
                           Bytes("04 00 00 00 00 00 00 00")})), 2005},
        {"child running past its parent's end",
         OneAnchor(Concat({Bytes("01 00 00 00 1A 00 00 00 02 00 00 00 11 00 00 00 01 00 00 00"
                                 "17 00 00 00 81 00 32 00 01 00 00 00 00"),
                           Bytes("01 00 00 00 00 00 00 00")})), 2006},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestOwner owner;
        const TreeStreamStatus status = DecodeTree(owner.tree, c.data);
        EXPECT_EQ(status.code(), c.code);
        // The decoder does not roll back: the node begun before the error remains in the tree.
        EXPECT_GE(owner.tree.nodeCount(), 1u);  // the node read before the error stays
    }
}

TEST(TreeStreamTest, HeaderRules) {
    // The fifth unit is not checked.
    auto bytes = SmallFile();
    bytes[8] = 0x99;
    TestOwner owner;
    EXPECT_TRUE(DecodeTree(owner.tree, bytes));
    EXPECT_EQ(owner.tree.nodeCount(), 3u);

    // Version 3 is refused even when everything after it is valid.
    bytes = SmallFile();
    bytes[6] = 3;
    // The reused owner shows that a version-3 stream is refused even though its other bytes are
    // the valid SmallFile.
    EXPECT_EQ(DecodeTree(owner.tree, bytes).code(), TreeStreamCode::StructureVersion);
}

// With count 1 only A is read and the trailing bytes are ignored. With 2 both nodes are read. With
// 5 the two trailing bytes are taken as a third anchor and fail. With count 9 and no trailing
// bytes, decoding stops quietly at the data's end with 2 nodes.
TEST(TreeStreamTest, TopLevelCountDecidesHowManyNodesAreRead) {
    for (std::uint8_t count : {1, 2, 5}) {
        auto bytes = SmallFile();
        bytes[12] = count;
        bytes.insert(bytes.end(), {0xDE, 0xAD});  // beyond the last counted node: ignored
        TestOwner owner;
        if (count < 5) {
            EXPECT_TRUE(DecodeTree(owner.tree, bytes));
            EXPECT_EQ(owner.tree.childCount(kNoNode), count);
        } else {
            // More nodes promised than present: the trailing bytes are read as a node.
            EXPECT_EQ(DecodeTree(owner.tree, bytes).code(), TreeStreamCode::AnchorMissing);
        }
    }
    auto bytes = SmallFile();
    bytes[12] = 9;
    TestOwner owner;
    EXPECT_TRUE(DecodeTree(owner.tree, bytes));
    EXPECT_EQ(owner.tree.childCount(kNoNode), 2u);
}

// On write the states are masked with 0xDDE9, and on read Selected is cleared as well, so
// selection never persists through a file.
TEST(TreeStreamTest, StatesHeightAndOptionalChunks) {
    TestOwner owner;
    const NodeId parent = owner.add(kNoNode, "", u"P");
    const NodeId child = owner.add(parent, "", u"");
    auto& a = owner.tree.attributes(parent);
    a.states = 0xFFFF;  // transient bits included
    a.checkState = csMixedPressed;
    owner.tree.attributes(child).states |= NodeState::Selected;
    const auto bytes = EncodeTree(owner.tree);

    // Stored states: 0xFFFF AND 0xDDE9; a node without record and caption is just its base.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 40, bytes.begin() + 42), Bytes("E9 DD"));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 49, bytes.begin() + 57),
              Bytes("01 00 00 00 19 00 00 00"));

    TestOwner reader;
    ASSERT_TRUE(DecodeTree(reader.tree, bytes));
    const NodeId readParent = reader.tree.child(kNoNode, 0);
    const NodeId readChild = reader.tree.child(readParent, 0);
    EXPECT_EQ(reader.tree.attributes(readParent).states, 0xDDE9 & ~NodeState::Selected);
    EXPECT_TRUE(reader.tree.hasState(readParent, NodeState::Expanded));
    EXPECT_EQ(reader.tree.attributes(readParent).checkState, csMixedPressed);
    EXPECT_FALSE(reader.tree.hasState(readChild, NodeState::Selected));
}

// Height is stored in 4 bytes but only the low 16 bits are kept: 0x11170 becomes 0x1170, which is
// 4464.
TEST(TreeStreamTest, HeightKeepsLowSixteenBits) {
    auto bytes = SmallFile();
    bytes[36] = 0x70;  // A's height: 70000 = 0x11170
    bytes[37] = 0x11;
    bytes[38] = 0x01;
    TestOwner owner;
    ASSERT_TRUE(DecodeTree(owner.tree, bytes));
    EXPECT_EQ(owner.tree.attributes(owner.tree.child(kNoNode, 0)).height, 4464);
}

// The anchor size 0x3C = 60 = 25 base + 12 record + 13 unknown + 10 caption. Whatever `loadNode`
// consumes, decoding resumes at the next chunk boundary: 1 byte gives "a", 100 gives an empty
// record, and the caption "Z" is always found after skipping chunk type 7.
TEST(TreeStreamTest, UnknownChunksAndMisreadRecordsStayAligned) {
    // Node with a 4-byte record, an unknown chunk type 7 of size 5, and caption "Z".
    const auto data = OneAnchor(Concat({Bytes("01 00 00 00 3C 00 00 00"), Bytes(kBase),
                                        Bytes("04 00 00 00 04 00 00 00 61 62 63 64"),
                                        Bytes("07 00 00 00 05 00 00 00 01 02 03 04 05"),
                                        Bytes("03 00 00 00 02 00 00 00 5A 00")}));
    struct Case {
        std::size_t readAtMost;
        std::string record;
    };
    for (const Case& c : {Case{1, "a"}, Case{4, "abcd"}, Case{100, ""}}) {
        SCOPED_TRACE(c.readAtMost);
        TestOwner owner;
        owner.readAtMost = c.readAtMost;
        ASSERT_TRUE(DecodeTree(owner.tree, data));
        const NodeId node = owner.tree.child(kNoNode, 0);
        EXPECT_EQ(owner.tree.record(node).data, c.record);
        EXPECT_EQ(owner.tree.record(node).caption, u"Z");
    }
}

// Version 1 has no top-level count, so anchors are read until the data ends, here two of them.
TEST(TreeStreamTest, OlderVersionsWidenTheStateByte) {
    // Version 1, no count, 12-byte bodies; read until the data ends.
    const auto data = Bytes(
        "45 20 56 00 54 00 01 00 20 00 46 20"
        "01 00 00 00 14 00 00 00 02 00 00 00 0C 00 00 00 00 00 00 00 16 00 00 00 21 32 02 01"
        "01 00 00 00 14 00 00 00 02 00 00 00 0C 00 00 00 00 00 00 00 16 00 00 00 81 32 00 01");
    TestOwner owner;
    ASSERT_TRUE(DecodeTree(owner.tree, data));
    ASSERT_EQ(owner.tree.childCount(kNoNode), 2u);
    const auto& first = owner.tree.attributes(owner.tree.child(kNoNode, 0));
    const auto& second = owner.tree.attributes(owner.tree.child(kNoNode, 1));
    EXPECT_EQ(first.states, 0x21 | NodeState::Visible);  // bit 7 clear: visible added
    EXPECT_EQ(second.states, 0x81);                      // bit 7 set: selected, then dropped
    EXPECT_EQ(first.checkState, csCheckedNormal);
    EXPECT_EQ(first.height, 22);
}

// A single chain 100000 levels deep must encode, decode whole and fail cleanly when cut in half.
// It must also be cleared and removed at that depth.
TEST(TreeStreamTest, DeepNestingNeitherOverflowsNorLoses) {
    constexpr int kDepth = 100000;
    TestOwner owner;
    NodeId node = kNoNode;
    for (int i = 0; i < kDepth; ++i) {
        node = owner.tree.addChild(node);
    }
    const auto bytes = EncodeTree(owner.tree);

    TestOwner reader;
    ASSERT_TRUE(DecodeTree(reader.tree, bytes));
    EXPECT_EQ(reader.tree.nodeCount(), static_cast<std::size_t>(kDepth));

    const auto cut = std::span(bytes.data(), bytes.size() / 2);
    EXPECT_EQ(DecodeTree(reader.tree, cut).code(), TreeStreamCode::NodeEndMismatch);
    // Clears the half-decoded chain left by the failed decode.
    reader.tree.clear();
    owner.tree.remove(owner.tree.child(kNoNode, 0));
    EXPECT_EQ(owner.tree.nodeCount(), 0u);
}

// `EncodeNode` yields the same bytes as the node's anchor inside a full file, offsets 16 to 112 in
// SmallFile terms.
TEST(TreeStreamTest, NodeCopyThroughAnAnchorChunk) {
    TestOwner owner;
    const NodeId a = owner.add(kNoNode, "xy", u"A");
    owner.add(a, "", u"C");
    const NodeId b = owner.add(kNoNode, "", u"");

    const auto anchor = EncodeNode(owner.tree, a);
    const auto file = EncodeTree(owner.tree);
    EXPECT_EQ(anchor, std::vector<std::uint8_t>(file.begin() + 16, file.begin() + 112));

    owner.tree.setState(a, NodeState::Selected, true);
    NodeId copy = kNoNode;
    // The copy goes under b as a new node with record, caption and child, but without the Selected
    // state set on the source.
    ASSERT_TRUE(DecodeNode(owner.tree, EncodeNode(owner.tree, a), b, &copy));
    EXPECT_EQ(owner.tree.parent(copy), b);
    EXPECT_EQ(owner.tree.record(copy).data, "xy");
    EXPECT_EQ(owner.tree.record(copy).caption, u"A");
    EXPECT_FALSE(owner.tree.hasState(copy, NodeState::Selected));
    ASSERT_EQ(owner.tree.childCount(copy), 1u);
    EXPECT_EQ(owner.tree.record(owner.tree.child(copy, 0)).caption, u"C");

    // A broken buffer still leaves the node it began.
    EXPECT_EQ(DecodeNode(owner.tree, Bytes("01 00 00 00 20 00 00 00"), b, &copy).code(),
              TreeStreamCode::NodeEndMismatch);
    // b now holds the earlier copy plus the node begun by the broken buffer, hence 2.
    EXPECT_EQ(owner.tree.childCount(b), 2u);
}

TEST(TreeStreamTest, TreeWithoutCaptionsWritesNone) {
    TestOwner owner;
    owner.tree.setSaveCaptions(false);
    owner.add(kNoNode, "", u"A");
    // 16 header + 8 anchor header + 25 base: the caption "A" writes no chunk.
    EXPECT_EQ(EncodeTree(owner.tree).size(), 16u + 8 + 25);
}

TEST(TreeStreamFileTest, ErrorsNameThePathAndTheSystemText) {
    MemoryPlatform platform;
    TestOwner owner;
    owner.add(kNoNode, "", u"kept");

    // A failed read leaves the tree exactly as it was.
    const TreeStreamStatus open = LoadTreeFromFile(platform, "C:\\none.kqs", owner.tree);
    EXPECT_EQ(open.code(), TreeStreamCode::OpenFailed);
    EXPECT_EQ(open.error->message,
              "Cannot open file \"C:\\none.kqs\". The system cannot find the file.");
    EXPECT_EQ(owner.tree.nodeCount(), 1u);  // nothing read, nothing emptied

    platform.files["C:\\a.kqs"] = Bytes("01 02 03");
    platform.failWritesWith = "Access is denied.";
    const TreeStreamStatus create = SaveTreeToFile(platform, "C:\\a.kqs", owner.tree);
    EXPECT_EQ(create.code(), TreeStreamCode::CreateFailed);
    EXPECT_EQ(create.error->message, "Cannot create file \"C:\\a.kqs\". Access is denied.");
    // The failed save leaves the old file bytes untouched.
    EXPECT_EQ(platform.files["C:\\a.kqs"], Bytes("01 02 03"));

    platform.failWritesWith.clear();
    ASSERT_TRUE(SaveTreeToFile(platform, "C:\\a.kqs", owner.tree));
    TestOwner reader;
    ASSERT_TRUE(LoadTreeFromFile(platform, "C:\\a.kqs", reader.tree));
    EXPECT_EQ(reader.tree.record(reader.tree.child(kNoNode, 0)).caption, u"kept");

    // Where the host writes its paths otherwise, the messages name them as a person sees them.
    HostPathPlatform host(platform);
    // The path in the message is the platform's host form of the given path, not the path as
    // passed in.
    EXPECT_EQ(LoadTreeFromFile(host, "C:\\none.kqs", reader.tree).error->message,
              "Cannot open file \"/none.kqs\". The system cannot find the file.");
    platform.failWritesWith = "Access is denied.";
    EXPECT_EQ(SaveTreeToFile(host, "C:\\a.kqs", owner.tree).error->message,
              "Cannot create file \"/a.kqs\". Access is denied.");
}

}  // namespace
}  // namespace tidora
