/*
 * Checks SchemeTree at three levels. The first is one node's record bytes through
 * `Tree1SaveNode`/`Tree1LoadNode`. The second is cell texts, edits and check boxes through
 * `Tree1GetText`, `Tree1NewText` and `ensureInitialized`. The third is whole files through
 * `EncodeTree`/`DecodeTree` and `OpenScheme`/`SaveScheme` on a MemoryPlatform. The helpers build
 * the layout every test relies on: a top-level item whose first child is a caption row with an
 * empty record, followed by its rules. Fixture texts are given as code page 936 bytes, so encoded
 * files can be compared byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Bytes.h"
#include "locations/LocationKinds.h"
#include "storage/ByteStream.h"
#include "storage/SchemeTree.h"
#include "support/MemoryPlatform.h"

namespace tidora {
namespace {

using test::Bytes;
using test::Concat;

// Code page 936 texts of the fixtures (checked with iconv).
const std::string kTempFiles = "\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE";  // 临时文件
const std::string kLog = "\xC8\xD5\xD6\xBE";                        // 日志
const std::string kEmojiPattern = "\x94\x39\xFC\x36.tmp";           // U+1F600 in GB18030
// Used only with MemoryPlatform, so no test here touches a real disk.
const std::string kPath = "C:\\Tidora\\a.kqs";

// The returned item always has a caption row as child 0, so its first rule is child 1, as the
// tests below assume when they pick `child(item, 1)`.
NodeId AddItem(SchemeTree& scheme, std::string name) {
    const NodeId item = scheme.tree().addChild(kNoNode);
    scheme.record(item).nodeName = std::move(name);
    scheme.tree().addChild(item);  // the caption row, with an empty record
    return item;
}

// The brace list fills `nodeName`, `pattern`, `location` and `subfolders` in that order, plus a
// fifth text left empty. Rules carry no name of their own.
NodeId AddRule(SchemeTree& scheme, NodeId item, std::string pattern, std::string_view location,
               std::uint8_t subfolders) {
    const NodeId rule = scheme.tree().addChild(item);
    scheme.record(rule) = {"", std::move(pattern), std::string(location), subfolders, ""};
    return rule;
}

// Gives `Tree1SaveNode` a fresh writer, so the result is exactly the node's record bytes with no
// chunk header around them.
std::vector<std::uint8_t> SavedRecord(SchemeTree& scheme, NodeId node) {
    ByteWriter out;
    scheme.Tree1SaveNode(node, out);
    return out.take();
}

// Reads into a new default node, so every field the bytes fail to set stays at its default; the
// failure cases below rely on this.
tWhatFind LoadedRecord(const std::vector<std::uint8_t>& bytes) {
    SchemeTree scheme;
    const NodeId node = scheme.tree().addChild(kNoNode);
    ByteReader in(bytes);
    scheme.Tree1LoadNode(node, in);
    return scheme.record(node);
}

// `std::search` looks for a contiguous run, so a byte sequence can be found in an encoded file
// without fixing its offset.
bool Contains(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST(SchemeRecordTest, RuleRecordIsTwentyNineBytes) {
    // 29 bytes are four length-prefixed texts: 4 for the empty name, 4+3 for the pattern, 4+8 for
    // the location and 4+2 for the subfolder text. No fifth text is written.
    const auto expected = Bytes(
        "00 00 00 00 03 00 00 00 2A 2E 2A 08 00 00 00 B1 BE B5 D8 D3 B2 C5 CC 02 00 00 00 CA C7");
    SchemeTree scheme;
    const NodeId item = AddItem(scheme, "x");
    const NodeId rule = AddRule(scheme, item, "*.*", kLocalHardDisksLocation, 1);
    EXPECT_EQ(SavedRecord(scheme, rule), expected);

    const tWhatFind loaded = LoadedRecord(expected);
    // The first length is zero, so the name reads back empty rather than keeping any default.
    EXPECT_EQ(loaded.nodeName, "");
    EXPECT_EQ(loaded.pattern, "*.*");
    EXPECT_EQ(loaded.location, kLocalHardDisksLocation);
    EXPECT_EQ(loaded.subfolders, 1);
}

// Subfolders is stored as text. Only that exact two-byte text gives 1; a different text, an empty
// text, "1", the text doubled, or no fourth text at all all give 0.
TEST(SchemeRecordTest, OnlyYesMeansIncludeSubfolders) {
    // clang-format off
    const struct { const char* record; std::uint8_t subfolders; } cases[] = {
        {"00000000 00000000 00000000 02000000 CAC7",     1},  // 是
        {"00000000 00000000 00000000 02000000 B7F1",     0},  // 否
        {"00000000 00000000 00000000 00000000",          0},  // empty
        {"00000000 00000000 00000000 01000000 31",       0},  // "1"
        {"00000000 00000000 00000000 04000000 CAC7CAC7", 0},  // 是是
        {"00000000 00000000 00000000",                   0},  // no fourth text at all
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(LoadedRecord(Bytes(c.record)).subfolders, c.subfolders);
    }
}

// A length that is negative or runs past the end stops reading. Fields read before it keep their
// text, and it and every later field stay at their defaults. In the first case, after "A" the
// length FFFFFFFF ends the record, so a valid subfolder text that follows is never reached.
TEST(SchemeRecordTest, LengthsThatLieEndTheRecord) {
    // clang-format off
    const struct { const char* record; const char* name; const char* pattern; } cases[] = {
        {"01000000 41 FFFFFFFF 42 02000000 CAC7", "A", ""},  // negative length
        {"01000000 41 40000000 42 02000000 CAC7", "A", ""},  // runs past the record
        {"01000000 41 01000000 42 7FFFFFFF",      "A", "B"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const tWhatFind loaded = LoadedRecord(Bytes(c.record));
        EXPECT_EQ(loaded.nodeName, c.name);
        EXPECT_EQ(loaded.pattern, c.pattern);
        EXPECT_EQ(loaded.location, "");
        EXPECT_EQ(loaded.subfolders, 0);
    }
}

// Items show only their name in column 0. The caption row shows the three column titles whatever
// its empty record holds. Rules show pattern, location and a yes or no text for subfolders.
TEST(SchemeTreeTest, CellTextsByKind) {
    SchemeTree scheme;
    const NodeId item = AddItem(scheme, kTempFiles);
    const NodeId captionRow = scheme.tree().child(item, 0);
    const NodeId yes = AddRule(scheme, item, "*.tmp", "%TempDir%\\", 1);
    const NodeId no = AddRule(scheme, item, "*.log", kLocalHardDisksLocation, 0);
    // A rule dropped onto a rule: its texts read as those of level 1.
    scheme.tree().addChild(yes);
    const NodeId deep = AddRule(scheme, yes, "deep", "D:\\", 1);

    const std::string yesText(SchemeText::Yes);
    const std::string noText(SchemeText::No);
    // clang-format off
    const struct { NodeId node; std::string cells[3]; } cases[] = {
        {item,       {kTempFiles, "", ""}},
        {captionRow, {std::string(SchemeText::CaptionPattern),
                      std::string(SchemeText::CaptionLocation),
                      std::string(SchemeText::CaptionSubfolders)}},
        {yes,        {"*.tmp", "%TempDir%\\", yesText}},
        {no,         {"*.log", std::string(kLocalHardDisksLocation), noText}},
        {deep,       {"deep", "D:\\", yesText}},
    };
    // clang-format on
    for (const auto& c : cases) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << "node " << c.node << " column " << column);
            EXPECT_EQ(scheme.Tree1GetText(c.node, column), c.cells[column]);
        }
    }
    // The first child of a rule also counts as a caption row, not only the first child of a
    // top-level item.
    EXPECT_TRUE(scheme.isCaptionRow(scheme.tree().child(yes, 0)));
}

// Column 1 on an item changes nothing, while column 0 stores the UTF-16 name converted to code
// page 936.
TEST(SchemeTreeTest, NewTextSetsTheFieldOfItsColumn) {
    SchemeTree scheme;
    const NodeId item = AddItem(scheme, "old");
    const NodeId rule = AddRule(scheme, item, "p", "l", 1);
    scheme.Tree1NewText(item, 1, u"ignored");
    scheme.Tree1NewText(item, 0, u"\u4E34\u65F6\u6587\u4EF6");  // 临时文件
    scheme.Tree1NewText(rule, 0, u"*.bak");
    scheme.Tree1NewText(rule, 1, u"E:\\");
    scheme.Tree1NewText(rule, 2, u"\u5426");
    EXPECT_EQ(scheme.record(item).nodeName, kTempFiles);
    EXPECT_EQ(scheme.record(item).pattern, "");
    EXPECT_EQ(scheme.record(rule).pattern, "*.bak");
    EXPECT_EQ(scheme.record(rule).location, "E:\\");
    EXPECT_EQ(scheme.record(rule).subfolders, 1);

    // A surrogate without its partner cannot be kept; it becomes U+FFFD, the rest arrives.
    scheme.Tree1NewText(rule, 0, std::u16string(u"a") + char16_t(0xD83D) + u"b");
    // The literal is split in two so the hex escape before it does not take "b" as another hex
    // digit.
    EXPECT_EQ(scheme.record(rule).pattern,
              "a\x84\x31\xA4\x37"
              "b");
}

// Init resets items and rules to a tri-state box, unchecked. The caption row gets no box and keeps
// the state set on it.
TEST(SchemeTreeTest, InitGivesItemsAndRulesACheckBox) {
    SchemeTree scheme;
    const NodeId item = AddItem(scheme, "i");
    const NodeId rule = AddRule(scheme, item, "*.*", kUndefinedLocation, 0);
    const NodeId captionRow = scheme.tree().child(item, 0);
    for (NodeId node : {item, captionRow, rule}) {
        // A non-default state is set first, so the test can see which nodes init overwrites.
        scheme.tree().attributes(node).checkState = csCheckedPressed;
        scheme.tree().ensureInitialized(node);
    }
    EXPECT_EQ(scheme.tree().attributes(item).checkType, ctTriStateCheckBox);
    EXPECT_EQ(scheme.tree().attributes(item).checkState, csUncheckedNormal);
    EXPECT_EQ(scheme.tree().attributes(rule).checkType, ctTriStateCheckBox);
    EXPECT_EQ(scheme.tree().attributes(captionRow).checkType, ctNone);
    EXPECT_EQ(scheme.tree().attributes(captionRow).checkState, csCheckedPressed);

    // Nodes read back keep what the file says.
    scheme.tree().attributes(rule).checkState = csCheckedNormal;
    SchemeTree reader;
    // Decoded nodes arrive already initialised, so the stored check state is kept and not reset to
    // unchecked by init.
    ASSERT_TRUE(DecodeTree(reader.tree(), EncodeTree(scheme.tree())));
    const NodeId readRule = reader.tree().child(reader.tree().child(kNoNode, 0), 1);
    EXPECT_EQ(reader.tree().attributes(readRule).checkState, csCheckedNormal);
}

TEST(SchemeFileTest, ItemIsOneAnchorWithTheCaptionRowFirst) {
    SchemeTree scheme;
    const NodeId item = AddItem(scheme, "A");
    AddRule(scheme, item, "*.tmp", kUndefinedLocation, 0);
    AddRule(scheme, item, "*.log", kUndefinedLocation, 0);
    const auto bytes = EncodeTree(scheme.tree());

    // Bytes 12 to 16 hold the top-level count: one item.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 12, bytes.begin() + 16),
              Bytes("01 00 00 00"));
    // Bytes 32 to 36 of the item's base body hold its child count, 3: the caption row and two
    // rules.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 32, bytes.begin() + 49),
              Bytes("03 00 00 00 17 00 00 00 C1 00 32 00 01 00 00 00 00"));
    // The first child is the caption row: no check box, an 18-byte record with empty texts,
    // and its column-0 title as caption.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 49, bytes.begin() + 132),
              Concat({Bytes("01 00 00 00 4B 00 00 00"),
                      Bytes("02 00 00 00 11 00 00 00 00 00 00 00 17 00 00 00 81 00 32 00 00"
                            "00 00 00 00"),
                      Bytes("04 00 00 00 12 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                            "02 00 00 00 B7 F1"),
                      Bytes("03 00 00 00 10 00 00 00 68 51 E8 90 16 62 E8 90 06 52 87 65"
                            "F6 4E 0D 54")}));
}

// The caption row is saved with an empty pattern, but decoding hands its column-0 caption to it as
// pattern. The file therefore changes after one load and save.
TEST(SchemeFileTest, CaptionRowTakesItsTitleAsPatternOnceReadBack) {
    SchemeTree scheme;
    AddItem(scheme, "A");
    const auto first = EncodeTree(scheme.tree());

    SchemeTree reader;
    ASSERT_TRUE(DecodeTree(reader.tree(), first));
    const NodeId captionRow = reader.tree().child(reader.tree().child(kNoNode, 0), 0);
    EXPECT_EQ(reader.record(captionRow).pattern, SchemeText::CaptionPattern);
    const auto second = EncodeTree(reader.tree());
    // Only the title's bytes are added, because the pattern's length prefix was already present,
    // holding zero.
    EXPECT_EQ(second.size(), first.size() + SchemeText::CaptionPattern.size());
    EXPECT_EQ(SavedRecord(reader, captionRow),
              Concat({Bytes("00 00 00 00 10 00 00 00"),
                      std::vector<std::uint8_t>(SchemeText::CaptionPattern.begin(),
                                                SchemeText::CaptionPattern.end()),
                      Bytes("00 00 00 00 02 00 00 00 B7 F1")}));
}

TEST(SchemeFileTest, RoundTripKeepsEveryText) {
    SchemeTree scheme;
    const NodeId temp = AddItem(scheme, kTempFiles);
    AddRule(scheme, temp, "*.tmp", "%TempDir%\\", 1);
    AddRule(scheme, temp, "~*.*", kLocalHardDisksLocation, 1);
    AddRule(scheme, temp, "D:\\Cache\\", kFolderLocation, 1);
    const NodeId logs = AddItem(scheme, kLog);
    AddRule(scheme, logs, kLog + "*.log", kUndefinedLocation, 0);
    // A character outside code page 936 (U+1F600): kept in GB18030 in the record and as a
    // surrogate pair in the caption, so it survives the trip unchanged.
    const NodeId emoji = AddRule(scheme, logs, kEmojiPattern, "C:\\Temp\\", 0);
    AddItem(scheme, "");  // no caption chunk; the name stays empty
    scheme.tree().setState(temp, NodeState::Expanded, true);

    const auto bytes = EncodeTree(scheme.tree());
    // The pattern keeps its four GB18030 bytes in the record; its length 8 is those four plus
    // ".tmp".
    EXPECT_TRUE(Contains(bytes, Bytes("08 00 00 00 94 39 FC 36 2E 74 6D 70")));
    EXPECT_TRUE(Contains(bytes, Bytes("03 00 00 00 0C 00 00 00 3D D8 00 DE 2E 00")));

    SchemeTree reader;
    ASSERT_TRUE(DecodeTree(reader.tree(), bytes));
    // `depthFirst` orders both trees the same way, so index i pairs each written node with its
    // decoded copy.
    const auto written = scheme.tree().depthFirst();
    const auto read = reader.tree().depthFirst();
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (scheme.isCaptionRow(written[i])) {
            continue;  // it gains its title as pattern, tested above
        }
        const tWhatFind& before = scheme.record(written[i]);
        const tWhatFind& after = reader.record(read[i]);
        EXPECT_EQ(after.nodeName, before.nodeName) << i;
        EXPECT_EQ(after.pattern, before.pattern) << i;
        EXPECT_EQ(after.location, before.location) << i;
        EXPECT_EQ(after.subfolders, before.subfolders) << i;
    }
    // In depth-first order: temp 0, its caption row 1, three rules 2 to 4, logs 5, its caption row
    // 6, the log rule 7, emoji 8. The decoded node also got the same NodeId as the one written.
    EXPECT_EQ(read[8], emoji);
    EXPECT_EQ(reader.record(read[8]).pattern, kEmojiPattern);
    // The Expanded state set on the first item survives the round trip.
    EXPECT_TRUE(reader.tree().hasState(reader.tree().child(kNoNode, 0), NodeState::Expanded));
    // Each of the three caption rows now stores its title as pattern.
    EXPECT_EQ(EncodeTree(reader.tree()).size(),
              bytes.size() + 3 * SchemeText::CaptionPattern.size());
}

TEST(SchemeFileTest, OpeningAndSaving) {
    MemoryPlatform platform;
    SchemeTree scheme;
    AddItem(scheme, "unsaved");

    // Missing file: not opened, nothing changed but the path.
    SchemeOpenOutcome outcome = scheme.OpenScheme(platform, kPath);
    // A missing file is not an error: the status is ok, the tree keeps its 2 nodes, and only the
    // current path changes.
    EXPECT_FALSE(outcome.opened);
    EXPECT_TRUE(outcome.status.ok());
    EXPECT_EQ(scheme.currentSchemePath(), kPath);
    EXPECT_EQ(scheme.tree().nodeCount(), 2u);

    // The empty tree opens as a scheme without items.
    platform.files[kPath] = Bytes("45 20 56 00 54 00 02 00 20 00 46 20 00 00 00 00");
    // The 16-byte empty tree opens and replaces the tree with no nodes at all.
    outcome = scheme.OpenScheme(platform, kPath);
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(scheme.tree().nodeCount(), 0u);

    // Saving writes the current scheme path; a failed write keeps the old file.
    const NodeId item = AddItem(scheme, kLog);
    // `SaveScheme` takes no path; it writes to the path recorded by the last `OpenScheme`, even
    // when that open found no file.
    ASSERT_TRUE(scheme.SaveScheme(platform));
    const auto saved = platform.files[kPath];
    scheme.record(item).nodeName = "changed";
    platform.failWritesWith = "Disk full.";
    // The message is the prefix, the quoted path and the platform's text; the tree in memory is
    // left as it was.
    const TreeStreamStatus failed = scheme.SaveScheme(platform);
    EXPECT_EQ(failed.code(), TreeStreamCode::CreateFailed);
    EXPECT_EQ(failed.error->message, "Cannot create file \"" + kPath + "\". Disk full.");
    EXPECT_EQ(platform.files[kPath], saved);
    EXPECT_EQ(scheme.record(item).nodeName, "changed");  // memory keeps the change
    platform.failWritesWith.clear();

    // A damaged file does not open, and its half-read tree is never written over it.
    auto damaged = saved;
    // Cutting 3 bytes from the end leaves the last node shorter than its anchor size promises,
    // hence NodeEndMismatch.
    damaged.resize(damaged.size() - 3);
    platform.files[kPath] = damaged;
    platform.writes = 0;
    outcome = scheme.OpenScheme(platform, kPath);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.status.code(), TreeStreamCode::NodeEndMismatch);
    // After a failed open, `SaveScheme` refuses with HalfLoaded before calling the platform.
    // `writes` stays 0 and the damaged file is not overwritten with the partial tree.
    EXPECT_EQ(scheme.SaveScheme(platform).code(), TreeStreamCode::HalfLoaded);
    EXPECT_EQ(platform.writes, 0);
    EXPECT_EQ(platform.files[kPath], damaged);

    // Opening it again once repaired allows saving again.
    platform.files[kPath] = saved;
    // A successful open lifts the block, and the next save reaches the platform once.
    ASSERT_TRUE(scheme.OpenScheme(platform, kPath).opened);
    EXPECT_TRUE(scheme.SaveScheme(platform));
    EXPECT_EQ(platform.writes, 1);
}

// Folder and name are joined with a single backslash and ".kqs" is appended. A folder already
// ending in a backslash gets none added. In the third case the final 5C is the trail byte of a
// two-byte character, not a separator, so one is still added.
TEST(SchemeFileTest, SchemeFilePath) {
    // clang-format off
    const struct { const char* folder; const char* name; const char* path; } cases[] = {
        {"C:\\Tidora\\",      "a",                "C:\\Tidora\\a.kqs"},
        {"C:\\Tidora",        "a",                "C:\\Tidora\\a.kqs"},
        {"C:\\\x81\x5C",      "b",                "C:\\\x81\x5C\\b.kqs"},  // trail byte 5C
        {"C:\\",              "\xC7\xE5\xC0\xED", "C:\\\xC7\xE5\xC0\xED.kqs"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(SchemeFilePath(c.folder, c.name), c.path);
    }
}

}  // namespace
}  // namespace tidora
