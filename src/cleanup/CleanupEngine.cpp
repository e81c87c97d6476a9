#include "cleanup/CleanupEngine.h"

#include <algorithm>

#include "text/Text.h"

namespace tidora {

namespace {

bool IsLeadByte(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// Whether every folder on the way to `path` (below the drive root) is still a real folder. The
// platform never follows a link at the end of a path, but it would follow one put in place of a
// folder further up, and then a row would act on something the search never saw.
bool WayIsRealFolders(Platform& platform, std::string_view path) {
    if (path.size() < 4) {
        return true;
    }
    const std::size_t last = path.size() - 1;  // a folder row's own final "\" is not on the way
    for (std::size_t i = 3; i < last; ++i) {
        if (IsLeadByte(path[i])) {
            ++i;  // the second byte of a double-byte character can be a "\" byte
        } else if (path[i] == '\\' &&
                   platform.entryKind(path.substr(0, i + 1)) != EntryKind::Directory) {
            return false;
        }
    }
    return true;
}

// One cleanup run: the progress counter and the row procedure.
class CleanupRun {
public:
    CleanupRun(Platform& platform, const SearchResults& results, std::string_view mode,
               CleanupSink& sink)
        : platform_(platform),
          results_(results),
          sink_(sink),
          deleting_(mode == kDeleteMode),
          recycling_(mode == kRecycleMode),
          maximum_(static_cast<std::int64_t>(results.childRowCount())) {}

    // Walks every row in tree order; false when a stop request ended the walk.
    bool walkRows() {
        for (std::optional<ResultRef> row = results_.first(); row; row = results_.next(*row)) {
            advance();
            if (StopRequested) {
                return false;
            }
            sink_.rowDone();
            if (results_.kind(*row) == ResultRowKind::Result &&
                results_.checkState(*row) == csCheckedNormal) {
                clean(results_.record(*row));
            }
        }
        return true;
    }

    void finish() { sink_.setProgressPosition(maximum_); }

private:
    // The panel never shows more than its maximum; group rows count too, so the walk passes it.
    void advance() {
        ++position_;
        sink_.setProgressPosition(std::min(position_, maximum_));
    }

    void clean(const tfinded& row) {
        if (!deleting_ && !recycling_) {
            return;
        }
        std::string_view path = row.pathOrName;
        // A folder now standing at a file row's path is not the user's choice: it is neither
        // moved (which would take its contents along) nor even has its attributes changed.
        if (!WayIsRealFolders(platform_, path) ||
            (!row.isFolder && platform_.entryKind(path) == EntryKind::Directory)) {
            sink_.addLogLine(FailureLine(platform_, path));
        } else {
            platform_.clearAttributes(path);
            bool done = recycling_ ? recycle(row) : remove(row);
            if (!done && platform_.entryKind(path) != EntryKind::None) {
                sink_.addLogLine(FailureLine(platform_, path));
            }
        }
        if (recycling_) {
            advance();
        }
    }

    // A folder is removed only when empty; what the search did not list stays.
    bool remove(const tfinded& row) {
        return row.isFolder ? platform_.removeDirectory(row.pathOrName).ok
                            : platform_.deleteFile(row.pathOrName).ok;
    }

    // A folder goes as one object with everything in it, named without its final "\". Rows hit
    // by a stop request are still folders: the request only keeps the next row from running.
    bool recycle(const tfinded& row) {
        if (row.isFolder) {
            return MoveToRecycleBin(platform_, ExcludeTrailingPathDelimiter(row.pathOrName));
        }
        return MoveToRecycleBin(platform_, row.pathOrName);
    }

    Platform& platform_;
    const SearchResults& results_;
    CleanupSink& sink_;
    const bool deleting_;
    const bool recycling_;
    const std::int64_t maximum_;
    std::int64_t position_ = 0;
};

}  // namespace

void BeginCleanupLog(Platform& platform, const SearchResults& results, CleanupSink& sink) {
    sink.cleanupStarted();
    StopRequested = false;
    sink.setProgressMaximum(static_cast<std::int64_t>(results.childRowCount()));
    sink.setProgressPosition(0);
    sink.clearLog();
    sink.addLogLine(StampedLine(platform, CleanupText::Start));
}

void CleanupResults(Platform& platform, const SearchResults& results, std::string_view mode,
                    bool emptyRecycleBin, CleanupSink& sink) {
    BeginCleanupLog(platform, results, sink);
    CleanupRun run(platform, results, mode, sink);
    if (!run.walkRows()) {
        return;  // the stop handler has written its line; nothing more is said
    }
    sink.cleanupFinished();
    if (emptyRecycleBin) {
        sink.addLogLine(StampedLine(platform, CleanupText::EmptyingRecycleBin));
        (void)EmptyRecycleBin(platform);
        sink.addLogLine(StampedLine(platform, CleanupText::RecycleBinEmptied));
    }
    sink.addLogLine(StampedLine(platform, CleanupText::Finished));
    run.finish();
}

bool MoveToRecycleBin(Platform& platform, std::string_view path) {
    return platform.moveToRecycleBin(path).ok;
}

Status EmptyRecycleBin(Platform& platform) {
    return platform.emptyRecycleBin();
}

}  // namespace tidora
