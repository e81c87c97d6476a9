#pragma once

// The vocabulary of locations shared by cleanup rules, protection rules, the search and the
// editors. Program texts are code page 936 bytes while the sources are UTF-8, so every Chinese
// word is spelled here once as GBK byte escapes, with the word in the comment beside it; the
// tests convert each one back through GB18030 to prove the bytes. Nothing else in the program
// should spell these words again.

#include <array>
#include <string_view>

namespace tidora {

// All local hard disks: every file on every fixed drive is a candidate.
inline constexpr std::string_view kLocalHardDisksLocation =
    "\xB1\xBE\xB5\xD8\xD3\xB2\xC5\xCC";  // 本地硬盘

// The pattern field holds a folder path ending in "\".
inline constexpr std::string_view kFolderLocation = "\xCE\xC4\xBC\xFE\xBC\xD0";  // 文件夹

// The rule takes no part in a search.
inline constexpr std::string_view kUndefinedLocation = "\xCE\xB4\xB6\xA8\xD2\xE5";  // 未定义

// What an environment directory variable resolves to when it has no value; no real path
// contains it, so a location built from it matches nothing.
inline constexpr std::string_view kUnresolvedDir = "|Error|";

// The environment directory variables, percent signs included, as a user types them at the
// start of a location.
inline constexpr std::string_view kWinDirVariable = "%WinDir%";
inline constexpr std::string_view kSystemDirVariable = "%SystemDir%";
inline constexpr std::string_view kHistoryDirVariable = "%HistoryDir%";
inline constexpr std::string_view kCookiesDirVariable = "%CookiesDir%";
inline constexpr std::string_view kInternetCacheDirVariable = "%Temp Internet FilePath%";
inline constexpr std::string_view kTempDirVariable = "%TempDir%";
inline constexpr std::string_view kTmpDirVariable = "%TmpDir%";

// In the order the options panel lists them.
inline constexpr std::array<std::string_view, 7> kEnvDirVariables = {
    kWinDirVariable,           kSystemDirVariable, kHistoryDirVariable, kCookiesDirVariable,
    kInternetCacheDirVariable, kTempDirVariable,   kTmpDirVariable,
};

}  // namespace tidora
