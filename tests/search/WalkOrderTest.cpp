// The search's walk may skip folders no rule can reach and list folders on several threads;
// neither may change a single row. Random trees (seeded, small) are searched with one listing
// thread and with several, with the walk narrowed to the rules' folders and in full, and every
// run must file the same rows in the same order.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "locations/LocationKinds.h"
#include "protection/ProtectionRule.h"
#include "search/SearchEngine.h"
#include "support/SandboxFixture.h"

namespace tidora {
namespace {

// Everything a search reports, in the order reported.
class TranscriptSink : public SearchSink {
public:
    explicit TranscriptSink(const SearchResults& results) : results_(results) {}
    void folderDone() override { ++folders; }
    void entryAdded(ResultRef row) override {
        const tfinded record = results_.record(row);
        rows.push_back(std::to_string(row.group) + "|" + std::string(record.pathOrName) + "|" +
                       std::to_string(record.size) + "|" + (record.hint ? "h" : "") +
                       (record.isFolder ? "d" : ""));
    }

    std::vector<std::string> rows;
    int folders = 0;

private:
    const SearchResults& results_;
};

struct Transcript {
    std::vector<std::string> rows;
    int folders = 0;
};

class WalkOrderTest : public SandboxFixture {
protected:
    // A tree of a few hundred entries: names that differ in case, names like the rules'
    // folders, a recycle-bin folder, links to folders, empty folders and sizes that differ.
    void randomTree(std::mt19937& random) {
        // clang-format off
        const std::vector<std::string> names = {
            "a", "B", "temp", "Temp", "TEMP", "cache", "Cache.d", "logs", "x.log", "y.LOG",
            "z.tmp", "Recycled", "deep", "\xe4\xb8\xad\xe6\x96\x87", "t.txt", "sub",
        };
        // clang-format on
        std::vector<std::string> folders = {"C:\\"};
        const int entries = 150 + static_cast<int>(random() % 150);
        for (int i = 0; i < entries; ++i) {
            const std::string parent = folders[random() % folders.size()];
            const std::string name = names[random() % names.size()] + std::to_string(random() % 3);
            const std::string path = parent + name;
            if (exists(path)) {
                continue;
            }
            switch (random() % 8) {
                case 0:
                case 1:
                case 2:
                    folder(path);
                    folders.push_back(path + "\\");
                    break;
                case 3:
                    symlink(path, hostPath(folders[random() % folders.size()]));
                    break;
                default:
                    file(path, std::string(random() % 40, 'x'));
            }
        }
    }

    // Targets that name folders on C: and the local disks, in random order; with `everywhere`
    // a target that no entry meets closes the list, so the walk cannot be narrowed.
    std::vector<SearchInfo> randomTargets(std::mt19937& random, bool folderTargetsOnly) {
        // clang-format off
        const std::vector<SearchInfo> choices = {
            {"Temp",  "C:\\temp0\\",        "*.*",   kSearchFolderAndBelow},
            {"Temp",  "C:\\TEMP1\\",        "*.log", kSearchFolderOnly},
            {"Logs",  "C:\\logs1\\",        "*.log", kSearchFolderAndBelow},
            {"Logs",  "C:\\a0\\logs2\\",    "*.*",   kSearchFolderOnly},
            {"Cache", "c:\\cache0\\",       "*.*",   kSearchFolderAndBelow},
            {"Cache", "C:\\Cache.d1",       "*",     kSearchFolderAndBelow},
            {"Deep",  "C:\\deep0\\sub1\\",  "*.tmp", kSearchFolderAndBelow},
            {"Root",  "C:\\",               "*.txt", kSearchFolderOnly},
            {"Bin",   "C:\\Recycled0\\",    "*.*",   kSearchFolderAndBelow},
            {"Tmp",   std::string(kLocalHardDisksLocation), "*.tmp", kSearchLocalDisks},
        };
        // clang-format on
        std::vector<SearchInfo> targets;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i) {
            const SearchInfo& choice = choices[random() % choices.size()];
            if (!folderTargetsOnly || choice.kind != kSearchLocalDisks) {
                targets.push_back(choice);
            }
        }
        if (targets.empty()) {
            targets.push_back(choices[0]);
        }
        return targets;
    }

    Transcript search(const std::vector<SearchInfo>& targets, unsigned threads) {
        SearchResults results;
        TranscriptSink sink(results);
        SearchEngine engine(platform(), protection_, results, sink);
        engine.setListingThreads(threads);
        engine.setTargets(targets);
        engine.WalkFolder("C:\\");
        return {sink.rows, sink.folders};
    }

    ProtectionStore protection_;
};

// A target that no entry meets: a folder text that no path can hold.
const SearchInfo kWalkEverything = {"None", "", "|", kSearchFolderText};

TEST_F(WalkOrderTest, NarrowedAndParallelWalksFileTheRowsOfTheSequentialFullWalk) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::filesystem::remove_all(hostPath("C:\\"));
        std::filesystem::create_directories(hostPath("C:\\"));
        std::mt19937 random(seed);
        randomTree(random);
        for (int round = 0; round < 4; ++round) {
            std::vector<SearchInfo> narrowed = randomTargets(random, true);
            std::vector<SearchInfo> full = narrowed;
            full.push_back(kWalkEverything);

            const Transcript reference = search(full, 1);
            const Transcript fullParallel = search(full, 4);
            const Transcript narrowedSingle = search(narrowed, 1);
            const Transcript narrowedParallel = search(narrowed, 3);

            EXPECT_EQ(fullParallel.rows, reference.rows) << "seed " << seed;
            EXPECT_EQ(fullParallel.folders, reference.folders) << "seed " << seed;
            EXPECT_EQ(narrowedSingle.rows, reference.rows) << "seed " << seed;
            EXPECT_EQ(narrowedParallel.rows, reference.rows) << "seed " << seed;
            EXPECT_EQ(narrowedParallel.folders, narrowedSingle.folders) << "seed " << seed;
            EXPECT_LE(narrowedSingle.folders, reference.folders) << "seed " << seed;
        }
    }
}

TEST_F(WalkOrderTest, LocalDisksOrFolderTextKeepTheFullWalk) {
    file("C:\\elsewhere\\deep\\a.tmp");
    file("C:\\temp0\\b.log");
    const SearchInfo temp = {"Temp", "C:\\temp0\\", "*.*", kSearchFolderAndBelow};
    struct Case {
        SearchInfo wide;
        std::size_t rows;  // b.log, a.tmp, and for the folder text the folder deep itself
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"Tmp",  std::string(kLocalHardDisksLocation), "*.tmp",     kSearchLocalDisks}, 2},
        {{"Deep", "\\deep\\",                          "\\deep\\", kSearchFolderText}, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Transcript found = search({temp, c.wide}, 2);
        EXPECT_EQ(found.rows.size(), c.rows) << c.wide.itemName;
        EXPECT_EQ(found.folders, 4) << c.wide.itemName;  // C:\, elsewhere, deep, temp0
    }
    EXPECT_EQ(search({temp}, 2).folders, 2);  // C:\ and temp0
}

// The walk reuses the folders the search is done with for folders it lists later, among them
// one far larger than most, whose buffers it lets go of: each must list its own entries only.
TEST_F(WalkOrderTest, FoldersListedOneAfterAnotherKeepOnlyTheirOwnEntries) {
    std::size_t expected = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string folder = "C:\\w" + std::to_string(i % 3) + "\\f" + std::to_string(i);
        this->folder(folder);
        for (int k = 0; k < i % 7; ++k) {
            file(folder + "\\n" + std::to_string(k) + ".tmp");
            ++expected;
        }
        if (i % 5 == 0) {
            file(folder + "\\s\\inner.tmp");
            ++expected;
        }
    }
    for (int k = 0; k < 5000; ++k) {
        file("C:\\w1\\big\\b" + std::to_string(k) + (k % 2 ? ".tmp" : ".dat"));
    }
    expected += 2500;

    const SearchInfo tmp = {"Tmp", std::string(kLocalHardDisksLocation), "*.tmp",
                            kSearchLocalDisks};
    const Transcript single = search({tmp}, 1);
    EXPECT_EQ(single.rows.size(), expected);
    for (unsigned threads : {2u, 4u}) {
        const Transcript parallel = search({tmp}, threads);
        EXPECT_EQ(parallel.rows, single.rows) << threads << " threads";
        EXPECT_EQ(parallel.folders, single.folders) << threads << " threads";
    }
}

// A search may leave in the middle of the walk (the user stops it); the walk then ends at once,
// with folders still being listed on its other threads, and the next search finds everything.
TEST_F(WalkOrderTest, ASearchLeftInTheMiddleEndsItsWalk) {
    for (int i = 0; i < 120; ++i) {
        file("C:\\a" + std::to_string(i % 4) + "\\b" + std::to_string(i) + "\\x.tmp");
    }
    struct Left {};
    class LeavingSink : public SearchSink {
    public:
        explicit LeavingSink(int folders) : folders_(folders) {}
        void folderDone() override {
            if (--folders_ == 0) {
                throw Left{};
            }
        }

    private:
        int folders_;
    };
    const SearchInfo tmp = {"Tmp", std::string(kLocalHardDisksLocation), "*.tmp",
                            kSearchLocalDisks};
    for (int folders : {1, 7, 60, 124}) {
        SearchResults results;
        LeavingSink sink(folders);
        SearchEngine engine(platform(), protection_, results, sink);
        engine.setListingThreads(3);
        engine.setTargets({tmp});
        EXPECT_THROW(engine.WalkFolder("C:\\"), Left) << folders;
    }
    EXPECT_EQ(search({tmp}, 3).rows.size(), 120u);
}

// A process may hold few descriptors; a tree deeper than that is still searched to the bottom.
TEST_F(WalkOrderTest, TreesDeeperThanTheDescriptorLimitAreSearchedToTheBottom) {
    std::string deepest = "C:\\";
    for (int level = 0; level < 150; ++level) {
        deepest += "d" + std::to_string(level % 10) + "\\";
        file(deepest + "x.log");
    }
    file(deepest + "bottom.tmp");
    folder("C:\\side");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    few.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    const SearchInfo tmp = {"Tmp", std::string(kLocalHardDisksLocation), "*.tmp",
                            kSearchLocalDisks};
    const SearchInfo below = {"Logs", "C:\\d0\\d1\\", "*.log", kSearchFolderAndBelow};
    const Transcript single = search({tmp, below}, 1);
    const Transcript parallel = search({tmp, below}, 3);
    const Transcript narrowed = search({below}, 3);
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_EQ(single.rows.size(), 1u + 149u);  // bottom.tmp and every x.log below d1
    EXPECT_EQ(parallel.rows, single.rows);
    std::vector<std::string> logs;
    for (const std::string& row : single.rows) {
        if (row.find("bottom.tmp") == std::string::npos) {
            logs.push_back(row);
        }
    }
    EXPECT_EQ(logs.size(), 149u);
    EXPECT_EQ(narrowed.rows, logs);
}

}  // namespace
}  // namespace tidora
