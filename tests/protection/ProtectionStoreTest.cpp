#include <gtest/gtest.h>

#include "ProtectionTestRules.h"
#include "protection/ProtectionRuleList.h"
#include "protection/ProtectionStore.h"
#include "support/ProgramFolderFixture.h"

namespace tidora {
namespace {

using namespace testing;
using V = ProtectionVerdict;

struct MatchCase {
    tWhatFind rule;
    std::string path;
    ProtectionVerdict verdict;
};

TEST(TestProtectionTest, EachFolderKindMatchesItsOwnWay) {
    const std::string unknownMode = "\xC6\xE4\xCB\xFB";  // 其他
    // clang-format off
    const MatchCase cases[] = {
        // Any local hard disk: the name pattern alone; "*.*" takes every path, even a folder.
        {Rule("*.log", kLocalDisks),                 "C:\\x\\a.LOG",          V::Block},
        {Rule("*.log", kLocalDisks),                 "C:\\x\\a.log.bak",      V::None},
        {Rule("*.log", kLocalDisks),                 "C:\\x.log\\",           V::None},
        {Rule("*.*", kLocalDisks),                   "C:\\x\\README",         V::Block},
        {Rule("*.*", kLocalDisks),                   "C:\\x\\",               V::Block},
        {Rule("a.txt", kLocalDisks, false),          "D:\\deep\\er\\A.TXT",   V::Block},
        // A folder text: any path containing it, ASCII letters in any case.
        {Rule("C:\\A", kFolder),                     "C:\\AB\\y.log",         V::Block},
        {Rule("C:\\A\\", kFolder),                   "C:\\AB\\y.log",         V::None},
        {Rule("C:\\A\\", kFolder),                   "c:\\a\\sub\\y.log",     V::Block},
        {Rule("", kFolder),                          "C:\\A\\y.log",          V::None},
        // A folder with its subfolders.
        {Rule("*.tmp", "C:\\Temp\\"),                "C:\\temp\\sub\\x.TMP",  V::Block},
        {Rule("*.tmp", "C:\\Temp\\"),                "C:\\Temp\\x.txt",       V::None},
        {Rule("*.tmp", "C:\\Temp\\"),                "C:\\Tempo\\x.tmp",      V::None},
        {Rule("*.*", "C:\\Temp\\"),                  "C:\\Temp\\",            V::Block},
        {Rule("*.*", "C:\\Temp\\"),                  "C:\\Temp\\sub\\README", V::Block},
        {Rule("", "C:\\Temp\\"),                     "C:\\Temp\\x.tmp",       V::None},
        // A folder alone: only paths whose own folder is exactly as long as it.
        {Rule("*.tmp", "C:\\Temp\\", false),         "C:\\TEMP\\x.tmp",       V::Block},
        {Rule("*.tmp", "C:\\Temp\\", false),         "C:\\Temp\\sub\\x.tmp",  V::None},
        {Rule("*", "C:\\Temp\\", false),             "C:\\Temp\\",            V::Block},
        {Rule("*", "C:\\Temp\\", false),             "C:\\Temp\\sub\\",       V::None},
        {Rule("x", "", false),                       "x",                     V::None},
        // "未定义" is just a folder text that hardly any path contains.
        {Rule("*.*", kUndefined),                    "C:\\x.log",             V::None},
        {Rule("*.*", kUndefined),                    "C:\\" + kUndefined + "\\x.log", V::Block},
        // Any mode other than the blocking one flags.
        {Rule("*.log", kLocalDisks, true, kHint),    "C:\\a.log",             V::Hint},
        {Rule("*.log", kLocalDisks, true, unknownMode), "C:\\a.log",          V::Hint},
        {Rule("*.log", kLocalDisks, true, ""),       "C:\\a.log",             V::Hint},
    };
    // clang-format on
    for (const MatchCase& c : cases) {
        ProtectionStore store;
        store.setRules({c.rule});
        EXPECT_EQ(store.TestProtection(c.path), c.verdict)
            << c.rule.pattern << " | " << c.rule.location << " | " << c.path;
    }
}

TEST(TestProtectionTest, BlockingWinsWhateverTheOrder) {
    const tWhatFind hint = Rule("*.log", kLocalDisks, true, kHint);
    const tWhatFind block = Rule("C:\\A\\", kFolder);
    const tWhatFind other = Rule("*.txt", kLocalDisks);
    // clang-format off
    const std::pair<std::vector<tWhatFind>, ProtectionVerdict> cases[] = {
        {{hint, block},         V::Block},
        {{block, hint},         V::Block},
        {{hint, other},         V::Hint},
        {{other, other},        V::None},
        {{},                    V::None},
    };
    // clang-format on
    for (const auto& [rules, verdict] : cases) {
        ProtectionStore store;
        store.setRules(rules);
        EXPECT_EQ(store.TestProtection("C:\\A\\x.log"), verdict) << rules.size();
    }
}

class LoadProtectionRulesTest : public ProgramFolderFixture {
protected:
    void writeRules(const std::vector<tWhatFind>& rules) {
        ProtectionRuleList list;
        for (const tWhatFind& rule : rules) {
            list.addRule(rule);
        }
        ASSERT_TRUE(list.SaveProtectionRules(platform()));
    }

    SettingsList settings;
    ProtectionStore store;
};

TEST_F(LoadProtectionRulesTest, RulesAreLoadedOnlyWhileProtectionIsActive) {
    writeRules({Rule("*.log", kLocalDisks)});
    // clang-format off
    const std::pair<std::string, std::size_t> cases[] = {
        {kActiveLine,                                   1},
        {"",                                            0},
        {"\xBC\xA4\xBB\xEE\xCE\xF3\xC9\xBE\xBB\xFA\xD6\xC6 = False", 0},
        {"\xBC\xA4\xBB\xEE\xCE\xF3\xC9\xBE\xBB\xFA\xD6\xC6 = true",  0},
        {kActiveLine + " ",                             0},
    };
    // clang-format on
    for (const auto& [line0, count] : cases) {
        settings.setLine(0, line0);
        ASSERT_TRUE(store.LoadProtectionRules(platform(), settings));
        EXPECT_EQ(store.rules().size(), count) << line0;
        EXPECT_EQ(store.TestProtection("C:\\a.log"), count ? V::Block : V::None) << line0;
    }
}

TEST_F(LoadProtectionRulesTest, MissingFileGivesNoRules) {
    settings.setLine(0, kActiveLine);
    store.setRules({Rule("*.*", kLocalDisks)});
    ASSERT_TRUE(store.LoadProtectionRules(platform(), settings));
    EXPECT_TRUE(store.rules().empty());
}

TEST_F(LoadProtectionRulesTest, DamagedFileKeepsTheRulesBeforeTheDamage) {
    writeRules({Rule("a", kLocalDisks), Rule("b", kLocalDisks)});
    const std::size_t twoRules = text("Videra.dat").size();
    writeRules({Rule("a", kLocalDisks), Rule("b", kLocalDisks), Rule("c", kLocalDisks)});
    put("Videra.dat", text("Videra.dat").substr(0, twoRules + 20));  // inside the third node

    settings.setLine(0, kActiveLine);
    EXPECT_FALSE(store.LoadProtectionRules(platform(), settings));
    ASSERT_EQ(store.rules().size(), 2u);
    EXPECT_EQ(store.rules()[1].pattern, "b");
}

TEST_F(LoadProtectionRulesTest, AddedRuleIsStoredEvenWhileInactive) {
    writeRules({Rule("a.txt", kLocalDisks)});
    ASSERT_TRUE(store.AddProtectionRule(platform(), settings, Rule("*.log", kLocalDisks)));
    EXPECT_TRUE(store.rules().empty());
    EXPECT_EQ(store.TestProtection("C:\\x.log"), V::None);

    settings.setLine(0, kActiveLine);
    ASSERT_TRUE(store.AddProtectionRule(platform(), settings, Rule("C:\\A", kFolder)));
    ASSERT_EQ(store.rules().size(), 3u);
    EXPECT_EQ(store.rules()[0].pattern, "a.txt");
    EXPECT_EQ(store.rules()[2].pattern, "C:\\A");
    EXPECT_EQ(store.TestProtection("C:\\AB\\y.txt"), V::Block);
}

TEST_F(LoadProtectionRulesTest, AddingToADamagedFileLeavesItAlone) {
    put("Videra.dat", "damaged");
    settings.setLine(0, kActiveLine);
    EXPECT_FALSE(store.AddProtectionRule(platform(), settings, Rule("*.log", kLocalDisks)));
    EXPECT_EQ(text("Videra.dat"), "damaged");
}

}  // namespace
}  // namespace tidora
