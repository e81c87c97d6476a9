/*
 * Exercises the search engine end to end inside a sandbox fixture. Each test builds a scheme tree
 * of items and rules with the helpers below, then plants files, folders, drives or registry
 * values. It runs a search and reads back the result groups, the summary and the log lines a
 * recording sink collects. Group 0 of the results is the blocked group, so a rule's finds land in
 * group 1 onward. The status-text test at the end needs no fixture and checks only how a summary
 * becomes a caption and a hint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "locations/LocationKinds.h"
#include "protection/ProtectionRule.h"
#include "search/SearchEngine.h"
#include "search/SearchTexts.h"
#include "support/SandboxFixture.h"

namespace tidora {
namespace {

using Paths = std::vector<std::string>;

// Joins up to three pieces into one string, so string_view constants such as location kinds and
// log texts can be glued to literals.
std::string S(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    return std::string(a) + std::string(b) + std::string(c);
}

// Log lines as the window keeps them: appended, then replaced by index.
class RecordingSink : public SearchSink {
public:
    // A prepared line is appended, and later started and done calls address it by the index of
    // that append; lines.at throws std::out_of_range for an index that was never prepared.
    void drivePrepared(char, const std::string& line) override { lines.push_back(line); }
    // history records every replacement in order, so a test still sees the start line after the
    // done line has overwritten it in lines.
    void driveStarted(std::size_t index, char, const std::string& line) override {
        lines.at(index) = line;
        history.push_back(line);
    }
    void driveDone(std::size_t index, char, const std::string& line) override {
        lines.at(index) = line;
        history.push_back(line);
    }
    // folderDone counts listed folders and entryAdded counts filed rows; neither looks at what was
    // reported.
    void folderDone() override { ++folders; }
    void entryAdded(ResultRef) override { ++entries; }

    std::vector<std::string> lines;
    std::vector<std::string> history;
    int folders = 0;
    int entries = 0;
};

// Holds the scheme, protection rules, result store and sink that each test fills. search() runs an
// engine over them.
class SearchEngineTest : public SandboxFixture {
protected:
    // Adds a top-level item node with one child as its caption row, so rules added under it come
    // after child 0.
    NodeId item(const std::string& name) {
        const NodeId node = scheme_.tree().addChild(kNoNode);
        scheme_.record(node).nodeName = name;
        scheme_.tree().addChild(node);  // the caption row
        return node;
    }

    // Adds a rule node under parent. The subfolders flag is stored as 0 or 1. The state defaults
    // to checked, and tests pass other states to show which rules are left out.
    NodeId rule(NodeId parent, const std::string& pattern, const std::string& location,
                bool subfolders = false, TCheckState state = csCheckedNormal) {
        const NodeId node = scheme_.tree().addChild(parent);
        tWhatFind& r = scheme_.record(node);
        r.pattern = pattern;
        r.location = location;
        r.subfolders = subfolders ? 1 : 0;
        scheme_.tree().attributes(node).checkState = state;
        return node;
    }

    // A new engine is built on each call, so nothing carries between searches but what the fixture
    // members hold.
    SearchSummary search() {
        SearchEngine engine(platform(), protection_, results_, sink_);
        return engine.Search(scheme_);
    }

    // The paths of one group, in the order found.
    Paths group(std::uint32_t index) const {
        Paths paths;
        // An index past the last group gives an empty list, so a search that filed nothing
        // compares equal to Paths{}.
        if (index >= results_.groupCount()) {
            return paths;
        }
        for (std::uint32_t i = 0; i < results_.childCount(index); ++i) {
            paths.emplace_back(results_.record({index, i}).pathOrName);
        }
        return paths;
    }

    // Sorts a copy, for tests where the order found is not what is being checked.
    static Paths sorted(Paths paths) {
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Gives paths.size() when the path is absent.
    static std::ptrdiff_t indexOf(const Paths& paths, const std::string& path) {
        return std::find(paths.begin(), paths.end(), path) - paths.begin();
    }

    // Two files under C:\Temp, one of them in a subfolder, and one outside it. The Environment
    // value Temp lets %TempDir% expand to C:\Temp.
    void tempWorld() {
        file("C:\\Temp\\a.log");
        file("C:\\Temp\\sub\\b.log");
        file("C:\\Other\\c.log");
        registry("Environment", "Temp", "C:\\Temp");
    }

    SchemeTree scheme_;
    ProtectionStore protection_;
    SearchResults results_;
    RecordingSink sink_;
};

// Only checked rules with a defined location become targets: the unchecked, mixed and
// undefined-location rules are dropped, and the targets keep scheme order.
TEST_F(SearchEngineTest, BuildsOneTargetPerCheckedDefinedRule) {
    folder("C:\\Temp\\Cache");
    registry("Environment", "Temp", "C:\\Temp");
    const NodeId first = item("First");
    // Checking the first item's caption row adds no target; all five expected targets come from
    // rule nodes.
    scheme_.tree().attributes(scheme_.tree().child(first, 0)).checkState = csCheckedNormal;
    rule(first, "*.tmp", S(kLocalHardDisksLocation));
    rule(first, "*.bak", S(kLocalHardDisksLocation), false, csUncheckedNormal);
    rule(first, "*.old", S(kLocalHardDisksLocation), false, csMixedNormal);
    rule(first, "*.log", S(kUndefinedLocation));
    // For a folder-kind rule the folder path is the pattern, and the expected target carries it as
    // both location and pattern.
    rule(first, "C:\\X\\", S(kFolderLocation), true);
    const NodeId second = item("Second");
    // %tempdir% is expanded from the registry value set above, whatever its case. %HistoryDir% has
    // no value here, and the expected row shows it becoming the text |Error|.
    rule(second, "*.*", "%tempdir%\\Cache\\", true);
    rule(second, "*.gid", "C:\\Y\\", false);
    rule(second, "*.*", "%HistoryDir%\\", true);

    const std::vector<SearchInfo> targets = BuildSearchTargets(scheme_, platform());

    struct Expected {
        std::string item, location, pattern;
        std::int32_t kind;
    };
    // clang-format off
    const std::vector<Expected> expected = {
        {"First",  S(kLocalHardDisksLocation), "*.tmp",   1},
        {"First",  "C:\\X\\",                  "C:\\X\\", 4},
        {"Second", "C:\\Temp\\Cache\\",        "*.*",     19},
        {"Second", "C:\\Y\\",                  "*.gid",   0},
        {"Second", "|Error|\\",                "*.*",     19},
    };
    // clang-format on
    ASSERT_EQ(targets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(targets[i].itemName, expected[i].item) << i;
        EXPECT_EQ(targets[i].location, expected[i].location) << i;
        EXPECT_EQ(targets[i].pattern, expected[i].pattern) << i;
        EXPECT_EQ(targets[i].kind, expected[i].kind) << i;
    }
}

// Nodes below the rules take no part in a search, however deep a damaged or hostile scheme
// nests them: a search over 100,000 levels ends as soon as one over ten would.
TEST_F(SearchEngineTest, NodesNestedBelowRulesAreNeverVisited) {
    file("C:\\a.log");
    NodeId deepest = rule(item("Logs"), "*.log", S(kLocalHardDisksLocation));
    // Each new rule is nested under the previous one, giving a chain 100,000 deep below the first
    // rule.
    for (int depth = 0; depth < 100000; ++depth) {
        deepest = rule(deepest, "*.*", S(kLocalHardDisksLocation));
    }

    const SearchSummary summary = search();

    EXPECT_EQ(summary.foundCount, 1);
    EXPECT_EQ(group(1), (Paths{"C:\\a.log"}));
}

// With no rule left to search, the engine reports searched as false, logs no drive and leaves the
// result store alone.
TEST_F(SearchEngineTest, UndefinedRuleAloneSearchesNothing) {
    file("C:\\a.log");
    rule(item("A"), "*.log", S(kUndefinedLocation));
    // A result filed beforehand makes group 1 exist, so a store that had been cleared would show
    // only one group.
    results_.addResult("earlier", "C:\\x", false, 1, false);

    const SearchSummary summary = search();

    EXPECT_FALSE(summary.searched);
    EXPECT_TRUE(sink_.lines.empty());
    EXPECT_EQ(results_.groupCount(), 2u);  // the earlier results are left as they were
}

// Local hard disks mean fixed drives only: removable D: and remote N: are skipped. So are files
// under a top-level Recycled or RECYCLER folder, while a deeper Recycled folder or a name that
// only begins with Recycled is searched. Patterns match without regard to case, and a folder named
// like the pattern is not filed.
TEST_F(SearchEngineTest, LocalDisksFindFilesEverywhereButRecycleBinsAndNeverFolders) {
    file("C:\\a.tmp");
    file("C:\\Deep\\er\\y.TMP");
    file("C:\\Sub\\Recycled\\kept.tmp");
    file("C:\\Recycled\\r.tmp");
    file("C:\\RECYCLER\\S-1\\s.tmp");
    file("C:\\RecycledStuff\\t.tmp");
    folder("C:\\dir.tmp");
    addDrive('D', DriveType::Removable);
    file("D:\\d.tmp");
    addDrive('N', DriveType::Remote);
    file("N:\\n.tmp");
    addDrive('E', DriveType::Fixed);
    file("E:\\e.tmp");
    rule(item("Junk"), "*.tmp", S(kLocalHardDisksLocation));

    const SearchSummary summary = search();

    EXPECT_EQ(sorted(group(1)), (Paths{"C:\\Deep\\er\\y.TMP", "C:\\Sub\\Recycled\\kept.tmp",
                                       "C:\\a.tmp", "E:\\e.tmp"}));
    EXPECT_EQ(summary.foundCount, 4);
    EXPECT_EQ(sink_.entries, 4);
    EXPECT_GT(sink_.folders, 8);  // once per listed folder
}

// A folder rule on a removable drive still counts as a search but files nothing, so no item group
// appears.
TEST_F(SearchEngineTest, RemovableDriveFindsNothing) {
    addDrive('D', DriveType::Removable);
    file("D:\\Temp\\a.log");
    rule(item("A"), "*.*", "D:\\Temp\\", true);

    const SearchSummary summary = search();

    EXPECT_TRUE(summary.searched);
    EXPECT_FALSE(summary.hasItemGroups);
    EXPECT_EQ(summary.foundCount, 0);
}

// A location may be a literal path in any case or may use %TempDir%. Without subfolders only the
// folder's own files are found; with subfolders each subfolder is filed too. A location with no
// trailing backslash also files the folder itself, and an unknown variable finds nothing.
TEST_F(SearchEngineTest, FolderPathWithAndWithoutSubfolders) {
    struct Case {
        const char* location;
        const char* pattern;
        bool subfolders;
        Paths found;
    };
    // clang-format off
    const Case cases[] = {
        {"C:\\Temp\\",    "*.*",   false, {"C:\\Temp\\a.log"}},
        {"%TempDir%\\",   "*.*",   false, {"C:\\Temp\\a.log"}},
        {"c:\\temp\\",    "A.LOG", false, {"C:\\Temp\\a.log"}},
        {"C:\\Temp\\",    "*",     false, {"C:\\Temp\\a.log"}},
        {"C:\\Temp\\",    "*.*",   true,  {"C:\\Temp\\a.log", "C:\\Temp\\sub\\", "C:\\Temp\\sub\\b.log"}},
        {"%TempDir%\\",   "*.log", true,  {"C:\\Temp\\a.log", "C:\\Temp\\sub\\b.log"}},
        {"C:\\Temp",      "*.*",   true,  {"C:\\Temp\\", "C:\\Temp\\a.log", "C:\\Temp\\sub\\", "C:\\Temp\\sub\\b.log"}},
        {"%TmpDir%\\",    "*.*",   true,  {}},
    };
    // clang-format on
    tempWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " " + c.pattern);
        // Only the scheme is cleared, so the planted files and registry value serve every case.
        scheme_.tree().clear();
        rule(item("Temp"), c.pattern, c.location, c.subfolders);
        search();
        EXPECT_EQ(sorted(group(1)), c.found);
    }
}

// With subfolders, a folder row is filed after the rows found inside it.
TEST_F(SearchEngineTest, SubfolderComesAfterItsContents) {
    tempWorld();
    rule(item("Temp"), "*.*", "C:\\Temp\\", true);
    search();
    const Paths found = group(1);
    EXPECT_LT(indexOf(found, "C:\\Temp\\sub\\b.log"), indexOf(found, "C:\\Temp\\sub\\"));
}

// A folder-kind rule names the folder in its pattern and files everything below it, with the
// folder itself filed last.
TEST_F(SearchEngineTest, FolderKindFindsEverythingBelowAndTheFolderLast) {
    tempWorld();
    rule(item("Temp"), "C:\\Temp\\", S(kFolderLocation));
    search();
    const Paths found = group(1);
    EXPECT_EQ(sorted(found),
              (Paths{"C:\\Temp\\", "C:\\Temp\\a.log", "C:\\Temp\\sub\\", "C:\\Temp\\sub\\b.log"}));
    EXPECT_EQ(found.back(), "C:\\Temp\\");
}

// Whether a path contains a location is worked out partly from the folder being listed and
// partly from the entry's name; a text that begins in the folder and ends in the name, or that
// would begin on the second byte of a double-byte character, must come out as for the whole path.
TEST_F(SearchEngineTest, LocationTextsReachAcrossTheFolderIntoTheName) {
    struct Case {
        const char* text;  // utf-8, as the rule holds it
        bool folderPath;   // a folder path with subfolders and "*.*", else a folder-text rule
        Paths found;       // utf-8
    };
    // "丄" is 0x81 0x41 in code page 936: its second byte is an "A".
    // clang-format off
    const Case cases[] = {
        {"Temp\\a",      false, {"C:\\Temp\\abc.log"}},
        {"emp\\s",       false, {"C:\\Temp\\sub\\", "C:\\Temp\\sub\\b.log"}},
        {"b.LOG",         false, {"C:\\Temp\\sub\\b.log"}},
        {"AB",            false, {"C:\\Temp\\abc.log", "C:\\xAB.txt"}},
        {"A\\x",         false, {"C:\\QA\\x.txt"}},
        {"丄\\",          false, {"C:\\丄\\", "C:\\丄\\x.txt"}},
        {"C:\\Temp\\s",  true,  {"C:\\Temp\\sub\\", "C:\\Temp\\sub\\b.log"}},
        {"C:\\QA",        true,  {"C:\\QA\\", "C:\\QA\\x.txt"}},
    };
    // clang-format on
    file("C:\\Temp\\abc.log");
    file("C:\\Temp\\sub\\b.log");
    file("C:\\xAB.txt");
    file("C:\\丄B.txt");
    file("C:\\QA\\x.txt");
    file("C:\\丄\\x.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scheme_.tree().clear();
        // The rule text and the expected paths are compared as code page 936 bytes, so both are
        // converted from utf-8 here.
        const std::string text = Cp936(c.text);
        if (c.folderPath) {
            rule(item("A"), "*.*", text, true);
        } else {
            rule(item("A"), text, S(kFolderLocation));
        }
        search();
        Paths expected;
        for (const std::string& path : c.found) {
            expected.push_back(Cp936(path));
        }
        EXPECT_EQ(sorted(group(1)), sorted(expected));
    }
}

// Each file goes to the first rule in scheme order that finds it. The Logs rule claims every .log,
// Temp keeps only its subfolder, and the later rule named Logs joins the existing Logs group
// rather than making a new one.
TEST_F(SearchEngineTest, FirstRuleInSchemeOrderWins) {
    tempWorld();
    rule(item("Logs"), "*.log", S(kLocalHardDisksLocation));
    rule(item("Temp"), "*.*", "C:\\Temp\\", true);
    rule(item("Logs"), "*.*", "C:\\Other\\", true);  // same name: the same group

    search();

    // Groups are the blocked group, Logs and Temp.
    ASSERT_EQ(results_.groupCount(), 3u);
    EXPECT_EQ(results_.record({1}).pathOrName, "Logs");
    EXPECT_EQ(sorted(group(1)),
              (Paths{"C:\\Other\\c.log", "C:\\Temp\\a.log", "C:\\Temp\\sub\\b.log"}));
    EXPECT_EQ(group(2), (Paths{"C:\\Temp\\sub\\"}));
}

// A block rule moves its match into group 0 with its size. A hint rule files its match unchecked
// and flagged, and every other match is checked. Blocked files stay out of foundCount and
// totalSize: 3 + 1 = 4.
TEST_F(SearchEngineTest, ProtectionSortsIntoBlockedHintedAndPlainResults) {
    file("C:\\keep.log", "12345");
    file("C:\\look.log", "123");
    file("C:\\junk.log", "1");
    tWhatFind block = MakeProtectionRule("keep.log", S(kLocalHardDisksLocation));
    tWhatFind hint = MakeProtectionRule("look.log", S(kLocalHardDisksLocation));
    hint.mode = ProtectionText::Hint;
    protection_.setRules({block, hint});
    rule(item("Logs"), "*.log", S(kLocalHardDisksLocation));

    const SearchSummary summary = search();

    EXPECT_EQ(group(0), (Paths{"C:\\keep.log"}));
    EXPECT_EQ(results_.record({0}).size, 5);
    EXPECT_EQ(summary.blockedCount, 1u);
    EXPECT_EQ(summary.foundCount, 2);
    EXPECT_EQ(summary.totalSize, 4);
    // Order within group 1 is not assumed, so each row is judged by its own path.
    for (std::uint32_t i = 0; i < 2; ++i) {
        const bool hinted = results_.record({1, i}).pathOrName == "C:\\look.log";
        EXPECT_EQ(results_.record({1, i}).hint, hinted);
        EXPECT_EQ(results_.checkState({1, i}), hinted ? csUncheckedNormal : csCheckedNormal);
    }
}

// Sizes beyond 32 bits survive into the total, each row and its size text. The caption's figure is
// (2^31+1000) + (3*2^32+5) + 2 = 15032386543 bytes, which divided by 1048576 truncates to 14336MB.
TEST_F(SearchEngineTest, LargeFilesKeepTheirWholeSize) {
    file("C:\\big.iso");
    file("C:\\huge.iso");
    file("C:\\small.iso", "12");
    const std::int64_t big = (std::int64_t{1} << 31) + 1000;
    const std::int64_t huge = (std::int64_t{3} << 32) + 5;
    std::filesystem::resize_file(hostPath("C:\\big.iso"), big);
    std::filesystem::resize_file(hostPath("C:\\huge.iso"), huge);
    rule(item("Images"), "*.iso", S(kLocalHardDisksLocation));

    const SearchSummary summary = search();

    EXPECT_EQ(summary.totalSize, big + huge + 2);
    EXPECT_EQ(results_.record({1}).size, big + huge + 2);
    struct Expected {
        std::string path;
        std::int64_t size;
        std::string text;
    };
    // clang-format off
    const std::vector<Expected> expected = {
        {"C:\\big.iso",   big,  "2 GB"},
        {"C:\\huge.iso",  huge, "12 GB"},
        {"C:\\small.iso", 2,    "1 KB"},
    };
    // clang-format on
    for (std::uint32_t i = 0; i < 3; ++i) {
        const tfinded row = results_.record({1, i});
        const auto it = std::find_if(expected.begin(), expected.end(),
                                     [&](const Expected& e) { return e.path == row.pathOrName; });
        ASSERT_NE(it, expected.end()) << row.pathOrName;
        EXPECT_EQ(row.size, it->size) << row.pathOrName;
        EXPECT_EQ(results_.FindTreeGetText({1, i}, 2), it->text) << row.pathOrName;
    }
    EXPECT_NE(BuildSearchStatusTexts(summary).caption.find("14336MB"), std::string::npos);
}

// A link to a folder outside the sandbox is filed as a plain entry and never followed, so
// secret.tmp is not found.
TEST_F(SearchEngineTest, LinksAreListedAsFilesAndNeverEntered) {
    const std::string outside = root() + "/outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside + "/secret.tmp") << "x";
    symlink("C:\\link", outside);
    file("C:\\a.tmp");
    rule(item("All"), "*.*", S(kLocalHardDisksLocation));

    search();

    EXPECT_EQ(sorted(group(1)), (Paths{"C:\\a.tmp", "C:\\link"}));
}

// Each drive's started and done lines carry the time from the faked local clock, with the hour not
// padded. Two drives give two lines, each replaced twice.
TEST_F(SearchEngineTest, DriveLogLinesKeepTheirStartTime) {
    addDrive('E', DriveType::Fixed);
    localTime({2026, 3, 4, 9, 5, 7, 0});
    rule(item("A"), "*.tmp", S(kLocalHardDisksLocation));

    search();

    const std::string time = "9:05:07";
    EXPECT_EQ(sink_.history, (std::vector<std::string>{
                                 time + S(SearchText::DriveSearching, "C:\\"),
                                 time + S(SearchText::DriveSearched, "C:\\", SearchText::DriveDone),
                                 time + S(SearchText::DriveSearching, "E:\\"),
                                 time + S(SearchText::DriveSearched, "E:\\", SearchText::DriveDone),
                             }));
    EXPECT_EQ(sink_.lines.size(), 2u);
    // The prepared line is built without a time.
    EXPECT_EQ(DrivePreparedLine('C'), S(SearchText::DrivePrepared, "C:\\"));
}

// Below 1048576 bytes the caption gives kilobytes, truncated, so 1048575 shows 1023 and 10 bytes
// shows 0. From 1048576 on it gives megabytes. Negatives truncate toward zero: -2147482648 / 1024
// gives -2097151. The blocked hint appears whenever something was blocked, and with nothing found
// it is the caption as well.
TEST(SearchStatusTest, SentenceAndBlockedHint) {
    const std::string done = S(SearchText::SearchDone, SearchText::FoundBefore);
    auto found = [&](const char* count, const char* amount, std::string_view unit) {
        return done + count + S(SearchText::FoundAfter, amount, unit);
    };
    const std::string kb = S(SearchText::KilobytesSpace);
    const std::string mb = S(SearchText::MegabytesSpace);
    auto blocked = [](const char* count) {
        return S(SearchText::BlockedHintBefore, count, SearchText::BlockedHintAfter);
    };
    struct Case {
        // The summary fields are given in order: searched, found count, total size, blocked count,
        // has item groups.
        SearchSummary summary;
        std::string caption, hint;
    };
    // clang-format off
    const Case cases[] = {
        {{true, 12, 345 * 1024,  0, true},  found("12", "345", kb),  ""},
        {{true, 3,  1048575,     0, true},  found("3", "1023", kb),  ""},
        {{true, 3,  1048576,     0, true},  found("3", "1", mb),     ""},
        {{true, 1,  -2147482648, 0, true},  found("1", "-2097151", kb), ""},
        {{true, 2,  10,          4, true},  found("2", "0", kb),     blocked("4")},
        {{true, 0,  0,           3, false}, blocked("3"),           blocked("3")},
        {{true, 0,  0,           0, false}, "",                     ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        const SearchStatusTexts texts = BuildSearchStatusTexts(c.summary);
        EXPECT_EQ(texts.caption, c.caption) << c.summary.totalSize;
        EXPECT_EQ(texts.blockedHint, c.hint) << c.summary.totalSize;
    }
}

}  // namespace
}  // namespace tidora
