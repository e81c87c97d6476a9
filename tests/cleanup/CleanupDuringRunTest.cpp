// The disk changes while the cleanup runs, after earlier rows have been cleaned: the folders the
// cleanup already went through may be swapped for links, a file may turn into a folder, the
// trash may lose its folders. Nothing outside the chosen files may go, and every row that was
// not cleaned while its object is still there has its failure line.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CleanupTestSupport.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

// The rows come as: the blocked group, the one group of results, then the file rows. A change at
// the second file row comes after the first file row was cleaned, its folders kept open.
constexpr std::size_t kSecondFileRow = 3;

struct DuringRunCase {
    const char* what;
    std::vector<const char*> rows;         // file rows, cleaned in this order
    std::function<void(Sandbox&)> change;  // just before the second row is cleaned
    // Where the files chosen in the second and later rows stand after the change: each is gone,
    // or its row has a failure line.
    std::vector<std::pair<const char*, const char*>> chosenNow;  // row, host place now
};

// The real folder moves away and a link to a folder of precious files takes its place.
void SwapForLink(Sandbox& box, const char* folder, const char* movedTo) {
    fs::rename(box.hostPath(folder), box.hostPath(movedTo));
    box.symlink(folder, box.hostPath("C:\\Important"));
}

std::vector<DuringRunCase> Cases() {
    return {
        {"the rows' folder is swapped for a link after its first row",
         {"C:\\Temp\\dir\\a.tmp", "C:\\Temp\\dir\\b.tmp"},
         [](Sandbox& box) { SwapForLink(box, "C:\\Temp\\dir", "C:\\Moved"); },
         {{"C:\\Temp\\dir\\b.tmp", "C:\\Moved\\b.tmp"}}},
        {"a folder above is swapped for a link before a row in another folder below it",
         {"C:\\Temp\\one\\a.tmp", "C:\\Temp\\two\\b.tmp", "C:\\Temp\\two\\c.tmp"},
         [](Sandbox& box) { SwapForLink(box, "C:\\Temp", "C:\\Moved"); },
         {{"C:\\Temp\\two\\b.tmp", "C:\\Moved\\two\\b.tmp"},
          {"C:\\Temp\\two\\c.tmp", "C:\\Moved\\two\\c.tmp"}}},
        {"the drive's own folder is swapped for a link",
         {"C:\\Temp\\a.tmp", "C:\\Temp\\b.tmp", "C:\\Other\\c.tmp"},
         [](Sandbox& box) {
             fs::rename(box.hostPath("C:\\"), box.root() + "/moved-drive");
             fs::create_directory_symlink(box.root() + "/moved-drive/Important", box.root() + "/C");
         },
         {}},
    };
}

class CleanupDuringRun : public CleanupFixture {
protected:
    void prepare(const DuringRunCase& c) {
        for (const char* precious : {"C:\\Important\\b.tmp", "C:\\Important\\c.tmp",
                                     "C:\\Important\\two\\b.tmp", "C:\\Important\\two\\c.tmp",
                                     "C:\\Important\\Temp\\b.tmp", "C:\\Important\\Other\\c.tmp"}) {
            file(precious, "keep");
        }
        results.clear();
        for (const char* row : c.rows) {
            file(row, "junk");
            results.addResult(kItem, row, false, 0, false);
        }
        sink = RecordingSink{};
        sink.atRow = [this, &c](std::size_t row) {
            if (row == kSecondFileRow) {
                c.change(*this);
            }
        };
    }

    // Every file in the link's target keeps its content, and nothing of it went to the trash.
    void expectPreciousUntouched(const std::string& where) {
        for (const auto& entry : fs::recursive_directory_iterator(where)) {
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path());
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep")
                    << entry.path();
            }
        }
        if (fs::exists(trashFolder() + "/files")) {
            for (const auto& entry : fs::recursive_directory_iterator(trashFolder() + "/files")) {
                std::ifstream in(entry.path());
                EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}), "keep")
                    << entry.path();
            }
        }
    }

    static constexpr const char* kItem = "junk";
};

TEST_F(CleanupDuringRun, FoldersSwappedForLinksMidRunNeverLeadOutside) {
    std::string important;
    for (const DuringRunCase& c : Cases()) {
        for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::string(mode));
            fs::remove_all(root() + "/C");
            fs::remove_all(root() + "/moved-drive");
            fs::remove_all(trashFolder());
            fs::create_directories(root() + "/C");
            prepare(c);
            important = hostPath("C:\\Important");
            std::vector<std::string> lines = run(mode);

            // The drive case moves C:\Important itself into the drive's new place.
            const bool driveSwapped = fs::is_symlink(root() + "/C");
            expectPreciousUntouched(driveSwapped ? fs::read_symlink(root() + "/C").string()
                                                 : important);
            for (const auto& [row, now] : c.chosenNow) {
                const bool logged =
                    std::find(lines.begin(), lines.end(), Failure(row)) != lines.end();
                EXPECT_TRUE(logged || !fs::exists(fs::symlink_status(hostPath(now)))) << row;
            }
        }
    }
}

// A file row whose file turned into a folder after the folder around it was kept open: the
// folder and what it holds stay, with the row's failure line.
TEST_F(CleanupFixture, AFileThatBecomesAFolderMidRunStays) {
    for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
        SCOPED_TRACE(mode);
        file("C:\\Temp\\a.tmp");
        file("C:\\Temp\\b.tmp");
        results.clear();
        results.addResult("junk", "C:\\Temp\\a.tmp", false, 0, false);
        results.addResult("junk", "C:\\Temp\\b.tmp", false, 0, false);
        sink = RecordingSink{};
        sink.atRow = [this](std::size_t row) {
            if (row == kSecondFileRow) {
                fs::remove(hostPath("C:\\Temp\\b.tmp"));
                file("C:\\Temp\\b.tmp\\inner.txt", "keep");
            }
        };
        EXPECT_THAT(run(mode), ::testing::Contains(Failure("C:\\Temp\\b.tmp")));
        EXPECT_FALSE(exists("C:\\Temp\\a.tmp"));
        EXPECT_EQ(content("C:\\Temp\\b.tmp\\inner.txt"), "keep");
        fs::remove_all(hostPath("C:\\Temp"));
    }
}

// The trash loses its folders while a cleanup moves files there (a file manager emptied it):
// they are made again and the next file still goes to the trash, restorable.
TEST_F(CleanupFixture, TrashFoldersRemovedMidRunAreMadeAgain) {
    file("C:\\Temp\\a.tmp");
    file("C:\\Temp\\b.tmp");
    results.clear();
    results.addResult("junk", "C:\\Temp\\a.tmp", false, 0, false);
    results.addResult("junk", "C:\\Temp\\b.tmp", false, 0, false);
    sink.atRow = [this](std::size_t row) {
        if (row == kSecondFileRow) {
            fs::remove_all(trashFolder() + "/files");
            fs::remove_all(trashFolder() + "/info");
        }
    };
    EXPECT_EQ(run(kRecycleMode),
              (std::vector<std::string>{Line(CleanupText::Start), Line(CleanupText::Finished)}));
    EXPECT_FALSE(exists("C:\\Temp\\b.tmp"));
    EXPECT_TRUE(inTrash("b.tmp"));
    EXPECT_TRUE(fs::exists(trashFolder() + "/info/b.tmp.trashinfo"));
}

// Many files of one name go to the trash under numbered names, each with its own record.
TEST_F(CleanupFixture, RepeatedNamesInTheTrashAreNumbered) {
    results.clear();
    for (const char* path : {"C:\\A\\x.tmp", "C:\\B\\x.tmp", "C:\\C\\x.tmp"}) {
        file(path, path);
        results.addResult("junk", path, false, 0, false);
    }
    file("C:\\D\\x.tmp");
    ASSERT_TRUE(platform().moveToRecycleBin("C:\\D\\x.tmp"));  // "x.tmp" is taken already
    run(kRecycleMode);
    for (const char* name : {"x.tmp", "x.tmp.2", "x.tmp.3", "x.tmp.4"}) {
        EXPECT_TRUE(inTrash(name)) << name;
        EXPECT_TRUE(fs::exists(trashFolder() + "/info/" + name + ".trashinfo")) << name;
    }
}

}  // namespace
}  // namespace tidora
