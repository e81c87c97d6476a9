// A new Program folder gets its starter schemes once; a folder the user already has is left alone.

#include <gtest/gtest.h>

#include "locations/LocationKinds.h"
#include "scheme/StarterSchemes.h"
#include "support/Sandbox.h"

namespace tidora {
namespace {

// Lists the entry names in the program folder, sorted so that front() picks the same file on every
// run.
std::vector<std::string> SchemeFiles(Platform& platform) {
    std::vector<std::string> names;
    platform.listDirectory(platform.programFolder(),
                           [&](const DirectoryEntry& entry) { names.emplace_back(entry.name()); });
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StarterSchemesTest, ANewProgramFolderGetsSchemesThatReadBackAsBuilt) {
    Sandbox sandbox;
    // The program folder is set but not created, so this counts as a new folder that should be
    // seeded.
    sandbox.programFolder("C:\\Tidora\\");
    sandbox.homeFolder("C:\\Users\\me\\");
    Platform& platform = sandbox.platform();
    ASSERT_TRUE(SeedStarterSchemes(platform).ok());

    // The expected content is built over the same platform, so locations that depend on the home
    // folder match what was written.
    const auto expected = StarterSchemes(platform);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(SchemeFiles(platform).size(), 3u);
    for (const StarterScheme& scheme : expected) {
        SchemeTree tree;
        SchemeOpenOutcome opened =
            tree.OpenScheme(platform, SchemeFilePath(platform.programFolder(), scheme.name));
        ASSERT_TRUE(opened.opened && opened.status.ok()) << scheme.name;
        ASSERT_EQ(tree.tree().childCount(kNoNode), scheme.items.size());
        for (std::size_t i = 0; i < scheme.items.size(); ++i) {
            const NodeId item = tree.tree().child(kNoNode, i);
            EXPECT_EQ(tree.record(item).nodeName, scheme.items[i].name);
            // Each item holds its rules plus one caption row at child 0.
            ASSERT_EQ(tree.tree().childCount(item), scheme.items[i].rules.size() + 1);
            EXPECT_TRUE(tree.isCaptionRow(tree.tree().child(item, 0)));
            for (std::size_t r = 0; r < scheme.items[i].rules.size(); ++r) {
                const NodeId rule = tree.tree().child(item, r + 1);
                EXPECT_EQ(tree.record(rule).pattern, scheme.items[i].rules[r].pattern);
                EXPECT_EQ(tree.record(rule).location, scheme.items[i].rules[r].location);
                EXPECT_EQ(tree.record(rule).subfolders, 1);
                // Nothing is searched until the user checks it.
                EXPECT_EQ(tree.tree().attributes(rule).checkState, csUncheckedNormal);
            }
        }
    }
}

TEST(StarterSchemesTest, NoStarterRuleLooksUnderASystemFolder) {
    Sandbox sandbox;
    sandbox.homeFolder("C:\\Users\\me\\");
    for (const StarterScheme& scheme : StarterSchemes(sandbox.platform())) {
        for (const StarterItem& item : scheme.items) {
            for (const StarterRule& rule : item.rules) {
                // Every starter location ends in a backslash and is never the all-disks word. It
                // must also start with the temp or internet cache variable, or be exactly the home
                // folder.
                EXPECT_NE(rule.location, kLocalHardDisksLocation) << rule.pattern;
                EXPECT_EQ(rule.location.back(), '\\') << rule.location;
                const bool underKnownPlace = rule.location.starts_with(kTempDirVariable) ||
                                             rule.location.starts_with(kInternetCacheDirVariable) ||
                                             rule.location == "C:\\Users\\me\\";
                EXPECT_TRUE(underKnownPlace) << rule.location;
            }
        }
    }
}

TEST(StarterSchemesTest, AFolderThatAlreadyExistedIsNeverSeeded) {
    Sandbox sandbox;
    sandbox.programFolder("C:\\Tidora\\");
    // The folder already exists before seeding, so seeding succeeds but writes no scheme file.
    sandbox.folder("C:\\Tidora");
    ASSERT_TRUE(SeedStarterSchemes(sandbox.platform()).ok());
    EXPECT_TRUE(SchemeFiles(sandbox.platform()).empty());
}

TEST(StarterSchemesTest, SeedingHappensOnceAndWithoutAHomeFolderLeavesOutTheBackups) {
    Sandbox sandbox;
    sandbox.programFolder("C:\\Tidora\\");
    // Each makePlatform gives a new platform over the same sandbox, like a new program start. No
    // home folder is set, so only two scheme files are written instead of three.
    ASSERT_TRUE(SeedStarterSchemes(*sandbox.makePlatform()).ok());
    auto later = sandbox.makePlatform();
    auto seeded = SchemeFiles(*later);
    EXPECT_EQ(seeded.size(), 2u);

    // The user deletes a starter scheme; the next start does not bring it back.
    ASSERT_TRUE(later->deleteFile(later->programFolder() + seeded.front()).ok);
    ASSERT_TRUE(SeedStarterSchemes(*sandbox.makePlatform()).ok());
    EXPECT_EQ(SchemeFiles(*later).size(), 1u);
}

}  // namespace
}  // namespace tidora
