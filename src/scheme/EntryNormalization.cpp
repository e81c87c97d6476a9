#include "scheme/EntryNormalization.h"

#include <string>
#include <string_view>

#include "locations/LocationKinds.h"
#include "text/Text.h"

namespace tidora {

namespace {

// Removes the first occurrence of `switchText` (ASCII letter case ignored); false when absent.
bool TakeSwitch(std::string& text, std::string_view switchText) {
    const int at = FindSubText(text, switchText, 1);
    if (at == 0) {
        return false;
    }
    text.erase(std::size_t(at - 1), switchText.size());
    return true;
}

bool IsLocationKind(std::string_view location) {
    return location == kLocalHardDisksLocation || location == kUndefinedLocation ||
           location == kFolderLocation;
}

}  // namespace

void NormalizeEntry(Platform& platform, tWhatFind& entry) {
    std::string& location = entry.location;
    std::string draft = entry.pattern;

    // The combo's last entry, "本地硬盘驱动器  C:\;...", and anything else naming the local
    // disks stands for all of them.
    if (FindSubText(location, kLocalHardDisksLocation, 1) != 0) {
        location = kLocalHardDisksLocation;
    }
    if (TakeSwitch(draft, "/s")) {
        if (location == kFolderLocation) {
            location.clear();  // a folder searched below is an ordinary location again
        }
        entry.subfolders = 1;
    }
    if (TakeSwitch(draft, "/A")) {
        location = kLocalHardDisksLocation;
        entry.subfolders = 1;
    }
    if (TakeSwitch(draft, "/f")) {
        location = kFolderLocation;
        entry.subfolders = 1;
    }
    // The stored pattern, switches still in it: a typed folder turns the rule into folder mode.
    if (!entry.pattern.empty() && platform.entryKind(entry.pattern) == EntryKind::Directory) {
        location = kFolderLocation;
        entry.subfolders = 1;
    }
    draft = TrimChar(draft, ' ');

    if (location != kFolderLocation) {
        const std::string folder = ExtractFilePath(draft);
        if (!folder.empty()) {
            location = TrimChar(folder, ' ');
        }
        entry.pattern = TrimChar(ExtractFileName(draft), ' ');
    } else {
        entry.pattern = IncludeTrailingPathDelimiter(draft);
    }

    if (IsLocationKind(location)) {
        return;
    }
    if (TrimChar(location, ' ').empty()) {
        location = kUndefinedLocation;
    } else {
        location = IncludeTrailingPathDelimiter(location);
    }
}

void NormalizeEntries(Platform& platform, NodeTree<tWhatFind>& tree, int level) {
    for (NodeId node : tree.depthFirst()) {
        if (tree.level(node) == level) {
            NormalizeEntry(platform, tree.record(node));
        }
    }
}

}  // namespace tidora
