#pragma once

// Where the program looks: the local hard disks, the folders behind the environment directory
// variables, the running system family and the long form of a path. Plain functions without
// state; every call asks the platform afresh.

#include <string>
#include <string_view>

#include "locations/LocationKinds.h"
#include "platform/Platform.h"

namespace tidora {

// The system family names GetOSName answers with; any other system is the empty name.
inline constexpr std::string_view kWin9xName = "Win9x";
inline constexpr std::string_view kWindowsNtName = "Microsoft Windows NT";
inline constexpr std::string_view kWindows2000Name = "Microsoft Windows 2000";
inline constexpr std::string_view kWindowsXpName = "Microsoft Windows XP";
inline constexpr std::string_view kWindowsServer2003Name = "Microsoft Windows Server 2003 family";

// The registry keys under HKEY_CURRENT_USER that the variables read, spelled as the platform
// receives them.
inline constexpr std::string_view kShellFoldersKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr std::string_view kUserEnvironmentKey = "\\Environment\\";

// The upper-case letters of the fixed drives, in alphabetical order ("CD"); empty when there is
// none.
std::string GetFixedDriveLetters(Platform& platform);

// The folder behind one of the seven variable names of kEnvDirVariables (compared whole and
// case-sensitively), without a final "\"; kUnresolvedDir when it has no value or the name is
// none of the seven.
std::string ResolveEnvDir(Platform& platform, std::string_view name);

// Whether a search location holds the marker of an unresolved variable. Such a location names
// no folder the user chose: it matches nothing, even where a real folder is called "|Error|".
bool LocationMatchesNothing(std::string_view location);

// The running system family, or the empty string for a system none of the names fits.
std::string GetOSName(Platform& platform);

// The canonical long form of an absolute drive path: every component as the file system stores
// it, a folder ending in "\", a file without. Empty when the path is not of the form "X:\..." or
// a component cannot be found.
std::string ToLongPath(Platform& platform, std::string_view path);

}  // namespace tidora
