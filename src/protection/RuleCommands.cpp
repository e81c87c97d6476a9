/*
 * Builds protection command texts from a selected path and parses them back into rules, one prefix
 * for each rule kind.
 */
#include "protection/RuleCommands.h"

#include "locations/LocationKinds.h"
#include "text/Text.h"

namespace tidora {

namespace {
constexpr std::string_view kFileNamePrefix = "filename";
constexpr std::string_view kFolderPrefix = "Dirname";
}  // namespace

std::string FileNameRuleCommand(std::string_view selectedPath) {
    return std::string(kFileNamePrefix) + ExtractFileName(selectedPath);
}

std::string ExtensionRuleCommand(std::string_view selectedPath) {
    return std::string(kFileNamePrefix) + "*" + ExtractFileExt(selectedPath);
}

// A kind other than File or Directory leaves the folder empty, giving the bare prefix "Dirname".
std::string FolderRuleCommand(std::string_view selectedPath, EntryKind kind) {
    std::string folder;
    if (kind == EntryKind::File) {
        folder = ExtractFileDir(selectedPath);
    } else if (kind == EntryKind::Directory) {
        folder = selectedPath;
    }
    return std::string(kFolderPrefix) + folder;
}

std::optional<tWhatFind> ParseProtectionRuleCommand(std::string_view command) {
    // Prefix matching is case-sensitive, and everything after the prefix, untrimmed, becomes the
    // rule's pattern.
    if (command.starts_with(kFileNamePrefix)) {
        return MakeProtectionRule(std::string(command.substr(kFileNamePrefix.size())),
                                  std::string(kLocalHardDisksLocation));
    }
    if (command.starts_with(kFolderPrefix)) {
        return MakeProtectionRule(std::string(command.substr(kFolderPrefix.size())),
                                  std::string(kFolderLocation));
    }
    return std::nullopt;
}

}  // namespace tidora
