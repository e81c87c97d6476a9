#include "locations/Locations.h"

#include <optional>

#include "text/Text.h"

namespace tidora {

namespace {

// GetWindowsDirectoryA and GetSystemDirectoryA fill a buffer of this size, terminator included.
constexpr std::size_t kSystemFolderBufferSize = 255;

// ExpandEnvironmentStringsA fills a buffer of this size, terminator included.
constexpr std::size_t kExpandBufferSize = 260;

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// A Windows or system folder that does not fit the buffer is no value at all: a cut-off path
// could name a different, existing folder, and the search would clean that one.
std::optional<std::string> FittingSystemFolder(std::optional<std::string> folder) {
    if (!folder || folder->size() >= kSystemFolderBufferSize) {
        return std::nullopt;
    }
    return folder;
}

// The same for an expansion: too long for the buffer counts as a failed expansion.
std::optional<std::string> ExpandIntoBuffer(Platform& platform, std::string_view text) {
    std::optional<std::string> expanded = platform.expandEnvironmentStrings(text);
    if (!expanded || expanded->size() >= kExpandBufferSize) {
        return std::nullopt;
    }
    return expanded;
}

// The user's temporary folder named by `reference` ("%Temp%") on Win9x, where it lives in the
// process environment, or by the registry value `valueName` of the user's environment elsewhere.
std::optional<std::string> UserTempFolder(Platform& platform, std::string_view reference,
                                          std::string_view valueName) {
    std::optional<std::string> source;
    if (GetOSName(platform) == kWin9xName) {
        source = std::string(reference);
    } else {
        source = platform.readUserRegistryString(kUserEnvironmentKey, valueName);
    }
    if (!source) {
        return std::nullopt;
    }
    std::optional<std::string> expanded = ExpandIntoBuffer(platform, *source);
    if (!expanded) {
        return std::nullopt;
    }
    return ToLongPath(platform, *expanded);
}

std::optional<std::string> LookUpEnvDir(Platform& platform, std::string_view name) {
    if (name == kWinDirVariable) {
        return FittingSystemFolder(platform.windowsDirectory());
    }
    if (name == kSystemDirVariable) {
        return FittingSystemFolder(platform.systemDirectory());
    }
    if (name == kHistoryDirVariable) {
        return platform.readUserRegistryString(kShellFoldersKey, "History");
    }
    if (name == kCookiesDirVariable) {
        return platform.readUserRegistryString(kShellFoldersKey, "Cookies");
    }
    if (name == kInternetCacheDirVariable) {
        return platform.readUserRegistryString(kShellFoldersKey, "Cache");
    }
    if (name == kTempDirVariable) {
        return UserTempFolder(platform, "%Temp%", "Temp");
    }
    if (name == kTmpDirVariable) {
        return UserTempFolder(platform, "%Tmp%", "Tmp");
    }
    return std::nullopt;
}

// Index of the next "\" at or after `from` that is a separator, not the second byte of a
// double-byte character; the size of `path` when there is none. `from` is a character start.
std::size_t NextSeparator(std::string_view path, std::size_t from) {
    for (std::size_t i = from; i < path.size(); ++i) {
        if (IsLeadByte(path[i])) {
            ++i;
        } else if (path[i] == '\\') {
            return i;
        }
    }
    return path.size();
}

// A component that names exactly one entry. Wildcards would let the lookup pick some other
// entry, and "." or ".." would give a path that no walk ever meets.
bool IsPlainComponent(std::string_view component) {
    return !component.empty() && component != "." && component != ".." &&
           component.find_first_of("*?") == std::string_view::npos;
}

}  // namespace

std::string GetFixedDriveLetters(Platform& platform) {
    std::string letters;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string root = {letter, ':', '\\'};
        if (platform.driveType(root) == DriveType::Fixed) {
            letters.push_back(AsciiUpper(letter));
        }
    }
    return letters;
}

std::string ResolveEnvDir(Platform& platform, std::string_view name) {
    const std::optional<std::string> folder = LookUpEnvDir(platform, name);
    if (!folder || folder->empty()) {
        return std::string(kUnresolvedDir);
    }
    return ExcludeTrailingPathDelimiter(*folder);
}

bool LocationMatchesNothing(std::string_view location) {
    return FindSubText(location, kUnresolvedDir, 1) > 0;
}

std::string GetOSName(Platform& platform) {
    const std::optional<OsVersion> version = platform.osVersion();
    if (!version) {
        return {};
    }
    if (version->platformId == 1) {
        return std::string(kWin9xName);
    }
    if (version->platformId != 2) {
        return {};
    }
    if (version->major <= 4) {
        return std::string(kWindowsNtName);
    }
    if (version->major == 5) {
        switch (version->minor) {
            case 0:
                return std::string(kWindows2000Name);
            case 1:
                return std::string(kWindowsXpName);
            case 2:
                return std::string(kWindowsServer2003Name);
        }
    }
    return {};
}

std::string ToLongPath(Platform& platform, std::string_view path) {
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\') {
        return {};
    }
    std::string longPath = {AsciiUpper(path[0]), ':', '\\'};
    for (std::size_t begin = 3; begin < path.size();) {
        const std::size_t end = NextSeparator(path, begin);
        const std::string_view component = path.substr(begin, end - begin);
        if (!IsPlainComponent(component)) {
            return {};
        }
        const std::optional<FoundEntry> found =
            platform.findEntry(longPath + std::string(component));
        if (!found) {
            return {};
        }
        const bool endsHere = end == path.size();
        if (!found->isDirectory) {
            return endsHere ? longPath + found->name : std::string();
        }
        longPath += found->name + "\\";
        begin = end + 1;
    }
    return longPath;
}

}  // namespace tidora
