#include "cleanup/CleanupEngine.h"

#include <algorithm>
#include <vector>

#include "text/Text.h"

namespace tidora {

namespace {

// The paths of every row the user did not choose: blocked rows, and result rows that are not
// checked. Sorted, so the rows below a folder are found by one binary search.
std::vector<std::string_view> UnchosenPaths(const SearchResults& results) {
    std::vector<std::string_view> paths;
    for (std::optional<ResultRef> row = results.first(); row; row = results.next(*row)) {
        const ResultRowKind kind = results.kind(*row);
        if (kind == ResultRowKind::Blocked ||
            (kind == ResultRowKind::Result && results.checkState(*row) != csCheckedNormal)) {
            paths.push_back(results.record(*row).pathOrName);
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Whether any of the sorted `paths` lies inside `folder` (a path ending in "\").
bool AnyInside(const std::vector<std::string_view>& paths, std::string_view folder) {
    auto first = std::upper_bound(paths.begin(), paths.end(), folder);
    return first != paths.end() && first->starts_with(folder);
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
          maximum_(static_cast<std::int64_t>(results.childRowCount())) {
        if (recycling_) {
            unchosen_ = UnchosenPaths(results);
        }
    }

    // Walks every row in tree order; false when a stop request ended the walk. Files to delete
    // are gathered and removed together, so that the platform can remove them side by side; a
    // row is still removed only after its own turn, and before any folder row that follows it.
    bool walkRows() {
        for (std::optional<ResultRef> row = results_.first(); row; row = results_.next(*row)) {
            advance();
            if (StopRequested) {
                deletePending();
                return false;
            }
            sink_.rowDone();
            if (results_.kind(*row) != ResultRowKind::Result ||
                results_.checkState(*row) != csCheckedNormal) {
                continue;
            }
            const tfinded& record = results_.record(*row);
            if (deleting_ && !record.isFolder) {
                pending_.push_back(record.pathOrName);
                if (pending_.size() == kDeleteBatch) {
                    deletePending();
                }
            } else {
                deletePending();
                clean(record);
            }
        }
        deletePending();
        return true;
    }

    void finish() { sink_.setProgressPosition(maximum_); }

private:
    // As many files as a local disk deletes in a few milliseconds: the window pumps no messages
    // while a batch is removed.
    static constexpr std::size_t kDeleteBatch = 1024;

    void deletePending() {
        if (pending_.empty()) {
            return;
        }
        const std::vector<Status> statuses = platform_.cleanFiles(pending_, false);
        for (std::size_t index = 0; index < pending_.size(); ++index) {
            if (!statuses[index].ok && stillThere(pending_[index])) {
                sink_.addLogLine(FailureLine(platform_, pending_[index]));
            }
        }
        pending_.clear();
    }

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
        if (!mayTouch(row)) {
            // Say why in the program's own words: it is no rights problem.
            sink_.addLogLine(KeptFolderLine(platform_, path));
        } else if (!act(row) && stillThere(path)) {
            sink_.addLogLine(FailureLine(platform_, path));
        }
        if (recycling_) {
            advance();
        }
    }

    // A folder now standing at a file row's path is not the user's choice: the platform leaves it
    // alone, attributes included, as it looks at the path anyway. A folder that goes to the
    // recycle bin whole must not take along a row the user left unchecked or a protection rule
    // holds back: the user chose none of those.
    bool mayTouch(const tfinded& row) const {
        return !row.isFolder || !recycling_ || !AnyInside(unchosen_, row.pathOrName);
    }

    // True when the row's object is gone or in the recycle bin.
    bool act(const tfinded& row) {
        if (!row.isFolder) {
            return platform_.cleanFile(row.pathOrName, recycling_).ok;
        }
        platform_.clearAttributes(row.pathOrName);
        return recycling_ ? recycleFolder(row) : removeFolder(row);
    }

    // Only a path that certainly holds nothing is gone: when the system cannot tell (a folder
    // without search permission, a path too long), the object counts as still there.
    bool stillThere(std::string_view path) const {
        return !platform_.entryKindIfKnown(path).missing;
    }

    // A folder is removed only when empty; what the search did not list stays.
    bool removeFolder(const tfinded& row) { return platform_.removeDirectory(row.pathOrName).ok; }

    // A folder goes as one object, named without its final "\"; the platform moves it only while
    // it is empty, so what the search did not list stays, as in direct deletion. Rows hit by a
    // stop request are still folders: the request only keeps the next row from running.
    bool recycleFolder(const tfinded& row) {
        return MoveToRecycleBin(platform_, ExcludeTrailingPathDelimiter(row.pathOrName));
    }

    Platform& platform_;
    const SearchResults& results_;
    CleanupSink& sink_;
    const bool deleting_;
    const bool recycling_;
    const std::int64_t maximum_;
    std::int64_t position_ = 0;
    std::vector<std::string_view> unchosen_;  // "Recy" only
    std::vector<std::string_view> pending_;   // "Del" only: file rows whose turn has come
};

// The platform's view of one cleanup, from its first row to its end however it ends.
class PlatformCleanup {
public:
    explicit PlatformCleanup(Platform& platform) : platform_(platform) { platform_.beginCleanup(); }
    ~PlatformCleanup() { platform_.endCleanup(); }
    PlatformCleanup(const PlatformCleanup&) = delete;
    PlatformCleanup& operator=(const PlatformCleanup&) = delete;

private:
    Platform& platform_;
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
    PlatformCleanup cleanup(platform);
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
