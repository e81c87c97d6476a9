// The disk changes between the search and the cleanup. Whatever stands at a row's path now,
// nothing outside the checked paths may go, a link goes as a link, and every row that could not
// be cleaned while something stands at its path is logged.

#include <filesystem>
#include <functional>

#include "CleanupTestSupport.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

// One row to create and add: isFolder picks between a folder and a file on disk and becomes the
// result's folder flag; folder paths end in a backslash.
struct Row {
    const char* path;
    bool isFolder;
};

struct RaceCase {
    const char* what;
    std::vector<Row> rows;
    std::function<void(Sandbox&)> change;  // after the search, before the cleanup
    std::vector<const char*> failedInDel;  // rows with a failure line
    // Failure rows in recycle mode, which can differ from delete mode when a link is moved whole.
    std::vector<const char*> failedInRecy;
    std::vector<const char*> gone;  // no longer at their place afterwards, in either mode
    std::vector<const char*> kept;  // still there afterwards, in either mode
    const char* linkInTrash;        // what "Recy" moves as a link, if anything
};

// Whatever stands at the path is removed first so the link can be created there, pointing at the
// target's host path.
void ReplaceByLink(Sandbox& box, const char* path, const char* target) {
    fs::remove_all(box.hostPath(path));
    box.symlink(path, box.hostPath(target));
}

std::vector<RaceCase> Cases() {
    return {
        {"a file row whose path now holds a folder",
         {{"C:\\Temp\\a.tmp", false}},
         [](Sandbox& box) {
             // The file is removed and a folder with a file inside is put at the same path; both
             // modes must log the row and leave inner.txt in place.
             fs::remove(box.hostPath("C:\\Temp\\a.tmp"));
             box.file("C:\\Temp\\a.tmp\\inner.txt");
         },
         {"C:\\Temp\\a.tmp"},
         {"C:\\Temp\\a.tmp"},
         {},
         {"C:\\Temp\\a.tmp\\inner.txt"},
         nullptr},
        {"a file row whose path now holds a link to a folder",
         {{"C:\\Temp\\a.tmp", false}},
         [](Sandbox& box) { ReplaceByLink(box, "C:\\Temp\\a.tmp", "C:\\Important"); },
         {},
         {},
         {"C:\\Temp\\a.tmp"},
         {},
         "a.tmp"},
        {"a folder row whose folder was replaced by a link",
         {{"C:\\Temp\\dir\\", true}},
         [](Sandbox& box) { ReplaceByLink(box, "C:\\Temp\\dir", "C:\\Important"); },
         {"C:\\Temp\\dir\\"},
         {},
         {},
         {},
         "dir"},
        {"rows below a folder that was replaced by a link",
         {{"C:\\Temp\\dir\\a.tmp", false}, {"C:\\Temp\\dir\\", true}},
         [](Sandbox& box) { ReplaceByLink(box, "C:\\Temp\\dir", "C:\\Important"); },
         {"C:\\Temp\\dir\\a.tmp", "C:\\Temp\\dir\\"},
         {"C:\\Temp\\dir\\a.tmp"},
         {},
         {},
         "dir"},
    };
}

// Builds the disk and the results the search would have produced, with the precious folder beside
// them, and applies the case's change last so it happens after the results exist.
class RaceSandbox : public Sandbox {
public:
    explicit RaceSandbox(const RaceCase& c) {
        // The clock is fixed so every expected line carries the same time prefix.
        localTime({2024, 5, 1, 9, 5, 3, 0});
        file("C:\\Important\\precious.txt", "keep");
        // A file with the row's own name sits in the precious folder, so a cleanup that followed a
        // link to a.tmp would change its content.
        file("C:\\Important\\a.tmp", "keep");
        for (const Row& row : c.rows) {
            if (row.isFolder) {
                folder(row.path);
            } else {
                file(row.path);
            }
        }
        results.clear();
        for (const Row& row : c.rows) {
            // Every row goes under the same item with the default check state.
            results.addResult("junk", row.path, false, 0, row.isFolder);
        }
        c.change(*this);
    }

    SearchResults results;
};

TEST(CleanupRaceTest, ChangesOnDiskNeverWidenWhatIsDeleted) {
    for (const RaceCase& c : Cases()) {
        for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::string(mode));
            RaceSandbox box(c);
            RecordingSink sink;
            // The engine is called directly on the sandbox's platform and results, with false as
            // the fourth argument.
            CleanupResults(box.platform(), box.results, mode, false, sink);

            const auto& failed = mode == kDeleteMode ? c.failedInDel : c.failedInRecy;
            // Expected lines: the start line, one cannot-delete line per failed row in the case's
            // order, then the finish line.
            std::vector<std::string> expected = {"9:05:03" + std::string(CleanupText::Start)};
            for (const char* path : failed) {
                expected.push_back("9:05:03" + std::string(CleanupText::CannotDelete) + path +
                                   std::string(CleanupText::AccessDenied));
            }
            expected.push_back("9:05:03" + std::string(CleanupText::Finished));
            EXPECT_THAT(sink.lines, ElementsAreArray(expected));

            EXPECT_EQ(box.content("C:\\Important\\precious.txt"), "keep");
            EXPECT_EQ(box.content("C:\\Important\\a.tmp"), "keep");
            for (const char* path : c.gone) {
                EXPECT_FALSE(box.exists(path)) << path;
            }
            for (const char* path : c.kept) {
                EXPECT_TRUE(box.exists(path)) << path;
            }
            // With no link expected the name part is empty, but that path is only checked when a
            // link name is set.
            fs::path trashed = box.trashFolder() + "/files/" + (c.linkInTrash ? c.linkInTrash : "");
            if (mode == kRecycleMode && c.linkInTrash) {
                // is_symlink checks that the link itself was moved into the trash, not the folder
                // it points to.
                EXPECT_TRUE(fs::is_symlink(trashed));
            } else {
                // Otherwise nothing may reach the trash: its files folder is either absent or
                // empty.
                EXPECT_TRUE(!fs::exists(box.trashFolder() + "/files") ||
                            fs::is_empty(box.trashFolder() + "/files"));
            }
        }
    }
}

}  // namespace
}  // namespace tidora
