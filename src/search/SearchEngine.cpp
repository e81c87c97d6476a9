#include "search/SearchEngine.h"

#include <algorithm>

#include "locations/Locations.h"
#include "search/SearchTexts.h"
#include "text/Text.h"

namespace tidora {

namespace {

constexpr std::string_view kEveryName = "*.*";

// The location of a rule with its leading environment directory variable replaced. The
// variables are tried in their fixed order against the location as written; a location can
// begin with only one of them.
std::string ExpandLocation(Platform& platform, const std::string& location) {
    std::string expanded = location;
    for (std::string_view variable : kEnvDirVariables) {
        if (FindSubText(location, variable, 1) == 1) {
            expanded = ReplaceText(location, variable, ResolveEnvDir(platform, variable));
        }
    }
    return expanded;
}

SearchInfo MakeTarget(Platform& platform, const tWhatFind& rule, const std::string& itemName) {
    SearchInfo target;
    target.itemName = itemName;
    target.pattern = rule.pattern;
    if (rule.location == kLocalHardDisksLocation) {
        target.kind = kSearchLocalDisks;
        target.location = rule.location;
    } else if (rule.location == kFolderLocation) {
        target.kind = kSearchFolderText;
        target.location = rule.pattern;
    } else {
        target.kind = rule.subfolders ? kSearchFolderAndBelow : kSearchFolderOnly;
        target.location = ExpandLocation(platform, rule.location);
    }
    return target;
}

// Whether a path lies in or is named like a recycle-bin folder of a drive root.
bool InRecycleBin(std::string_view path) {
    return FindSubText(path, SearchText::RecycledFolder, 1) > 0 ||
           FindSubText(path, SearchText::RecyclerFolder, 1) > 0;
}

// "X:\..." with a drive letter.
bool IsDrivePath(std::string_view path) {
    return path.size() >= 3 && path[1] == ':' && path[2] == '\\' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Whether `text` begins with `prefix`, ASCII letters compared as FindSubText compares them.
bool StartsWithText(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (FoldAscii(text[i]) != FoldAscii(prefix[i])) {
            return false;
        }
    }
    return true;
}

std::string DriveRoot(char drive) {
    return std::string(1, drive) + ":\\";
}

}  // namespace

std::vector<SearchInfo> BuildSearchTargets(const SchemeTree& scheme, Platform& platform) {
    std::vector<SearchInfo> targets;
    const NodeTree<tWhatFind>& tree = scheme.tree();
    // Rules are the children of the items; whatever hangs below them takes no part, however
    // deep it goes, so only those two levels are visited.
    for (NodeId item : tree.children(kNoNode)) {
        for (NodeId node : tree.children(item)) {
            if (scheme.isCaptionRow(node) || tree.attributes(node).checkState != csCheckedNormal) {
                continue;
            }
            const tWhatFind& rule = scheme.record(node);
            if (rule.location != kUndefinedLocation) {
                targets.push_back(MakeTarget(platform, rule, scheme.record(item).nodeName));
            }
        }
    }
    return targets;
}

SearchStatusTexts BuildSearchStatusTexts(const SearchSummary& summary) {
    SearchStatusTexts texts;
    if (summary.hasItemGroups) {
        const std::int64_t kilobytes = summary.totalSize / 1024;
        texts.caption = std::string(SearchText::SearchDone) + std::string(SearchText::FoundBefore) +
                        IntToStr(summary.foundCount) + std::string(SearchText::FoundAfter);
        if (kilobytes < 1024) {
            texts.caption += IntToStr(kilobytes) + std::string(SearchText::KilobytesSpace);
        } else {
            texts.caption += IntToStr(kilobytes / 1024) + std::string(SearchText::MegabytesSpace);
        }
    }
    if (summary.blockedCount > 0) {
        texts.blockedHint = std::string(SearchText::BlockedHintBefore) +
                            IntToStr(summary.blockedCount) +
                            std::string(SearchText::BlockedHintAfter);
        if (texts.caption.empty()) {
            texts.caption = texts.blockedHint;
        }
    }
    return texts;
}

std::string DrivePreparedLine(char drive) {
    return std::string(SearchText::DrivePrepared) + DriveRoot(drive);
}

std::string DriveSearchingLine(std::string_view time, char drive) {
    return std::string(time) + std::string(SearchText::DriveSearching) + DriveRoot(drive);
}

std::string DriveDoneLine(std::string_view time, char drive) {
    return std::string(time) + std::string(SearchText::DriveSearched) + DriveRoot(drive) +
           std::string(SearchText::DriveDone);
}

SearchEngine::SearchEngine(Platform& platform, const ProtectionStore& protection,
                           SearchResults& results, SearchSink& sink)
    : platform_(platform), protection_(protection), results_(results), sink_(sink) {}

bool SearchEngine::setTargets(std::vector<SearchInfo> targets) {
    targets_ = std::move(targets);
    compiled_.clear();
    for (const SearchInfo& target : targets_) {
        // "*.*" is recognised without regard to case for the local disks only.
        const bool everyName = target.kind == kSearchLocalDisks
                                   ? StrCompareText(target.pattern, kEveryName) == 0
                                   : StrCompare(target.pattern, kEveryName) == 0;
        // A location built from an unresolved variable names no folder the user chose, even
        // where a real folder happens to be called like the marker.
        const bool matchesNothing =
            target.kind != kSearchLocalDisks && LocationMatchesNothing(target.location);
        compiled_.push_back({everyName, CompiledMask(target.pattern), matchesNothing});
    }
    setPruning();
    // The local disks' targets look at a file's name only, so the walk's threads need no path
    // to tell which sizes the results will ask for.
    namesDecide_ = std::all_of(targets_.begin(), targets_.end(), [](const SearchInfo& target) {
        return target.kind == kSearchLocalDisks;
    });
    return !targets_.empty();
}

SearchSummary SearchEngine::Search(const SchemeTree& scheme) {
    foundCount_ = 0;
    totalSize_ = 0;
    if (!setTargets(BuildSearchTargets(scheme, platform_))) {
        return {};
    }
    results_.clear();
    const std::string drives = GetFixedDriveLetters(platform_);
    for (char drive : drives) {
        sink_.drivePrepared(drive, DrivePreparedLine(drive));
    }
    for (std::size_t index = 0; index < drives.size(); ++index) {
        const char drive = drives[index];
        const std::string time = platform_.longTimeText(platform_.localTime());
        sink_.driveStarted(index, drive, DriveSearchingLine(time, drive));
        WalkFolder(DriveRoot(drive));
        sink_.driveDone(index, drive, DriveDoneLine(time, drive));
    }
    results_.shrinkToFit();
    return summary();
}

SearchSummary SearchEngine::summary() const {
    return {true, foundCount_, totalSize_, results_.blockedCount(), results_.hasItemGroups()};
}

void SearchEngine::WalkFolder(std::string_view folder) {
    if (!mayHoldResults(folder)) {
        return;
    }
    FolderWalkOptions options;
    options.threads = listingThreads_;
    if (pruned_) {
        options.enter = [this](std::string_view child) {
            return !InRecycleBin(child) && mayHoldResults(child);
        };
    }
    if (sizesWanted_) {
        options.wantsSize = [this](std::string_view folder, std::string_view name) {
            return wantsSize(folder, name);
        };
    }
    std::unique_ptr<FolderWalk> folders = platform_.walkFolders(std::move(options));
    if (levels_.empty()) {
        levels_.emplace_back();
    }
    levels_[0].folder.assign(folder);
    ListedFolderPtr root = folders->root(folder);
    walk(*folders, *root, 0, InRecycleBin(folder));
}

void SearchEngine::setPruning() {
    pruned_ = !targets_.empty();
    for (const SearchInfo& target : targets_) {
        const bool namesFolder =
            target.kind == kSearchFolderOnly || target.kind == kSearchFolderAndBelow;
        if (!namesFolder || !IsDrivePath(target.location)) {
            pruned_ = false;
        }
    }
}

bool SearchEngine::mayHoldResults(std::string_view folder) const {
    if (!pruned_ || folder.find(':', 2) != std::string_view::npos) {
        return true;
    }
    // A location begins with a drive, and no name holds ":", so a path contains a location
    // only from its first byte on: results lie in the folders on the way down to a location,
    // and, for a location with everything below it, in the folders inside it.
    for (const SearchInfo& target : targets_) {
        const std::string_view location = target.location;
        if (StartsWithText(location, folder) ||
            (target.kind == kSearchFolderAndBelow && StartsWithText(folder, location))) {
            return true;
        }
    }
    return false;
}

bool SearchEngine::wantsSize(std::string_view folder, std::string_view name) const {
    if (namesDecide_) {
        return firstAccepting({{}, name, folder.size(), false}) != nullptr;
    }
    thread_local std::string path;  // called once per file, on the walk's threads
    path.assign(folder).append(name);
    return firstAccepting({path, name, folder.size(), false}) != nullptr;
}

void SearchEngine::walk(FolderWalk& folders, ListedFolder& listing, std::size_t depth,
                        bool inRecycleBin) {
    if (levels_.size() == depth + 1) {
        levels_.emplace_back();
    }
    Level& level = levels_[depth];
    level.scans.assign(targets_.size(), LocationScan{});
    const std::string& folder = level.folder;
    // A recycle-bin text can only begin in an entry's name, or at the ":\" of a drive root.
    const bool namesCanReachBin = folder.size() >= 2 && folder[folder.size() - 2] == ':';
    sink_.folderEntered(folder);
    for (std::size_t index = 0; index < listing.entryCount(); ++index) {
        const std::string_view name = listing.name(index);
        if (name == "." || name == "..") {
            continue;
        }
        const bool skipped =
            inRecycleBin || ((namesCanReachBin || name.find(':') != std::string_view::npos) &&
                             InRecycleBin(std::string(folder) + std::string(name)));
        if (listing.isDirectory(index)) {
            std::string& child = levels_[depth + 1].folder;
            child.assign(folder).append(name).push_back('\\');
            if (ListedFolderPtr inner = folders.child(listing, index)) {
                walk(folders, *inner, depth + 1, skipped);
            }
            if (!skipped) {
                // The deeper levels used other buffers, so the child's path is still intact.
                const std::string& path = levels_[depth + 1].folder;
                const SearchInfo* target = firstAccepting({path, {}, path.size(), true, &level});
                if (target) {
                    record(*target, path, true, 0);
                }
            }
            continue;
        }
        // The walk's own test of the file, made while it listed the folder, spares the second.
        if (skipped || listing.passedBy(index)) {
            continue;
        }
        filePath_.assign(folder).append(name);
        const SearchInfo* target = firstAccepting({filePath_, name, folder.size(), false, &level});
        if (target) {
            const std::uint64_t size = sizesWanted_ ? listing.size(index) : 0;
            record(*target, filePath_, false, static_cast<std::int64_t>(size));
        }
    }
    sink_.folderDone();
}

void SearchEngine::TestFoundEntry(std::string_view path, bool isFolder, std::int64_t size) {
    const std::string name = ExtractFileName(path);
    std::size_t folderLength = ExtractFilePath(path).size();
    if (!IsPathDelimiter(path, static_cast<int>(folderLength))) {
        ++folderLength;  // the folder is compared as if it ended in "\"
    }
    const SearchInfo* target = firstAccepting({path, name, folderLength, isFolder});
    if (target) {
        record(*target, path, isFolder, size);
    }
}

const SearchInfo* SearchEngine::firstAccepting(const Entry& entry) const {
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        if (accepts(i, entry)) {
            return &targets_[i];
        }
    }
    return nullptr;
}

bool SearchEngine::containsLocation(std::size_t index, const Entry& entry) const {
    const std::string& location = targets_[index].location;
    if (!entry.level) {
        return FindSubText(entry.path, location, 1) > 0;
    }
    LocationScan& scan = entry.level->scans[index];
    if (scan.state == LocationScan::kUnknown) {
        const std::string& folder = entry.level->folder;
        if (FindSubText(folder, location, 1) > 0) {
            scan.state = LocationScan::kInFolder;
        } else {
            // Step over the tries that lie wholly inside the folder's text exactly as
            // FindSubText does.
            std::size_t at = 0;
            while (at + location.size() <= folder.size()) {
                at += SubTextStep(folder[at]);
            }
            scan.state = LocationScan::kResume;
            scan.resume = static_cast<std::uint32_t>(at + 1);
        }
    }
    return scan.state == LocationScan::kInFolder ||
           FindSubText(entry.path, location, static_cast<int>(scan.resume)) > 0;
}

bool SearchEngine::accepts(std::size_t index, const Entry& entry) const {
    const SearchInfo& target = targets_[index];
    const CompiledTarget& compiled = compiled_[index];
    auto patternPasses = [&] { return compiled.everyName || compiled.mask.matches(entry.name); };
    if (compiled.matchesNothing) {
        return false;
    }
    // The cheap tests go first; every test is free of side effects, so the order is free.
    switch (target.kind) {
        case kSearchLocalDisks:
            return !entry.isFolder && patternPasses();
        case kSearchFolderText:
            return containsLocation(index, entry);
        case kSearchFolderAndBelow:
            return entry.path.size() != target.location.size() && patternPasses() &&
                   containsLocation(index, entry);
        case kSearchFolderOnly:
            return entry.folderLength == target.location.size() && !IsBlank(entry.name) &&
                   patternPasses() && containsLocation(index, entry);
        default:
            return false;
    }
}

void SearchEngine::record(const SearchInfo& target, std::string_view path, bool isFolder,
                          std::int64_t size) {
    const ProtectionVerdict verdict = protection_.TestProtection(path);
    if (verdict == ProtectionVerdict::Block) {
        sink_.entryAdded(results_.addBlocked(path, isFolder, size));
        return;
    }
    AddResult(target.itemName, path, verdict == ProtectionVerdict::Hint, size, isFolder);
}

void SearchEngine::AddResult(std::string_view itemName, std::string_view path, bool hint,
                             std::int64_t size, bool isFolder) {
    // A 32-bit counter, as the program has always kept it; it wraps rather than overflows.
    foundCount_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(foundCount_) + 1u);
    totalSize_ += size;
    sink_.entryAdded(results_.addResult(itemName, path, hint, size, isFolder));
}

}  // namespace tidora
