/*
 * Holds the search results as groups of rows: the first group, made by clear, takes blocked
 * entries, and each later group is one cleanup item, added by name the first time a result of it
 * arrives. A row keeps a pointer into PathBlocks, the path's length, its size and its flags, while
 * each group keeps running totals of size and checked rows, updated on append and on every check
 * change. A ResultRef names either a group's own row or one child row, and next steps through a
 * group row, its children, then the following group. FindTreeGetText builds each column's text
 * from record.
 */
#include "search/SearchResults.h"

#include <cstring>

#include "protection/ProtectionRule.h"
#include "search/SearchTexts.h"
#include "text/Text.h"

namespace tidora {

// The bytes of every row's path, packed one after another into large blocks that never move,
// so a row keeps a plain pointer and a million paths cost a few hundred allocations.
class SearchResults::PathBlocks {
public:
    // Returns a pointer into the current block; the bytes get no terminating zero, so a row must
    // keep the length beside it. The pointer stays valid until clear replaces the whole store.
    const char* store(std::string_view path) {
        if (path.size() > kBlockSize) {
            return own(path);  // too long to share a block; cannot happen with real paths
        }
        // When the path does not fit in what is left, the rest of the block stays unused: with
        // 262000 of 262144 bytes used, a 200-byte path opens a new block.
        if (blocks_.empty() || used_ + path.size() > kBlockSize) {
            blocks_.push_back(std::make_unique<char[]>(kBlockSize));
            used_ = 0;
        }
        char* at = blocks_.back().get() + used_;
        std::memcpy(at, path.data(), path.size());
        used_ += path.size();
        return at;
    }

private:
    static constexpr std::size_t kBlockSize = 256 * 1024;

    const char* own(std::string_view path) {
        auto& block = oversized_.emplace_back(std::make_unique<char[]>(path.size()));
        std::memcpy(block.get(), path.data(), path.size());
        return block.get();
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> oversized_;
    std::size_t used_ = 0;
};

namespace {

constexpr std::int64_t kKilobyte = 1024;
constexpr std::int64_t kMegabyte = 1024 * kKilobyte;
constexpr std::int64_t kGigabyte = 1024 * kMegabyte;
constexpr std::int64_t kTerabyte = 1024 * kGigabyte;

std::string WithUnit(std::int64_t value, std::string_view unit) {
    std::string text = IntToStr(value);
    text += unit;
    return text;
}

// "C:\A\B\" → "C:\A\": the folder a folder result lies in, always ending in "\".
std::string ParentFolderText(std::string_view folderPath) {
    return IncludeTrailingPathDelimiter(ExtractFilePath(ExcludeTrailingPathDelimiter(folderPath)));
}

}  // namespace

std::string SizeText(std::int64_t size) {
    if (size < 0) {
        // Negative sizes keep their sign: -1500 gives "-1 KB", while -500 truncates to 0 and shows
        // as "1 KB".
        const std::int64_t kilobytes = size / kKilobyte;  // truncates towards zero
        return kilobytes == 0 ? std::string("1 KB") : WithUnit(kilobytes, " KB");
    }
    if (size == 0) {
        return "0 KB";
    }
    // Any size from 1 to 1023 bytes shows as "1 KB". Larger sizes truncate rather than round, so
    // 1536 gives "1 KB" and 1048575 gives "1023 KB".
    if (size < kKilobyte) {
        return "1 KB";
    }
    if (size < kMegabyte) {
        return WithUnit(size / kKilobyte, " KB");
    }
    if (size < kGigabyte) {
        return WithUnit(size / kMegabyte, " MB");
    }
    if (size < kTerabyte) {
        return WithUnit(size / kGigabyte, " GB");
    }
    return {};
}

SearchResults::SearchResults() {
    clear();
}

SearchResults::~SearchResults() = default;

// The groups are emptied before the path store is replaced, so no row is left pointing into freed
// blocks. Resetting lastGroup_ makes the next findOrAddGroup search from the top.
void SearchResults::clear() {
    groups_.clear();
    groups_.emplace_back();  // the blocked group: no name, no rows yet
    paths_ = std::make_unique<PathBlocks>();
    childRows_ = 0;
    lastGroup_ = kBlockedGroup;
}

// The returned child index is the new row's position in its group. Counting the checked flag here
// keeps checkedCount equal to the number of checked rows, which checkState depends on.
ResultRef SearchResults::append(std::uint32_t group, std::string_view path, std::int64_t size,
                                std::uint8_t flags) {
    Group& target = groups_[group];
    target.rows.push_back(
        Row{paths_->store(path), size, static_cast<std::uint32_t>(path.size()), flags});
    target.size += size;
    if (flags & kChecked) {
        ++target.checkedCount;
    }
    ++childRows_;
    return {group, static_cast<std::uint32_t>(target.rows.size() - 1)};
}

ResultRef SearchResults::addBlocked(std::string_view path, bool isFolder, std::int64_t size) {
    return append(kBlockedGroup, path, size, isFolder ? kFolder : 0);
}

std::uint32_t SearchResults::findOrAddGroup(std::string_view name) {
    // Results come in runs of one item, so the previous group is asked first; it is the same
    // group the lookup from the top would find, because names are unique among item groups.
    if (lastGroup_ != kBlockedGroup && groups_[lastGroup_].name == name) {
        return lastGroup_;
    }
    for (std::uint32_t group = kBlockedGroup + 1; group < groups_.size(); ++group) {
        if (groups_[group].name == name) {
            return lastGroup_ = group;
        }
    }
    groups_.emplace_back().name = name;
    return lastGroup_ = static_cast<std::uint32_t>(groups_.size() - 1);
}

ResultRef SearchResults::addResult(std::string_view itemName, std::string_view path, bool hint,
                                   std::int64_t size, bool isFolder) {
    // A result with a protection hint starts unchecked and every other result starts checked.
    // Blocked rows from addBlocked never carry kChecked.
    const std::uint8_t flags = (isFolder ? kFolder : 0) | (hint ? kHint : kChecked);
    return append(findOrAddGroup(itemName), path, size, flags);
}

void SearchResults::shrinkToFit() {
    for (Group& group : groups_) {
        group.rows.shrinkToFit();
    }
}

std::uint32_t SearchResults::childCount(std::uint32_t group) const {
    return static_cast<std::uint32_t>(groups_[group].rows.size());
}

ResultRowKind SearchResults::kind(ResultRef row) const {
    if (row.group == kBlockedGroup) {
        return row.isGroup() ? ResultRowKind::BlockedGroup : ResultRowKind::Blocked;
    }
    return row.isGroup() ? ResultRowKind::ItemGroup : ResultRowKind::Result;
}

tfinded SearchResults::record(ResultRef ref) const {
    const Group& group = groups_[ref.group];
    if (ref.isGroup()) {
        return {{}, false, group.name, group.size, false};
    }
    const Row& r = row(ref);
    std::string_view status = ref.group == kBlockedGroup ? ProtectionText::Block : "";
    return {status, (r.flags & kFolder) != 0, std::string_view(r.path, r.pathLength), r.size,
            (r.flags & kHint) != 0};
}

std::optional<ResultRef> SearchResults::next(ResultRef row) const {
    // A group row steps to its first child. For a group of 3 rows, child 2 gives 3, which is not
    // below 3, so the walk moves on to the next group's own row, and past the last group there is
    // nothing.
    const std::uint32_t following = row.isGroup() ? 0 : row.child + 1;
    if (following < childCount(row.group)) {
        return ResultRef{row.group, following};
    }
    if (row.group + 1 < groups_.size()) {
        return ResultRef{row.group + 1, ResultRef::kGroupRow};
    }
    return std::nullopt;
}

bool SearchResults::hasCheckBox(ResultRef row) const {
    return row.group != kBlockedGroup;
}

TCheckState SearchResults::checkState(ResultRef ref) const {
    if (!hasCheckBox(ref)) {
        return csUncheckedNormal;
    }
    if (!ref.isGroup()) {
        return (row(ref).flags & kChecked) ? csCheckedNormal : csUncheckedNormal;
    }
    const Group& group = groups_[ref.group];
    if (group.checkedCount == 0) {
        return csUncheckedNormal;
    }
    // Some but not all rows checked gives the mixed state.
    return group.checkedCount == group.rows.size() ? csCheckedNormal : csMixedNormal;
}

void SearchResults::setChecked(ResultRef ref, bool checked) {
    if (!hasCheckBox(ref)) {
        return;
    }
    Group& group = groups_[ref.group];
    // A row changes only when its state differs, so checking a group twice leaves checkedCount
    // unchanged.
    auto set = [&](Row& r) {
        if (((r.flags & kChecked) != 0) == checked) {
            return;
        }
        r.flags ^= kChecked;
        checked ? ++group.checkedCount : --group.checkedCount;
    };
    if (ref.isGroup()) {
        for (std::size_t i = 0; i < group.rows.size(); ++i) {
            set(group.rows[i]);
        }
    } else {
        set(group.rows[ref.child]);
    }
}

std::string SearchResults::FindTreeGetText(ResultRef ref, int column) const {
    // The group row shows its child count in column 1, with the blocked group's count framed by
    // its own texts.
    if (ref.isGroup() && column == 1) {
        const std::string count = IntToStr(childCount(ref.group));
        if (ref.group == kBlockedGroup) {
            return std::string(SearchText::BlockedCountBefore) + count +
                   std::string(SearchText::BlockedCountAfter);
        }
        return count + std::string(SearchText::CleanableCountAfter);
    }
    if (ref.group == kBlockedGroup && ref.isGroup() && column == 0) {
        return std::string(SearchText::BlockedGroupCaption);
    }
    const tfinded r = record(ref);
    switch (column) {
        case 0:
            // Folder paths end in "\", so the delimiter is dropped first: "C:\A\B\" gives "B".
            return ExtractFileName(r.isFolder ? ExcludeTrailingPathDelimiter(r.pathOrName)
                                              : std::string(r.pathOrName));
        case 1:
            return r.isFolder ? ParentFolderText(r.pathOrName) : ExtractFilePath(r.pathOrName);
        case 2:
            return r.isFolder ? std::string("-") : SizeText(r.size);
        default:
            return {};
    }
}

}  // namespace tidora
