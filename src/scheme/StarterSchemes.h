#pragma once

// The schemes a new Program folder starts with: cleanups a Linux user would want that cannot
// hurt (temporary files, caches and thumbnails, editor backups), never anything under system
// folders. Their rules start unchecked, so nothing is searched until the user chooses it.

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "storage/SchemeTree.h"

namespace tidora {

struct StarterRule {
    std::string pattern;
    std::string location;
    bool subfolders = true;
};

struct StarterItem {
    std::string name;
    std::vector<StarterRule> rules;
};

struct StarterScheme {
    std::string name;  // the file name without ".kqs"
    std::vector<StarterItem> items;
};

// The starter schemes for this platform. The editor-backup scheme needs the home folder and is
// left out where there is none.
std::vector<StarterScheme> StarterSchemes(Platform& platform);

// Builds one scheme's tree as the editor would: each item with its caption row, then its rules.
void BuildStarterScheme(const StarterScheme& scheme, SchemeTree& tree);

// Writes the starter schemes into the Program folder, but only when this process has just
// created that folder: a folder the user already has is never touched again. An existing file
// of the same name is kept. Returns the first failed save, or success.
TreeStreamStatus SeedStarterSchemes(Platform& platform);

}  // namespace tidora
