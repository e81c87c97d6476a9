/*
 * Tests how ProtectionRuleList turns rules into records and back, and how it keeps Videra.dat in
 * the program folder. A record is four length-prefixed texts in the order name, folder, subfolder
 * flag and mode. Reading stops at the first text that overruns and clears the fields after it. New
 * rules take the smallest free number. The file tests run in ProgramFolderFixture and cover a
 * round trip, a missing file, a file renamed in another letter case, a damaged file and failing
 * writes. A list whose load failed refuses to save.
 */
#include <gtest/gtest.h>

#include "ProtectionTestRules.h"
#include "protection/ProtectionRuleList.h"
#include "support/ProgramFolderFixture.h"

namespace tidora {
namespace {

using namespace testing;
using ProtectionFileTest = ProgramFolderFixture;

// Writes each byte as two upper-case hex digits, high nibble first, so whole records can be
// compared as text.
std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

TEST(ProtectionRecordTest, WritesFourLengthPrefixedTexts) {
    // clang-format off
    const std::pair<tWhatFind, std::string> cases[] = {
        {Rule("", "", true, ""),        "00000000" "00000000" "02000000CAC7" "00000000"},
        {Rule("", "", false, ""),       "00000000" "00000000" "02000000B7F1" "00000000"},
        {Rule("a", "C:\\", true, "x"),  "0100000061" "03000000433A5C" "02000000CAC7" "0100000078"},
    };
    // clang-format on
    for (const auto& [rule, hex] : cases) {
        ByteWriter out;
        // Each length is a four-byte little-endian count before the bytes: "0100000061" is a count
        // of 1 followed by byte 61. The flag is always a two-byte text, CAC7 when subfolders is
        // set and B7F1 when it is not.
        WriteProtectionRecord(out, rule);
        EXPECT_EQ(Hex({reinterpret_cast<const char*>(out.bytes().data()), out.bytes().size()}),
                  hex);
    }
}

TEST(ProtectionRecordTest, OnlyTheYesTextSetsProtectSubfolders) {
    // clang-format off
    const std::pair<std::string, std::uint8_t> cases[] = {
        {"\xCA\xC7", 1},  // 是
        {"\xB7\xF1", 0},  // 否
        {"1",        0},
        {"",         0},
    };
    // clang-format on
    for (const auto& [flag, expected] : cases) {
        ByteWriter out;
        out.writeLengthPrefixed("n");
        out.writeLengthPrefixed("f");
        out.writeLengthPrefixed(flag);
        out.writeLengthPrefixed("m");
        ByteReader in(out.bytes());
        tWhatFind rule;
        // The read succeeds for every flag text; only the exact bytes CAC7 give 1, while the other
        // flag text, "1" and an empty text all give 0.
        EXPECT_TRUE(ReadProtectionRecord(in, rule));
        EXPECT_EQ(rule.subfolders, expected) << flag;
        // Rebuilding the rule from expected confirms that name, folder and mode came through
        // unchanged as well.
        EXPECT_TRUE(SameRule(rule, Rule("n", "f", expected != 0, "m")));
    }
}

TEST(ProtectionRecordTest, RecordCutShortKeepsTheTextsReadInFull) {
    ByteWriter out;
    out.writeLengthPrefixed("name");
    // The count of 40 sits where the folder's prefix belongs, but only the 7 bytes of the next
    // prefixed text ("abc", 4 + 3) remain.
    out.writeI32(40);  // the folder claims more bytes than there are
    out.writeLengthPrefixed("abc");
    ByteReader in(out.bytes());
    tWhatFind rule = Rule("old", "old", true, "old");
    // Failure still keeps the fully read name, while folder, flag and mode are reset rather than
    // left as "old".
    EXPECT_FALSE(ReadProtectionRecord(in, rule));
    EXPECT_TRUE(SameRule(rule, Rule("name", "", false, "")));
}

TEST(ProtectionRuleListTest, NewRulesTakeTheSmallestFreeNumber) {
    // clang-format off
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{},                    "(1)"},
        {{"(1)", "(3)", "(2)"}, "(4)"},
        {{"(1)", "(3)"},        "(2)"},
        {{"(2)"},               "(1)"},
    };
    // clang-format on
    for (const auto& [numbers, expected] : cases) {
        ProtectionRuleList list;
        for (const std::string& number : numbers) {
            list.addRule(Rule(kNewRule + number, kLocalDisks));
        }
        // With (1) and (3) taken the gap (2) is used, and with only (2) taken the new rule gets
        // (1). The new rule's location is kUndefined.
        const NodeId added = list.newRule();
        EXPECT_TRUE(SameRule(list.rule(added), Rule(kNewRule + expected, kUndefined)))
            << ::testing::PrintToString(numbers);
        // newRule appends at the end, so its index equals the number of rules added before it.
        EXPECT_EQ(list.tree().indexInParent(added), numbers.size());
    }
}

TEST_F(ProtectionFileTest, SavesAndLoadsRulesUnchanged) {
    const std::vector<tWhatFind> rules = {
        Rule("*.log", kLocalDisks),
        Rule("C:\\A\\", kFolder, false, kHint),
        Rule("x.tmp", "C:\\Temp\\", true, "\xC6\xE4\xCB\xFB"),  // 其他: neither known mode
        Rule("", "", false, ""),
        Rule("\xD6\xD0\xCE\xC4.txt", kUndefined),  // 中文.txt
    };
    ProtectionRuleList saved;
    for (const tWhatFind& rule : rules) {
        saved.addRule(rule);
    }
    // The saved rules include empty texts, an unknown mode and a non-ASCII name, and each must
    // load back field for field in the same order.
    ASSERT_TRUE(saved.SaveProtectionRules(platform()));

    ProtectionRuleList loaded;
    ASSERT_TRUE(loaded.load(platform()));
    const std::vector<tWhatFind> back = loaded.rules();
    ASSERT_EQ(back.size(), rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_TRUE(SameRule(back[i], rules[i])) << i;
    }
}

TEST_F(ProtectionFileTest, EmptyRuleIsStoredAsAnEighteenByteRecord) {
    ProtectionRuleList list;
    list.addRule(Rule("", "", true, ""));
    // With every text empty, the record is 4 + 4 + (4 + 2) + 4 = 18 bytes, which is the 0x12 size
    // read after type 4.
    ASSERT_TRUE(list.SaveProtectionRules(platform()));
    // The user-data chunk: type 4, size 18, then the record.
    EXPECT_NE(Hex(text("Videra.dat"))
                  .find("04000000120000000000000000000000"
                        "02000000CAC700000000"),
              std::string::npos);
}

TEST_F(ProtectionFileTest, DeletingTheLastRuleLeavesAnEmptyStream) {
    ProtectionRuleList list;
    const NodeId only = list.addRule(Rule("*.log", kLocalDisks));
    ASSERT_TRUE(list.SaveProtectionRules(platform()));
    // deleteRule writes the file at once; with no rule left, the whole file is exactly the bytes
    // below, and they still load as an empty list.
    ASSERT_TRUE(list.deleteRule(platform(), only));
    EXPECT_EQ(Hex(text("Videra.dat")),
              "452056005400020020004620"
              "00000000");
    ProtectionRuleList loaded;
    ASSERT_TRUE(loaded.load(platform()));
    EXPECT_TRUE(loaded.rules().empty());
}

TEST_F(ProtectionFileTest, MissingFileIsAnEmptyListAndTheFirstSaveCreatesIt) {
    ProtectionRuleList list;
    // A missing file loads successfully as an empty list rather than as an error.
    ASSERT_TRUE(list.load(platform()));
    EXPECT_TRUE(list.rules().empty());
    list.newRule();
    ASSERT_TRUE(list.SaveProtectionRules(platform()));
    EXPECT_TRUE(has("Videra.dat"));
}

TEST_F(ProtectionFileTest, FileIsFoundWhateverItsCaseAndKeepsItsName) {
    ProtectionRuleList list;
    list.addRule(Rule("a.txt", kLocalDisks));
    ASSERT_TRUE(list.SaveProtectionRules(platform()));
    ASSERT_TRUE(
        platform().renameFile(inProgramFolder("Videra.dat"), inProgramFolder("VIDERA.DAT")));

    // load finds the file under its upper-case name; the save afterwards writes back to that name,
    // so no "Videra.dat" appears beside it.
    ASSERT_TRUE(list.load(platform()));
    ASSERT_EQ(list.rules().size(), 1u);
    list.newRule();
    ASSERT_TRUE(list.SaveProtectionRules(platform()));
    EXPECT_FALSE(has("Videra.dat"));
    ProtectionRuleList again;
    ASSERT_TRUE(again.load(platform()));
    EXPECT_EQ(again.rules().size(), 2u);
}

TEST_F(ProtectionFileTest, DamagedFileIsNeverSavedOver) {
    put("Videra.dat", "not a tree stream");
    ProtectionRuleList list;
    // After the failed load the list refuses to save with HalfLoaded, so the damaged bytes stay as
    // they were.
    EXPECT_EQ(list.load(platform()).code(), TreeStreamCode::StructureFormat);
    list.newRule();
    EXPECT_EQ(list.SaveProtectionRules(platform()).code(), TreeStreamCode::HalfLoaded);
    EXPECT_EQ(text("Videra.dat"), "not a tree stream");
}

TEST_F(ProtectionFileTest, UnwritableFileReportsThePath) {
    FailingPlatform failing(platform());
    failing.writesFail = true;
    ProtectionRuleList list;
    list.newRule();
    // FailingPlatform wraps the fixture's platform and fails every write; the error message must
    // name the file's Windows path in the program folder.
    const TreeStreamStatus saved = list.SaveProtectionRules(failing);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error->message.find("C:\\Tidora\\Videra.dat"), std::string::npos);
}

}  // namespace
}  // namespace tidora
