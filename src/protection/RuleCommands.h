#pragma once

// Rules made from a search result. The result list's menu builds a command text naming what to
// protect; the command is parsed into a rule that is then stored with AddProtectionRule.
//   "filename" + a file's name        → that name on all local hard disks
//   "filename" + "*" + its extension  → every file with the extension on all local hard disks
//   "Dirname" + a folder              → a folder rule for every path containing the folder

#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "protection/ProtectionRule.h"

namespace tidora {

// Protect this file name.
std::string FileNameRuleCommand(std::string_view selectedPath);

// Protect this extension. A name without extension gives "*", which protects every file.
std::string ExtensionRuleCommand(std::string_view selectedPath);

// Protect this folder: the folder of a file without its final "\", a folder's own path with
// it, and an empty folder when the path no longer exists.
std::string FolderRuleCommand(std::string_view selectedPath, EntryKind kind);

// Parses a command: "filename" is tried first, so "filename*" is a file-name command too, and
// a command is parsed by one prefix only. Nothing when neither prefix begins the command.
std::optional<tWhatFind> ParseProtectionRuleCommand(std::string_view command);

}  // namespace tidora
