#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ProtectionTestRules.h"
#include "protection/ProtectionRuleList.h"
#include "protection/ProtectionStore.h"
#include "support/Privileges.h"
#include "support/ProgramFolderFixture.h"

namespace tidora {
namespace {

using namespace testing;
using V = ProtectionVerdict;

// One rule, the path tested against it, and the verdict expected.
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
        // A fresh store per case lets only c.rule decide; setRules installs rules directly,
        // without the file or the settings.
        ProtectionStore store;
        store.setRules({c.rule});
        EXPECT_EQ(store.TestProtection(c.path), c.verdict)
            << c.rule.pattern << " | " << c.rule.location << " | " << c.path;
    }
}

// C:\A\x.log matches both hint and block but not other (*.txt), so the cases check that Block wins
// in either order and that an empty list gives None.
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

// settings and store persist through the loop of a test, so each LoadProtectionRules call must
// replace the store's rules rather than add to them.
class LoadProtectionRulesTest : public ProgramFolderFixture {
protected:
    // Saves rules to Videra.dat through a ProtectionRuleList, replacing any earlier file.
    void writeRules(const std::vector<tWhatFind>& rules) {
        ProtectionRuleList list;
        for (const tWhatFind& rule : rules) {
            list.addRule(rule);
        }
        // An ASSERT in a void helper only returns from the helper; the calling test carries on.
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
        // Only the exact active line turns loading on. The same key set to False or to lower-case
        // true, a trailing space, or an empty line all succeed with zero rules, and the rules of
        // the previous iteration are dropped.
        settings.setLine(0, line0);
        ASSERT_TRUE(store.LoadProtectionRules(platform(), settings));
        EXPECT_EQ(store.rules().size(), count) << line0;
        EXPECT_EQ(store.TestProtection("C:\\a.log"), count ? V::Block : V::None) << line0;
    }
}

TEST_F(LoadProtectionRulesTest, MissingFileGivesNoRules) {
    settings.setLine(0, kActiveLine);
    // The rule set beforehand is cleared, because a missing file counts as an empty list and not
    // as an error.
    store.setRules({Rule("*.*", kLocalDisks)});
    ASSERT_TRUE(store.LoadProtectionRules(platform(), settings));
    EXPECT_TRUE(store.rules().empty());
}

TEST_F(LoadProtectionRulesTest, AProgramFolderThatIsGoneHoldsNoRules) {
    settings.setLine(0, kActiveLine);
    ASSERT_EQ(platform().programFolder(), "C:\\Tidora\\");
    // A program folder that is gone is treated like a missing file, so the load succeeds with no
    // rules.
    std::filesystem::remove_all(hostPath("C:\\Tidora"));
    ASSERT_TRUE(store.LoadProtectionRules(platform(), settings));
    EXPECT_TRUE(store.rules().empty());
}

TEST_F(LoadProtectionRulesTest, DamagedFileKeepsTheRulesBeforeTheDamage) {
    writeRules({Rule("a", kLocalDisks), Rule("b", kLocalDisks)});
    // The size of a two-rule file is used as an offset into the three-rule file written next.
    const std::size_t twoRules = text("Videra.dat").size();
    writeRules({Rule("a", kLocalDisks), Rule("b", kLocalDisks), Rule("c", kLocalDisks)});
    put("Videra.dat", text("Videra.dat").substr(0, twoRules + 20));  // inside the third node

    settings.setLine(0, kActiveLine);
    // The load reports failure, yet the store keeps the two rules read before the damage, in file
    // order.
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
    // Adding reads the file first, so the failed read makes the add fail and the damaged bytes
    // stay.
    EXPECT_FALSE(store.AddProtectionRule(platform(), settings, Rule("*.log", kLocalDisks)));
    EXPECT_EQ(text("Videra.dat"), "damaged");
}

// Protection that fails to load must never look like "no rules": the search and cleanup then
// stop, and no save may replace the file with what little was read.
struct UnreadableCase {
    // Label shown in the trace for the case.
    const char* what;
    // Replaces the saved Videra.dat with something that is not a regular file.
    std::function<void(ProgramFolderFixture&)> prepare;
};

TEST_F(LoadProtectionRulesTest, AFileThatCannotBeReadIsAnErrorAndIsNeverReplaced) {
    const std::vector<UnreadableCase> cases = {
        {"a folder named Videra.dat",
         [](ProgramFolderFixture& box) {
             std::filesystem::remove(box.hostPath("C:\\Tidora\\Videra.dat"));
             box.folder("C:\\Tidora\\Videra.dat");
         }},
        {"a FIFO",
         [](ProgramFolderFixture& box) {
             std::filesystem::remove(box.hostPath("C:\\Tidora\\Videra.dat"));
             // No process writes to this FIFO, so reading it as an ordinary file would block; the
             // test expects an error instead.
             ASSERT_EQ(::mkfifo(box.hostPath("C:\\Tidora\\Videra.dat").c_str(), 0600), 0);
         }},
        {"a link to an endless device",
         [](ProgramFolderFixture& box) {
             std::filesystem::remove(box.hostPath("C:\\Tidora\\Videra.dat"));
             // /dev/zero never reaches end of file, so the load must not read it to the end.
             box.symlink("C:\\Tidora\\Videra.dat", "/dev/zero");
         }},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh program folder holding a valid three-rule file, which
        // prepare then replaces.
        std::filesystem::remove_all(hostPath("C:\\Tidora"));
        folder("C:\\Tidora");
        writeRules({Rule("a", kLocalDisks), Rule("b", kLocalDisks), Rule("c", kLocalDisks)});
        c.prepare(*this);
        settings.setLine(0, kActiveLine);

        // All four paths must fail: the store's load and add, the list's load, and the list's save
        // after that failed load.
        EXPECT_FALSE(store.LoadProtectionRules(platform(), settings));
        EXPECT_FALSE(store.AddProtectionRule(platform(), settings, Rule("d", kLocalDisks)));
        ProtectionRuleList list;
        EXPECT_FALSE(list.load(platform()));
        list.addRule(Rule("d", kLocalDisks));
        EXPECT_FALSE(list.SaveProtectionRules(platform()));
        std::filesystem::path file = hostPath("C:\\Tidora\\Videra.dat");
        // symlink_status does not follow the link, so a FIFO, directory or link still in place
        // counts as not regular; no save has replaced it with a file.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    }
}

// The exact name is opened without listing the folder, so a folder that can be entered but not
// read (mode 300) still yields every rule, and a rule added keeps the others.
TEST_F(LoadProtectionRulesTest, TheExactNameIsReadWithoutListingTheFolder) {
    writeRules({Rule("a", kLocalDisks), Rule("b", kLocalDisks), Rule("c", kLocalDisks)});
    // listingsFail makes folder listings fail while direct opens still work, so both the load and
    // the add succeed only if the exact name is opened directly.
    FailingPlatform failing(platform());
    failing.listingsFail = true;
    settings.setLine(0, kActiveLine);
    ASSERT_TRUE(store.LoadProtectionRules(failing, settings));
    EXPECT_EQ(store.rules().size(), 3u);
    ASSERT_TRUE(store.AddProtectionRule(failing, settings, Rule("d", kLocalDisks)));
    EXPECT_EQ(store.rules().size(), 4u);
}

TEST_F(LoadProtectionRulesTest, MissingRightsOnTheFolderOrTheFileAreErrors) {
    // Root ignores permission bits, so the denials below would not take effect.
    SKIP_AS_ROOT("read permission on every file and folder");
    writeRules({Rule("a", kLocalDisks), Rule("b", kLocalDisks), Rule("c", kLocalDisks)});
    const std::string folder = hostPath("C:\\Tidora");
    const std::string file = folder + "/Videra.dat";
    settings.setLine(0, kActiveLine);

    ::chmod(folder.c_str(), 0300);  // enter, not read: the exact name still opens
    EXPECT_TRUE(store.LoadProtectionRules(platform(), settings));
    EXPECT_EQ(store.rules().size(), 3u);
    // With listing denied, the upper-case name cannot be found by searching the folder, so the
    // load fails instead of reporting no rules.
    std::filesystem::rename(file, folder + "/VIDERA.DAT");
    EXPECT_FALSE(store.LoadProtectionRules(platform(), settings));
    std::filesystem::rename(folder + "/VIDERA.DAT", file);
    ::chmod(folder.c_str(), 0700);

    ::chmod(file.c_str(), 0);
    // Mode 0 denies reading the file, so load and add both fail; after 0600 is restored, all three
    // rules load again.
    EXPECT_FALSE(store.LoadProtectionRules(platform(), settings));
    EXPECT_FALSE(store.AddProtectionRule(platform(), settings, Rule("d", kLocalDisks)));
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(store.LoadProtectionRules(platform(), settings));
    EXPECT_EQ(store.rules().size(), 3u);
}

// The user made the file read-only: like Windows, the program refuses to replace it.
TEST_F(LoadProtectionRulesTest, AReadOnlyFileIsNotReplaced) {
    writeRules({Rule("a", kLocalDisks)});
    const std::string before = text("Videra.dat");
    ::chmod(hostPath("C:\\Tidora\\Videra.dat").c_str(), 0444);
    TreeStreamStatus added = store.AddProtectionRule(platform(), settings, Rule("b", kLocalDisks));
    ASSERT_FALSE(added);
    // The message must say the file is read-only, and the file keeps its old content.
    EXPECT_NE(added.error->message.find("read-only"), std::string::npos) << added.error->message;
    EXPECT_EQ(text("Videra.dat"), before);
}

}  // namespace
}  // namespace tidora
