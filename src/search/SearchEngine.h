#pragma once

// The search: turns the checked cleanup rules of a scheme into search targets, walks every
// fixed drive depth first, and files every entry that a target accepts into the results,
// after asking the protection rules about it. The first target in scheme order that accepts an
// entry decides its group. When every target names a folder on a drive, the walk enters only
// the folders on the way down to those folders and, where a target takes everything below its
// folder, the folders inside; the results are those of the full walk, found in the same order.
//
// The results are filed on the caller's thread, in the order of the sequential walk; other
// threads may list folders ahead of it. The sink is how the window stays responsive (once per
// listed folder) and how it learns what happened.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "protection/ProtectionStore.h"
#include "search/CompiledMask.h"
#include "search/SearchResults.h"
#include "storage/SchemeTree.h"

namespace tidora {

// How a target's location takes part in the test.
enum SearchKind : std::int32_t {
    kSearchFolderOnly = 0,       // a folder path, its own entries only
    kSearchLocalDisks = 1,       // all local hard disks: files by pattern alone
    kSearchFolderText = 4,       // the location (the rule's pattern) is a text the path contains
    kSearchFolderAndBelow = 19,  // a folder path with everything below it
};

// One search target, made from one checked cleanup rule.
struct SearchInfo {
    std::string itemName;  // the cleanup item the rule belongs to: the result group's name
    std::string location;  // after variable expansion; for kSearchFolderText the rule's pattern
    std::string pattern;
    std::int32_t kind = kSearchFolderOnly;
};

// Builds one target per checked cleanup rule of `scheme`, in tree order: caption rows, rules
// that are not exactly checked and rules located "未定义" take no part. A location beginning
// with an environment directory variable gets that variable replaced by its folder.
std::vector<SearchInfo> BuildSearchTargets(const SchemeTree& scheme, Platform& platform);

// What the search reports while it runs. Every call comes from the searching thread.
class SearchSink {
public:
    virtual ~SearchSink() = default;

    // One log line per fixed drive, appended before any drive is walked.
    virtual void drivePrepared(char drive, const std::string& line) {}
    // Drive number `index` (from 0) starts and ends: its log line is replaced by `line`.
    virtual void driveStarted(std::size_t index, char drive, const std::string& line) {}
    virtual void driveDone(std::size_t index, char drive, const std::string& line) {}
    // A folder is about to be listed (for a progress display; the text is valid during the call).
    virtual void folderEntered(std::string_view folder) {}
    // A folder has been listed: the moment to let the user interface process pending messages.
    virtual void folderDone() {}
    // A row was appended to the results (a result or a blocked entry).
    virtual void entryAdded(ResultRef row) {}
};

// The counters of one search.
struct SearchSummary {
    bool searched = false;        // false when no target existed and nothing was walked
    std::int32_t foundCount = 0;  // results added; blocked entries are not counted
    std::int64_t totalSize = 0;   // their sizes; blocked entries are not included
    std::uint32_t blockedCount = 0;
    bool hasItemGroups = false;  // at least one result group beside the blocked group
};

// The status texts after a search: the caption of the status line and the hint of the
// blocked-entries button (empty when nothing was blocked).
struct SearchStatusTexts {
    std::string caption;
    std::string blockedHint;
};
SearchStatusTexts BuildSearchStatusTexts(const SearchSummary& summary);

// The log lines of drive `drive` ('C'): waiting, being searched since `time`, done.
std::string DrivePreparedLine(char drive);
std::string DriveSearchingLine(std::string_view time, char drive);
std::string DriveDoneLine(std::string_view time, char drive);

class SearchEngine {
public:
    SearchEngine(Platform& platform, const ProtectionStore& protection, SearchResults& results,
                 SearchSink& sink);

    // The search button's work: resets the counters, builds the targets and, when there is at
    // least one, empties the results and walks every fixed drive into them. Without a target
    // nothing else changes and the summary says so.
    SearchSummary Search(const SchemeTree& scheme);

    // How many threads list folders, the search's own included: 0 (the default) one per core,
    // 1 the search's own alone.
    void setListingThreads(unsigned threads) { listingThreads_ = threads; }

    // Whether results carry their files' sizes (the default). A caller that shows no size, such
    // as a cleanup straight after the search, turns them off and saves one look at every result.
    void setSizesWanted(bool wanted) { sizesWanted_ = wanted; }

    // Replaces the targets; true when there is at least one (the search button's state).
    bool setTargets(std::vector<SearchInfo> targets);
    const std::vector<SearchInfo>& targets() const { return targets_; }

    // Walks one folder tree (path ending in "\"): each folder's entries are tested before the
    // folder itself, and nothing in or named like a drive's recycle-bin folder is tested.
    void WalkFolder(std::string_view folder);

    // Tests one entry against the targets and records it at the first that accepts it.
    void TestFoundEntry(std::string_view path, bool isFolder, std::int64_t size);

    // Adds one result under the group of `itemName` and counts it.
    void AddResult(std::string_view itemName, std::string_view path, bool hint, std::int64_t size,
                   bool isFolder);

    std::int32_t foundCount() const { return foundCount_; }
    std::int64_t totalSize() const { return totalSize_; }
    SearchSummary summary() const;

private:
    // What can be worked out once per target instead of once per entry.
    struct CompiledTarget {
        bool everyName;  // the pattern "*.*" accepts without a pattern test
        CompiledMask mask;
        bool matchesNothing;  // the location holds an unresolved variable's marker
    };

    // Whether the entries of one listed folder contain a target's location. The positions at
    // which FindSubText tries the location depend only on the bytes before them, so every entry
    // of a folder shares the tries that lie wholly inside the folder's text: when one of them
    // matches, every entry contains the location; otherwise only the tries from `resume` on,
    // which reach into the entry's own name, are left to make for each entry.
    struct LocationScan {
        enum State : std::uint8_t { kUnknown, kInFolder, kResume };
        State state = kUnknown;
        std::uint32_t resume = 1;  // 1-based start of the tries left to make
    };

    // One level of the walk: the folder being listed and its location scans, one per target,
    // worked out when a test first needs them.
    struct Level {
        std::string folder;
        std::vector<LocationScan> scans;
    };

    // An entry as the walk meets it: the folder it lies in is the first `folderLength` bytes.
    struct Entry {
        std::string_view path;
        std::string_view name;  // empty for a folder
        std::size_t folderLength;
        bool isFolder;
        Level* level = nullptr;  // the listed folder whose text begins the path, when known
    };

    bool accepts(std::size_t index, const Entry& entry) const;
    bool containsLocation(std::size_t index, const Entry& entry) const;
    const SearchInfo* firstAccepting(const Entry& entry) const;
    void record(const SearchInfo& target, std::string_view path, bool isFolder, std::int64_t size);
    void setPruning();
    // Whether a folder (ending in "\") can hold a result or lie on the way to one.
    bool mayHoldResults(std::string_view folder) const;
    // Whether the file `name` in `folder` will be recorded, so its size will be asked for.
    bool wantsSize(std::string_view folder, std::string_view name) const;
    void walk(FolderWalk& folders, ListedFolder& listing, std::size_t depth, bool inRecycleBin);

    Platform& platform_;
    const ProtectionStore& protection_;
    SearchResults& results_;
    SearchSink& sink_;

    std::vector<SearchInfo> targets_;
    std::vector<CompiledTarget> compiled_;
    bool pruned_ = false;       // every target names a folder on a drive
    bool namesDecide_ = false;  // every target accepts a file by its name alone
    unsigned listingThreads_ = 0;
    bool sizesWanted_ = true;
    std::int32_t foundCount_ = 0;
    std::int64_t totalSize_ = 0;

    // The folder being listed at each depth of the walk, and the path of the file under test:
    // reused from folder to folder so the walk allocates only when a path grows past any
    // before it. A deque, so a level stays put while deeper levels are added.
    std::deque<Level> levels_;
    std::string filePath_;
};

}  // namespace tidora
