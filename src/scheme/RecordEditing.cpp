/*
 * Holds the in-place editing rules shared by the scheme tree and the protection list, chosen by
 * EditedTree. Tree1Editing decides whether a cell may be edited, InitialEditorValue fills its
 * editor, and CommitEditorValue writes the value back and renormalises every rule of the tree.
 * ApplyEditedFlagRule handles edits that the tree ends itself. The column numbers fixed here must
 * match the header's column list.
 */
#include "scheme/RecordEditing.h"

#include "locations/LocationKinds.h"
#include "locations/Locations.h"
#include "scheme/EntryNormalization.h"
#include "text/Text.h"

namespace tidora {

namespace {

constexpr int kPatternColumn = 0;
constexpr int kLocationColumn = 1;
constexpr int kSubfoldersColumn = 2;
constexpr int kModeColumn = 3;

// "驱动器" after "本地硬盘": the combo entry that stands for all local hard disks.
constexpr std::string_view kDrivesWord = "\xC7\xFD\xB6\xAF\xC6\xF7";  // 驱动器

// These two locations always search subfolders, so their flag cell is locked and
// ApplyEditedFlagRule forces the flag on.
bool FixesSubfolders(std::string_view location) {
    return location == kLocalHardDisksLocation || location == kFolderLocation;
}

int RuleLevel(EditedTree which) {
    return which == EditedTree::Tree1 ? kSchemeRuleLevel : kProtectionRuleLevel;
}

bool IsTree1Item(const NodeTree<tWhatFind>& tree, EditedTree which, NodeId node) {
    return which == EditedTree::Tree1 && tree.parent(node) == kNoNode;
}

// Any first child in Tree1 counts as a caption row, which is where AddCleanupItem puts it.
bool IsTree1CaptionRow(const NodeTree<tWhatFind>& tree, EditedTree which, NodeId node) {
    return which == EditedTree::Tree1 && tree.parent(node) != kNoNode &&
           tree.indexInParent(node) == 0;
}

}  // namespace

bool OptionsPageAllowsEditing(std::string_view optionsTitle) {
    return optionsTitle != kNoEditingOptionsTitle;
}

bool Tree1Editing(const NodeTree<tWhatFind>& tree, EditedTree which, NodeId node, int column) {
    // Example: a Tree1 item at column 1 passes the range and lock checks and is no caption row,
    // but it is an item at a column other than 0, so it is refused; a protection rule at column 3
    // is accepted.
    const int lastColumn = which == EditedTree::Tree1 ? kSubfoldersColumn : kModeColumn;
    if (column < kPatternColumn || column > lastColumn) {
        return false;
    }
    if (column == kSubfoldersColumn && FixesSubfolders(tree.record(node).location)) {
        return false;
    }
    if (IsTree1CaptionRow(tree, which, node)) {
        return false;
    }
    return column == kPatternColumn || !IsTree1Item(tree, which, node);
}

EditorValue InitialEditorValue(const NodeTree<tWhatFind>& tree, EditedTree which, NodeId node,
                               int column) {
    const tWhatFind& r = tree.record(node);
    switch (column) {
        case kPatternColumn:
            return {IsTree1Item(tree, which, node) ? r.nodeName : r.pattern};
        case kLocationColumn:
            return {r.location};
        case kSubfoldersColumn:
            // Only the value 1 shows as checked.
            return {{}, r.subfolders == 1};
        case kModeColumn:
            return {r.mode};
        default:
            return {};
    }
}

// Example: fixed drives C and D give "  C:\", "  D:\" and an all-disks entry ending in "  C:\;
// D:\;". The commit trims the spaces, and NormalizeEntry reduces the last entry to the all-disks
// location because it contains that word.
std::vector<std::string> LocationEditorEntries(Platform& platform) {
    std::vector<std::string> entries;
    std::string allDrives = std::string(kLocalHardDisksLocation) + std::string(kDrivesWord);
    for (char letter : GetFixedDriveLetters(platform)) {
        std::string entry = std::string("  ") + letter + ":\\";
        allDrives += entry + ";";
        entries.push_back(std::move(entry));
    }
    entries.push_back(std::move(allDrives));
    return entries;
}

void CommitEditorValue(Platform& platform, NodeTree<tWhatFind>& tree, EditedTree which, NodeId node,
                       int column, const EditorValue& value) {
    tWhatFind& r = tree.record(node);
    const std::string text = TrimChar(value.text, ' ');
    switch (column) {
        case kPatternColumn:
            if (text != r.pattern) {
                if (r.location == kFolderLocation) {
                    r.location.clear();  // the folder was the old pattern
                }
                (IsTree1Item(tree, which, node) ? r.nodeName : r.pattern) = text;
            }
            break;
        case kLocationColumn:
            if (text == r.location) {
                return;  // an unchanged location is not normalised again
            }
            r.location = text;
            break;
        case kSubfoldersColumn:
            r.subfolders = value.checked ? 1 : 0;
            break;
        case kModeColumn:
            if (text != r.mode) {
                r.mode = text;
            }
            break;
        default:
            return;
    }
    // The whole rule level is normalised, not just this node; an unknown column returns before
    // this point.
    NormalizeEntries(platform, tree, RuleLevel(which));
}

bool ApplyEditedFlagRule(tWhatFind& entry, int column) {
    if (column != kLocationColumn || !FixesSubfolders(entry.location) || entry.subfolders == 1) {
        return false;
    }
    entry.subfolders = 1;
    return true;
}

}  // namespace tidora
