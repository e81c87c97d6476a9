#pragma once

// What the posix platform answers from: read from the host, or from a sandbox folder. The
// platform itself is the same either way.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace tidora::posix {

struct DriveConfig {
    DriveType type = DriveType::NoRootDir;
    std::string root;  // host folder without final "/" ("/" for the host root); empty: none
};

struct HostConfig {
    std::array<DriveConfig, 26> drives;  // A..Z

    // Program texts (code page 936 / GB18030); nothing where there is no equivalent.
    std::optional<std::string> windowsDirectory;
    std::optional<std::string> systemDirectory;

    // Registry under HKEY_CURRENT_USER: key -> value name -> text. Keys are stored without
    // leading or trailing "\"; keys and value names are compared without regard to ASCII case.
    std::map<std::string, std::map<std::string, std::string>> registry;

    // Variables for ExpandEnvironmentStrings, looked up first; then the process environment
    // when `useProcessEnvironment` is set.
    std::vector<std::pair<std::string, std::string>> environment;
    bool useProcessEnvironment = false;

    std::optional<OsVersion> osVersion;           // nothing: the version query fails
    std::optional<std::uint32_t> fixedTickCount;  // nothing: the host's uptime
    std::optional<LocalTime> fixedLocalTime;      // nothing: the host's clock

    std::optional<std::string> programFolder;  // a Windows path; nothing: the host rule
    std::optional<std::string> homeFolder;     // a Windows path ending in "\"; nothing: none
    std::string homeTrash;                     // host folder of the home trash
    bool volumeTrashes = true;  // whether files on other file systems use their volume's trash

    // Whether a person sees and types host paths ("/tmp/") for the drive paths of C: ("C:\tmp\").
    // Always on the host; a sandbox plays Windows unless told to play the host's paths.
    bool hostPaths = false;

    // When set, shellOpen appends the host path to this file instead of starting the opener.
    std::optional<std::string> shellOpenLog;
};

// The host: C: is "/", the system values come from the table of host equivalents.
HostConfig ReadHostConfig();

// The sandbox in `folder` (its sandbox.conf). Throws std::runtime_error naming the file and line
// when the configuration is wrong.
HostConfig ReadSandboxConfig(const std::string& folder);

// The settings of a sandbox.conf text for a sandbox in `folder`, without looking at the disk:
// drive folders are taken as written. Throws as ReadSandboxConfig does. For the fuzz target.
HostConfig ParseSandboxConfigText(const std::string& folder, std::string_view text);

// Helpers shared by both readers.
std::string HostXdgDirectory(const char* variable, const char* fallbackBelowHome);
std::string HostTemporaryFolder();

}  // namespace tidora::posix
