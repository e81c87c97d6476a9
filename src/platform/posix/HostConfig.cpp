#include "platform/posix/HostConfig.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/HostNames.h"

namespace tidora::posix {

namespace {

const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        return user->pw_dir;
    }
    return "/";
}

// The host root is drive C:, so a host path "/a/b" is "C:\a\b"; nothing when a name in it
// cannot be expressed.
std::optional<std::string> HostRootPathAsWindowsPath(const std::string& hostPath) {
    if (hostPath.empty() || hostPath[0] != '/') {
        return std::nullopt;
    }
    std::string utf8 = "C:";
    for (char c : hostPath) {
        if (c == '\\' || c == ':') {
            return std::nullopt;
        }
        utf8 += (c == '/') ? '\\' : c;
    }
    while (utf8.size() > 3 && utf8.back() == '\\') {
        utf8.pop_back();
    }
    if (utf8.size() == 2) {
        utf8 += '\\';
    }
    return Utf8ToProgramText(utf8);
}

}  // namespace

std::string HostXdgDirectory(const char* variable, const char* fallbackBelowHome) {
    // XDG variables holding a relative path are ignored, as the base directory rules ask.
    if (const char* value = std::getenv(variable); value && value[0] == '/') {
        return value;
    }
    return HomeFolder() + "/" + fallbackBelowHome;
}

std::string HostTemporaryFolder() {
    if (const char* value = std::getenv("TMPDIR"); value && value[0] == '/') {
        std::string folder = value;
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return folder;
    }
    return "/tmp";
}

HostConfig ReadHostConfig() {
    HostConfig config;
    config.drives[2] = {DriveType::Fixed, "/"};

    // Windows and system folders have no host equivalent: rules that name them find nothing,
    // instead of sweeping /usr or /etc.
    auto& shellFolders = config.registry[kShellFoldersKey];
    if (auto cache = HostRootPathAsWindowsPath(HostXdgDirectory("XDG_CACHE_HOME", ".cache"))) {
        shellFolders["Cache"] = *cache;
    }

    auto temp = HostRootPathAsWindowsPath(HostTemporaryFolder());
    auto& environmentKey = config.registry["Environment"];
    if (temp) {
        environmentKey["Temp"] = *temp;
        environmentKey["Tmp"] = *temp;
        config.environment = {{"Temp", *temp}, {"Tmp", *temp}};
    }
    config.useProcessEnvironment = true;

    // A system whose version none of the program's system names match.
    config.osVersion = OsVersion{2, 10, 0};
    if (auto home = HostRootPathAsWindowsPath(HomeFolder())) {
        config.homeFolder = home->back() == '\\' ? *home : *home + '\\';
    }
    config.homeTrash = HostXdgDirectory("XDG_DATA_HOME", ".local/share") + "/Trash";
    config.volumeTrashes = true;
    config.hostPaths = true;
    return config;
}

}  // namespace tidora::posix
