/*
 * Checks the result store on its own, with no search. It covers how sizes become KB, MB or GB text
 * and how results are filed into the blocked group and item groups. It also covers how rows are
 * walked, checked and shown in three columns, and how clearing and large inputs leave the
 * structure intact. Group 0 is the blocked group, and item groups follow in order of their first
 * result, matched by exact name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "search/SearchResults.h"
#include "search/SearchTexts.h"

namespace tidora {
namespace {

// The status text a blocked row carries, held as raw bytes so the comparison is byte for byte.
const std::string kBlockStatus = "\xD7\xE8\xD6\xB9\xC9\xBE\xB3\xFD";  // 阻止删除

// Each unit is the whole quotient, truncated: 1048575 gives 1023 KB and 1572864 gives 1 MB. A
// nonzero size whose KB quotient is zero shows 1 KB, even a negative one like -1023, while -2047
// truncates to -1 KB. Zero alone shows 0 KB, and from 2^40 on the text is empty.
TEST(SizeTextTest, FollowsTheTable) {
    struct Case {
        std::int64_t size;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {0,                       "0 KB"},
        {1,                       "1 KB"},
        {500,                     "1 KB"},
        {1023,                    "1 KB"},
        {1024,                    "1 KB"},
        {1048575,                 "1023 KB"},
        {1048576,                 "1 MB"},
        {1572864,                 "1 MB"},
        {1073741823,              "1023 MB"},
        {1073741824,              "1 GB"},
        {(std::int64_t{1} << 40) - 1, "1023 GB"},
        {std::int64_t{1} << 40,   ""},
        {-1,                      "1 KB"},
        {-1023,                   "1 KB"},
        {-2047,                   "-1 KB"},
        {-2147483648LL,           "-2097152 KB"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(SizeText(c.size), c.text) << c.size;
    }
}

// A fresh store already holds group 0, the blocked group, with no rows, and walking from it ends
// at once.
TEST(SearchResultsTest, StartsWithTheEmptyBlockedGroupOnly) {
    SearchResults results;
    EXPECT_EQ(results.groupCount(), 1u);
    EXPECT_FALSE(results.hasItemGroups());
    EXPECT_EQ(results.kind(results.first()), ResultRowKind::BlockedGroup);
    EXPECT_FALSE(results.next(results.first()).has_value());
}

// Names match exactly, so Temp and temp make two groups. A group's size is the sum of its results
// (10 + 30 = 40), its rows keep the order they were added in, and childRowCount counts result rows
// across all groups.
TEST(SearchResultsTest, GroupsByExactNameInOrderOfFirstResult) {
    SearchResults results;
    results.addResult("Temp", "C:\\a.tmp", false, 10, false);
    results.addResult("Logs", "C:\\b.log", false, 20, false);
    results.addResult("Temp", "C:\\c.tmp", false, 30, false);
    results.addResult("temp", "C:\\d.tmp", false, 40, false);

    ASSERT_EQ(results.groupCount(), 4u);
    EXPECT_EQ(results.record({1}).pathOrName, "Temp");
    EXPECT_EQ(results.record({1}).size, 40);
    EXPECT_EQ(results.childCount(1), 2u);
    EXPECT_EQ(results.record({1, 1}).pathOrName, "C:\\c.tmp");
    EXPECT_EQ(results.record({2}).pathOrName, "Logs");
    EXPECT_EQ(results.record({3}).pathOrName, "temp");
    EXPECT_EQ(results.childRowCount(), 4u);
}

// The blocked group has no name either; an item without a name still gets a group of its own,
// told apart by its place, never the blocked group.
TEST(SearchResultsTest, NamelessItemIsNotFiledUnderTheBlockedGroup) {
    SearchResults results;
    results.addBlocked("C:\\keep.log", false, 5);
    results.addResult("", "C:\\a.tmp", false, 7, false);
    results.addResult("", "C:\\b.tmp", false, 8, false);

    ASSERT_EQ(results.groupCount(), 2u);
    EXPECT_EQ(results.blockedCount(), 1u);
    EXPECT_EQ(results.kind({1}), ResultRowKind::ItemGroup);
    EXPECT_EQ(results.kind({1, 0}), ResultRowKind::Result);
    EXPECT_EQ(results.childCount(1), 2u);
    EXPECT_EQ(results.record({0}).size, 5);
    // The item group's size is 7 + 8 = 15, and the blocked group keeps its own 5.
    EXPECT_EQ(results.record({1}).size, 15);
    EXPECT_TRUE(results.hasCheckBox({1}));
    // Column 1 of an item group gives its row count followed by a fixed text.
    EXPECT_EQ(results.FindTreeGetText({1}, 1), "2" + std::string(SearchText::CleanableCountAfter));
}

// Blocked rows carry the status text and no hint flag. Result rows have an empty status and keep
// the hint and size given. The blocked group row has neither name nor status.
TEST(SearchResultsTest, RecordsOfEachRowKind) {
    SearchResults results;
    results.addBlocked("C:\\Keep\\", true, 0);
    results.addResult("Item", "C:\\x.log", true, 12, false);

    const tfinded blocked = results.record({0, 0});
    EXPECT_EQ(blocked.status, kBlockStatus);
    EXPECT_TRUE(blocked.isFolder);
    EXPECT_EQ(blocked.pathOrName, "C:\\Keep\\");
    EXPECT_FALSE(blocked.hint);

    const tfinded result = results.record({1, 0});
    EXPECT_EQ(result.status, "");
    EXPECT_FALSE(result.isFolder);
    EXPECT_TRUE(result.hint);
    EXPECT_EQ(result.size, 12);

    EXPECT_EQ(results.record({0}).pathOrName, "");
    EXPECT_EQ(results.record({0}).status, "");
}

// The walk visits each group row and then its children, blocked group first, whatever order the
// results were added in. C:\4 follows C:\1 in group A although B was created between them.
TEST(SearchResultsTest, VisitsRowsInTreeOrderBlockedGroupFirst) {
    SearchResults results;
    results.addResult("A", "C:\\1", false, 0, false);
    results.addBlocked("C:\\2", false, 0);
    results.addResult("B", "C:\\3", false, 0, false);
    results.addResult("A", "C:\\4", false, 0, false);

    std::vector<std::string> seen;
    for (std::optional<ResultRef> row = results.first(); row; row = results.next(*row)) {
        seen.emplace_back(results.record(*row).pathOrName);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "C:\\2", "A", "C:\\1", "C:\\4", "B", "C:\\3"}));
}

// A hinted result starts unchecked, so a group holding both kinds is mixed. Checking or unchecking
// a group sets all of its results.
TEST(SearchResultsTest, CheckStatesAndTriStateGroups) {
    SearchResults results;
    results.addBlocked("C:\\keep.log", false, 0);
    const ResultRef plain = results.addResult("A", "C:\\a.log", false, 0, false);
    const ResultRef hinted = results.addResult("A", "C:\\b.log", true, 0, false);
    const ResultRef group{plain.group};

    EXPECT_EQ(results.checkState(plain), csCheckedNormal);
    EXPECT_EQ(results.checkState(hinted), csUncheckedNormal);
    EXPECT_EQ(results.checkState(group), csMixedNormal);

    results.setChecked(hinted, true);
    EXPECT_EQ(results.checkState(group), csCheckedNormal);

    results.setChecked(group, false);
    EXPECT_EQ(results.checkState(plain), csUncheckedNormal);
    EXPECT_EQ(results.checkState(hinted), csUncheckedNormal);
    EXPECT_EQ(results.checkState(group), csUncheckedNormal);

    results.setChecked(group, true);
    EXPECT_EQ(results.checkState(plain), csCheckedNormal);
    EXPECT_EQ(results.checkState(hinted), csCheckedNormal);

    // The blocked rows have no check box, and checking them changes nothing.
    EXPECT_FALSE(results.hasCheckBox(results.first()));
    EXPECT_FALSE(results.hasCheckBox({0, 0}));
    results.setChecked({0, 0}, true);
    results.setChecked(results.first(), true);
    EXPECT_EQ(results.checkState({0, 0}), csUncheckedNormal);
}

// Column 0 is the last part of the path, a folder's without its trailing backslash, and column 1
// is its parent folder. Column 2 is the size text, or - for a folder. Item groups show the last
// part of their name. The blocked group shows a caption, its count and its total, with 3000 bytes
// truncated to 2 KB.
TEST(SearchResultsTest, CellTexts) {
    SearchResults results;
    results.addBlocked("C:\\keep.log", false, 3000);
    results.addResult("a\\b", "C:\\A\\B\\", false, 0, true);
    results.addResult("a\\b", "C:\\A\\x.log", false, 500, false);
    results.addResult("x", "C:\\Sub\\", false, 0, true);
    const std::string blockedCount = std::string(SearchText::BlockedCountBefore) + "1" +
                                     std::string(SearchText::BlockedCountAfter);
    const std::string twoCleanable = "2" + std::string(SearchText::CleanableCountAfter);

    struct Case {
        ResultRef row;
        std::string columns[3];
    };
    // clang-format off
    const Case cases[] = {
        {{0},    {std::string(SearchText::BlockedGroupCaption), blockedCount, "2 KB"}},
        {{0, 0}, {"keep.log", "C:\\", "2 KB"}},
        {{1},    {"b",        twoCleanable, "1 KB"}},
        {{1, 0}, {"B",        "C:\\A\\", "-"}},
        {{1, 1}, {"x.log",    "C:\\A\\", "1 KB"}},
        {{2, 0}, {"Sub",      "C:\\", "-"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(results.FindTreeGetText(c.row, column), c.columns[column])
                << c.row.group << "/" << c.row.child << " column " << column;
        }
    }
}

// Clearing leaves only a new, empty blocked group with size 0.
TEST(SearchResultsTest, ClearDropsEverythingButANewBlockedGroup) {
    SearchResults results;
    results.addBlocked("C:\\keep.log", false, 1);
    results.addResult("A", "C:\\a.log", false, 1, false);
    results.clear();
    EXPECT_EQ(results.groupCount(), 1u);
    EXPECT_EQ(results.blockedCount(), 0u);
    EXPECT_EQ(results.childRowCount(), 0u);
    EXPECT_EQ(results.record({0}).size, 0);
}

// A 300 KB path and 20,000 short paths read back unchanged after shrinkToFit. Group B is created
// midway, and A's rows on either side of it must keep their order.
TEST(SearchResultsTest, KeepsLongAndManyPathsIntact) {
    SearchResults results;
    const std::string longPath = "C:\\" + std::string(300 * 1024, 'x');
    std::vector<std::string> paths;
    for (int i = 0; i < 20000; ++i) {
        paths.push_back("C:\\folder " + std::to_string(i) + "\\file.tmp");
        results.addResult("A", paths.back(), false, i, false);
        if (i == 10000) {
            results.addResult("B", longPath, false, 0, false);
        }
    }
    results.shrinkToFit();
    for (std::uint32_t i = 0; i < paths.size(); ++i) {
        ASSERT_EQ(results.record({1, i}).pathOrName, paths[i]);
    }
    EXPECT_EQ(results.record({2, 0}).pathOrName, longPath);
}

}  // namespace
}  // namespace tidora
