#include <gtest/gtest.h>

#include "SchemeBuilder.h"
#include "locations/LocationKinds.h"
#include "scheme/EntryNormalization.h"
#include "scheme/RecordEditing.h"
#include "support/SandboxFixture.h"

namespace tidora {
namespace {

using test::AddItem;
using test::RuleOf;

class NormalizeEntryTest : public SandboxFixture {
protected:
    void SetUp() override {
        folder("C:\\Temp");
        folder("C:\\Data");
    }
};

TEST_F(NormalizeEntryTest, TypedTextsBecomePatternLocationAndFlag) {
    const std::string undefined(kUndefinedLocation);
    const std::string disks(kLocalHardDisksLocation);
    const std::string folderMode(kFolderLocation);
    const std::string allDrivesEntry = LocationEditorEntries(platform()).back();
    const std::string bing = Cp936("昞");  // its second byte is 0x5C, the code of "\"

    struct Case {
        std::string pattern, location;
        std::uint8_t subfolders;
        std::string wantPattern, wantLocation;
        std::uint8_t wantSubfolders;
    };
    // clang-format off
    const Case cases[] = {
        // The folder typed in front of the pattern moves into the location.
        {"C:\\Temp\\*.*",       undefined,        0, "*.*",            "C:\\Temp\\",      0},
        {"%TempDir%\\*.tmp",    undefined,        0, "*.tmp",          "%TempDir%\\",     0},
        {"C:*.log",             undefined,        0, "*.log",          "C:\\",            0},
        // An existing folder switches to folder mode, with or without its final "\".
        {"C:\\Temp",            undefined,        0, "C:\\Temp\\",     folderMode,        1},
        {"C:\\Temp\\",          undefined,        0, "C:\\Temp\\",     folderMode,        1},
        // Switches, any letter case, anywhere in the pattern.
        {"*.* /s",              "D:\\Logs",       0, "*.*",            "D:\\Logs\\",      1},
        {"*.* /S",              folderMode,       0, "*.*",            undefined,         1},
        {"*.* /A",              undefined,        0, "*.*",            disks,             1},
        {"/a*.log",             "D:\\",           0, "*.log",          disks,             1},
        {"C:\\Data /f",         undefined,        0, "C:\\Data\\",     folderMode,        1},
        {"D:\\Gone /F",         undefined,        0, "D:\\Gone\\",     folderMode,        1},
        // Folder mode keeps a folder that does not exist (any more).
        {"D:\\Gone",            folderMode,       1, "D:\\Gone\\",     folderMode,        1},
        // The combo's last entry and anything else naming the local disks.
        {"*.tmp",               allDrivesEntry,   0, "*.tmp",          disks,             0},
        {"*.tmp",               "x" + disks,      1, "*.tmp",          disks,             1},
        // Plain patterns; blank locations are undefined.
        {"*.*",                 undefined,        0, "*.*",            undefined,         0},
        {"  *.bak  ",           "   ",            0, "*.bak",          undefined,         0},
        {"*.bak",               "",               0, "*.bak",          undefined,         0},
        {"",                    "C:\\Temp",       0, "",               "C:\\Temp\\",      0},
        // A double-byte character ending in byte 0x5C is no separator.
        {"a" + bing,            "D:\\" + bing,    0, "a" + bing,       "D:\\" + bing + "\\", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        tWhatFind entry{"", c.pattern, c.location, c.subfolders, ""};
        NormalizeEntry(platform(), entry);
        EXPECT_EQ(entry.pattern, c.wantPattern) << c.pattern << " | " << c.location;
        EXPECT_EQ(entry.location, c.wantLocation) << c.pattern << " | " << c.location;
        EXPECT_EQ(entry.subfolders, c.wantSubfolders) << c.pattern << " | " << c.location;
    }
}

TEST_F(NormalizeEntryTest, TreatsOnlyTheNodesOfTheRuleLevel) {
    SchemeTree scheme;
    const NodeId item = AddItem(scheme, "C:\\Temp\\x", {{"C:\\Temp\\*.*", "D:\\a"}});
    NormalizeEntries(platform(), scheme.tree(), kSchemeRuleLevel);

    EXPECT_EQ(scheme.record(item).nodeName, "C:\\Temp\\x");
    EXPECT_EQ(scheme.record(item).location, "");
    EXPECT_EQ(scheme.record(scheme.tree().child(item, 0)).location, kUndefinedLocation);
    EXPECT_EQ(scheme.record(RuleOf(scheme, item, 0)).pattern, "*.*");
    EXPECT_EQ(scheme.record(RuleOf(scheme, item, 0)).location, "C:\\Temp\\");

    // The protection list keeps its rules at the top level.
    NodeTree<tWhatFind> list;
    const NodeId rule = list.addChild(kNoNode);
    list.record(rule) = {"", "*.* /A", "", 0, "m"};
    const NodeId nested = list.addChild(rule);
    list.record(nested) = {"", "*.* /A", "", 0, ""};
    NormalizeEntries(platform(), list, kProtectionRuleLevel);
    EXPECT_EQ(list.record(rule).location, kLocalHardDisksLocation);
    EXPECT_EQ(list.record(rule).mode, "m");
    EXPECT_EQ(list.record(nested).pattern, "*.* /A");
}

}  // namespace
}  // namespace tidora
