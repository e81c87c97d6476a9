/*
 * Tests the text commands that turn a search result into a protection rule. The file-name and
 * extension commands start with "filename", and the folder command starts with "Dirname".
 * ParseProtectionRuleCommand turns the first prefix into a local-disks rule and the second into a
 * folder-kind rule on the rest of the text, and refuses anything else. The last test feeds a
 * parsed folder command to ProtectionStore to show what it blocks.
 */
#include <gtest/gtest.h>

#include "ProtectionTestRules.h"
#include "protection/ProtectionStore.h"
#include "protection/RuleCommands.h"

namespace tidora {
namespace {

using namespace testing;

// A selected path and its kind, with the three commands expected for it.
struct CommandCase {
    std::string path;
    EntryKind kind;
    std::string fileName, extension, folder;
};

TEST(RuleCommandsTest, CommandsNameWhatToProtectOfAResult) {
    // clang-format off
    const CommandCase cases[] = {
        {"C:\\A\\x.log",   EntryKind::File,      "filenamex.log",   "filename*.log", "DirnameC:\\A"},
        {"C:\\A\\README",  EntryKind::File,      "filenameREADME",  "filename*",     "DirnameC:\\A"},
        {"C:\\x.log",      EntryKind::File,      "filenamex.log",   "filename*.log", "DirnameC:\\"},
        {"C:\\A\\",        EntryKind::Directory, "filename",        "filename*",     "DirnameC:\\A\\"},
        {"C:\\gone\\x.log", EntryKind::None,     "filenamex.log",   "filename*.log", "Dirname"},
    };
    // clang-format on
    for (const CommandCase& c : cases) {
        EXPECT_EQ(FileNameRuleCommand(c.path), c.fileName) << c.path;
        // The extension command keeps "*" plus the text from the last dot, so a name with no dot
        // becomes just "*", and a directory row gets "*".
        EXPECT_EQ(ExtensionRuleCommand(c.path), c.extension) << c.path;
        // A file gives its parent folder without a final backslash, except on a drive root; a
        // directory gives its own path; an entry of kind None gives an empty folder.
        EXPECT_EQ(FolderRuleCommand(c.path, c.kind), c.folder) << c.path;
    }
}

TEST(RuleCommandsTest, ParsesEachCommandByOnePrefix) {
    // clang-format off
    const std::pair<std::string, std::optional<tWhatFind>> cases[] = {
        {"filenamex.log",     Rule("x.log", kLocalDisks)},
        {"filename*.log",     Rule("*.log", kLocalDisks)},
        {"filename*",         Rule("*", kLocalDisks)},
        {"filenameDirnamex",  Rule("Dirnamex", kLocalDisks)},
        {"DirnameC:\\A",      Rule("C:\\A", kFolder)},
        {"DirnameC:\\A\\",    Rule("C:\\A\\", kFolder)},
        {"Dirnamefilename",   Rule("filename", kFolder)},
        {"Dirname",           Rule("", kFolder)},
        {"FileNamex.log",     std::nullopt},
        {"dirnameC:\\A",      std::nullopt},
        {"file",              std::nullopt},
    };
    // clang-format on
    for (const auto& [command, expected] : cases) {
        // Prefixes are matched case-sensitively and only at the start, so "filenameDirnamex" is a
        // file rule whose pattern begins with "Dirname".
        const std::optional<tWhatFind> rule = ParseProtectionRuleCommand(command);
        ASSERT_EQ(rule.has_value(), expected.has_value()) << command;
        if (rule) {
            EXPECT_TRUE(SameRule(*rule, *expected)) << command;
        }
    }
}

TEST(RuleCommandsTest, FolderOfAFileAlsoProtectsSiblingsButAFolderRowDoesNot) {
    const std::pair<std::string, EntryKind> selections[] = {
        {"C:\\A\\x.log", EntryKind::File},
        {"C:\\A\\", EntryKind::Directory},
    };
    const ProtectionVerdict expected[] = {ProtectionVerdict::Block, ProtectionVerdict::None};
    for (int i = 0; i < 2; ++i) {
        ProtectionStore store;
        // A file's folder command is "C:\A" with no final backslash, which as a substring also
        // matches C:\AB\; a directory's "C:\A\" does not.
        store.setRules({*ParseProtectionRuleCommand(
            FolderRuleCommand(selections[i].first, selections[i].second))});
        EXPECT_EQ(store.TestProtection("C:\\AB\\y.log"), expected[i]) << selections[i].first;
        // Both commands still block a sibling inside C:\A itself.
        EXPECT_EQ(store.TestProtection("C:\\A\\y.log"), ProtectionVerdict::Block);
    }
}

}  // namespace
}  // namespace tidora
