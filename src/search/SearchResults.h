#pragma once

// The results of a search (FindTree): a two-level tree whose first top-level row is the group
// of blocked entries and whose other top-level rows are one group per cleanup item, each holding
// the files and folders found for it, in the order found.
//
// A search can return every file of every disk, so the store is built for millions of rows: a
// result row is 24 bytes inside its group's array, and its path lives in a shared block of
// bytes, not in a string of its own. Rows are only ever appended (a search) or dropped all at
// once (clear), which is what makes both possible.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/NodeTree.h"

namespace tidora {

// What a row of the results is.
enum class ResultRowKind : std::uint8_t {
    BlockedGroup,  // the first top-level row: held back by a protection rule
    ItemGroup,     // a cleanup item's group
    Result,        // a found file or folder, offered for cleaning
    Blocked,       // a found file or folder that a protection rule holds back
};

// The place of a row: its group and its index among the group's children, or kGroupRow for the
// group's own row. Stays valid until the results are cleared.
struct ResultRef {
    static constexpr std::uint32_t kGroupRow = 0xFFFFFFFFu;

    std::uint32_t group = 0;
    std::uint32_t child = kGroupRow;

    bool isGroup() const { return child == kGroupRow; }
    friend bool operator==(const ResultRef&, const ResultRef&) = default;
};

// The record of one row, as the window and the cleanup read it. The texts point into the store
// and stay valid until the results are cleared.
struct tfinded {
    std::string_view status;      // "阻止删除" on a blocked row, otherwise empty
    bool isFolder = false;        // a folder result or blocked folder (its path ends in "\")
    std::string_view pathOrName;  // full path of a row, the item's name of a group, empty for
                                  // the blocked group
    std::int64_t size = 0;        // bytes; a group's is the sum of its children's
    bool hint = false;            // a result that a protection rule flags for attention
};

class SearchResults {
public:
    SearchResults();
    SearchResults(const SearchResults&) = delete;
    SearchResults& operator=(const SearchResults&) = delete;
    ~SearchResults();

    // Empties the results and seeds them with the (empty) blocked group, as a search starts.
    void clear();

    // --- Filling (the search) ----------------------------------------------------------------

    // Appends a blocked row and adds its size to the blocked group's total.
    ResultRef addBlocked(std::string_view path, bool isFolder, std::int64_t size);

    // Appends a result row to the group of `itemName`, creating that group after the others
    // when there is none. Names are compared exactly; the blocked group is never such a group,
    // even for an item without a name. A hinted result starts unchecked, any other checked.
    ResultRef addResult(std::string_view itemName, std::string_view path, bool hint,
                        std::int64_t size, bool isFolder);

    // Gives back the spare room of the row arrays once a search is done.
    void shrinkToFit();

    // --- Shape -------------------------------------------------------------------------------

    // Top-level rows, the blocked group included (always at least 1).
    std::uint32_t groupCount() const { return static_cast<std::uint32_t>(groups_.size()); }
    std::uint32_t childCount(std::uint32_t group) const;
    std::uint32_t blockedCount() const { return childCount(kBlockedGroup); }
    bool hasItemGroups() const { return groups_.size() > 1; }
    // Rows below the top level, blocked rows included.
    std::uint64_t childRowCount() const { return childRows_; }

    ResultRowKind kind(ResultRef row) const;
    tfinded record(ResultRef row) const;

    // Every row in tree order, each top-level row before its children, the blocked group
    // first: first() is the blocked group row, next() answers nothing after the last row.
    ResultRef first() const { return {kBlockedGroup, ResultRef::kGroupRow}; }
    std::optional<ResultRef> next(ResultRef row) const;

    // --- Check boxes ---------------------------------------------------------------------------

    // The blocked group and its rows have none.
    bool hasCheckBox(ResultRef row) const;

    // csCheckedNormal or csUncheckedNormal for a result row; for an item group the state its
    // children give it: checked when all are, unchecked when none is, otherwise mixed.
    TCheckState checkState(ResultRef row) const;

    // Checks or unchecks a result row, or a whole item group with all its children. Rows
    // without a check box are left alone.
    void setChecked(ResultRef row, bool checked);

    // --- Cell texts ----------------------------------------------------------------------------

    // The text of a cell, also used as its hint: column 0 "名称", 1 "所在文件夹", 2 "大小".
    std::string FindTreeGetText(ResultRef row, int column) const;

    static constexpr std::uint32_t kBlockedGroup = 0;

private:
    enum RowFlag : std::uint8_t { kFolder = 1, kHint = 2, kChecked = 4 };

    // 24 bytes: the path's bytes live in the path blocks.
    struct Row {
        const char* path;
        std::int64_t size;
        std::uint32_t pathLength;
        std::uint8_t flags;
    };
    static_assert(sizeof(Row) <= 24, "a result row stays compact: a million rows are normal");

    // The rows of one group, in blocks that never move: growing copies nothing, so a million
    // rows never need room for two copies of themselves on the way.
    class RowList {
    public:
        std::size_t size() const { return size_; }
        Row& operator[](std::size_t index) {
            return blocks_[index / kBlockRows][index % kBlockRows];
        }
        const Row& operator[](std::size_t index) const {
            return blocks_[index / kBlockRows][index % kBlockRows];
        }
        void push_back(const Row& row) {
            if (size_ == blocks_.size() * kBlockRows) {
                blocks_.emplace_back(new Row[kBlockRows]);
            }
            (*this)[size_++] = row;
        }
        void shrinkToFit() { blocks_.shrink_to_fit(); }

    private:
        static constexpr std::size_t kBlockRows = 1024;
        std::vector<std::unique_ptr<Row[]>> blocks_;
        std::size_t size_ = 0;
    };

    struct Group {
        std::string name;
        std::int64_t size = 0;
        std::uint32_t checkedCount = 0;
        RowList rows;
    };

    class PathBlocks;

    const Row& row(ResultRef ref) const { return groups_[ref.group].rows[ref.child]; }
    std::uint32_t findOrAddGroup(std::string_view name);
    ResultRef append(std::uint32_t group, std::string_view path, std::int64_t size,
                     std::uint8_t flags);

    std::vector<Group> groups_;
    std::unique_ptr<PathBlocks> paths_;
    std::uint64_t childRows_ = 0;
    std::uint32_t lastGroup_ = kBlockedGroup;  // where the previous result went
};

// The text of the size column for a size in bytes: "0 KB", whole KB/MB/GB below 2^40, nothing
// from 2^40 on; a negative size in KB towards zero, at least "1 KB".
std::string SizeText(std::int64_t size);

}  // namespace tidora
