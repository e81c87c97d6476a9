#pragma once

// The crossing between the program's texts (code page 936 / GB18030 byte strings) and the
// wide-character Win32 API, and between program paths and the names the file calls take.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tidora::win32 {

// Program text to UTF-16, or nothing when it holds an invalid byte sequence: a replaced byte
// would name a different file.
std::optional<std::wstring> ToWide(std::string_view text);

// UTF-16 from the system to program text, or nothing for an unpaired surrogate, which no
// program text can hold.
std::optional<std::string> FromWide(std::wstring_view text);

// A drive path ("C:\a\b", "C:\a\" or "C:\") as the file calls take it: "\\?\C:\a\b", so that
// paths longer than MAX_PATH are reached and names ending in a dot or a space are taken as
// written. A final "\" is kept only on a drive root. Nothing when the path is not a drive path or
// has an empty, "." or ".." component, or one holding "/": no path leaves its folder by name.
std::optional<std::wstring> ToFilePath(std::string_view path);

// The same path without the "\\?\" prefix, for the shell calls, which do not take it.
std::wstring WithoutLongPrefix(const std::wstring& path);

// The system's text for an error code, in program text, without the final line break.
std::string ErrorText(DWORD code);

}  // namespace tidora::win32
