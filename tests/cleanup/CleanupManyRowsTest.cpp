// Cleanups of many rows in many folders, which the platform removes several folders at a time:
// the outcome on disk and in the log is the one of removing the rows one by one, and a stop
// request still ends the run right after the row it came in.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "CleanupTestSupport.h"
#include "support/HoldingProcess.h"
#include "support/StubPlatform.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 24;
constexpr int kFilesPerFolder = 60;  // 1,440 rows: more than one batch, many rows per thread

std::string FolderName(int folder) {
    return "C:\\Junk\\f" + std::to_string(folder) + "\\";
}

std::string FileName(int folder, int file) {
    return FolderName(folder) + "r" + std::to_string(file) + ".tmp";
}

// The platform as it was before rows were removed in batches: every row through cleanFile.
class OneRowAtATime : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    Status cleanFile(std::string_view path, bool toRecycleBin) override {
        return inner_.cleanFile(path, toRecycleBin);
    }
};

class CleanupManyRows : public CleanupFixture {
protected:
    // Every kind of row a large cleanup meets, spread over the folders: rows left unchecked, a
    // folder swapped for a link to precious files, a vanished file, a folder where a file was,
    // a file in use, and a second item whose rows come back to folders already passed.
    void buildScene() {
        fs::remove_all(root() + "/C");
        fs::remove_all(root() + "/moved-f3");
        fs::create_directories(root() + "/C");
        results.clear();
        int row = 0;
        for (int folder = 0; folder < kFolders; ++folder) {
            for (int file = 0; file < kFilesPerFolder; ++file, ++row) {
                this->file(FileName(folder, file), "junk");
                ResultRef added =
                    results.addResult("junk", FileName(folder, file), false, 0, false);
                if (row % 11 == 3) {
                    results.setChecked(added, false);
                }
            }
        }
        for (int folder = 0; folder < kFolders; folder += 5) {
            file(FolderName(folder) + "late.log", "junk");
            results.addResult("logs", FolderName(folder) + "late.log", false, 0, false);
        }
        for (int file = 0; file < kFilesPerFolder; ++file) {
            this->file("C:\\Precious\\r" + std::to_string(file) + ".tmp", "keep");
        }
        fs::rename(hostPath(FolderName(3)), root() + "/moved-f3");
        symlink(FolderName(3).substr(0, FolderName(3).size() - 1), hostPath("C:\\Precious"));
        fs::remove(hostPath(FileName(7, 10)));
        fs::remove(hostPath(FileName(9, 20)));
        file(FileName(9, 20) + "\\inner.txt", "keep");
        holder_ = std::make_unique<HoldingProcess>(hostPath(FileName(11, 30)),
                                                   HoldingProcess::Hold::Open);
    }

    // Every file left on the drive and elsewhere in the sandbox, with its content.
    std::map<std::string, std::string> filesLeft() const {
        std::map<std::string, std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(root())) {
            if (!entry.is_symlink() && entry.is_regular_file()) {
                std::ifstream in(entry.path());
                left[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return left;
    }

    std::unique_ptr<HoldingProcess> holder_;
};

TEST_F(CleanupManyRows, EndAsWhenTheRowsAreRemovedOneByOne) {
    buildScene();
    ASSERT_TRUE(holder_->holding());
    OneRowAtATime oneByOne(platform());
    const std::vector<std::string> expectedLines = run(kDeleteMode, false, &oneByOne);
    const std::map<std::string, std::string> expectedLeft = filesLeft();

    buildScene();
    EXPECT_EQ(run(kDeleteMode), expectedLines);
    EXPECT_EQ(filesLeft(), expectedLeft);

    // What one by one means here, spelt out.
    std::vector<std::string> failures;
    for (int file = 0; file < kFilesPerFolder; ++file) {
        if ((3 * kFilesPerFolder + file) % 11 != 3) {
            failures.push_back(Failure(FileName(3, file)));
        }
    }
    failures.push_back(Failure(FileName(9, 20)));
    failures.push_back(Failure(FileName(11, 30)));
    std::vector<std::string> lines = sink.lines;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), failures);
    EXPECT_TRUE(exists(FileName(11, 30)));
    EXPECT_EQ(content(FileName(9, 20) + "\\inner.txt"), "keep");
    EXPECT_FALSE(exists(FileName(0, 0)));
    EXPECT_TRUE(exists(FileName(0, 3)));  // unchecked
    EXPECT_FALSE(exists(FolderName(20) + "late.log"));
    for (int file = 0; file < kFilesPerFolder; ++file) {
        EXPECT_EQ(content("C:\\Precious\\r" + std::to_string(file) + ".tmp"), "keep");
    }
}

TEST_F(CleanupManyRows, AStopEndsTheRunAfterItsRowWhereverABatchEnds) {
    // atRow counts the blocked group and the first item's group before the first file row.
    constexpr std::size_t kFirstFileRow = 2;
    for (std::size_t stopRow : {kFirstFileRow + 40, kFirstFileRow + 1023, kFirstFileRow + 1300}) {
        SCOPED_TRACE(stopRow);
        buildScene();
        holder_.reset();
        sink = RecordingSink{};
        sink.atRow = [&](std::size_t row) {
            if (row == stopRow) {
                RequestCleanupStop(platform(), sink);
            }
        };
        run(kDeleteMode);
        EXPECT_FALSE(sink.finished);
        for (int folder = 0; folder < kFolders; ++folder) {
            if (folder == 3) {
                continue;  // a link to precious files: nothing in it goes
            }
            for (int file = 0; file < kFilesPerFolder; ++file) {
                if ((folder == 7 && file == 10) || (folder == 9 && file == 20)) {
                    continue;  // vanished before the run, or a folder now
                }
                const std::size_t row = kFirstFileRow + folder * kFilesPerFolder + file;
                const bool checked = (row - kFirstFileRow) % 11 != 3;
                EXPECT_EQ(exists(FileName(folder, file)), !checked || row > stopRow)
                    << FileName(folder, file);
            }
        }
        sink.atRow = nullptr;
    }
}

}  // namespace
}  // namespace tidora
