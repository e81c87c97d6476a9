/*
 * Checks the Win32 text conversions: a drive path in the program's double-byte encoding becomes a
 * wide path with the long-path prefix, or nullopt when it is relative, a share path, empty, or
 * holds dot segments, doubled or forward separators, a colon after the drive, or bytes that do not
 * decode. Wide names also survive a round trip through the program encoding.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/WideText.h"

namespace tidora {
namespace {

TEST(Win32WideText, ProgramPathsBecomeLongFilePaths) {
    // file is nullopt where ToFilePath must refuse the path; a final backslash is dropped, except
    // on a drive root such as "C:\".
    struct Case {
        std::string path;
        std::optional<std::wstring> file;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"C:\\",                  L"\\\\?\\C:\\"},
        {"c:\\Temp\\a.log",       L"\\\\?\\c:\\Temp\\a.log"},
        {"C:\\Temp\\",            L"\\\\?\\C:\\Temp"},
        // 昞 ends in the byte of "\": it is one character, not a separator.
        {"C:\\\x95\x5C\\b",       L"\\\\?\\C:\\\u661E\\b"},
        {"C:\\\x94\x39\xFC\x36",  L"\\\\?\\C:\\\U0001F600"},
        {"C:\\junk. ",            L"\\\\?\\C:\\junk. "},
        // Nothing leaves its folder by name, and only drive paths are paths.
        {"C:\\a\\..\\b",          std::nullopt},
        {"C:\\a\\.\\b",           std::nullopt},
        {"C:\\a\\\\b",            std::nullopt},
        {"C:\\a/b",               std::nullopt},
        {"C:\\a:stream",          std::nullopt},
        {"C:a",                   std::nullopt},
        {"\\\\server\\share\\a",  std::nullopt},
        {"",                      std::nullopt},
        {"C:\\a\xFF",             std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The trace names the failing path, since one test runs every case.
        EXPECT_EQ(win32::ToFilePath(c.path), c.file);
    }
}

TEST(Win32WideText, NamesRoundTripAndUnpairedSurrogatesAreRefused) {
    const std::wstring names[] = {L"a.log", L"\u4E2D\u6587", L"\U0001F600.tmp", L""};
    for (const std::wstring& name : names) {
        auto program = win32::FromWide(name);
        ASSERT_TRUE(program);
        EXPECT_EQ(win32::ToWide(*program), name);
    }
    // A lone high surrogate has no code point, so FromWide refuses it instead of producing a lossy
    // text.
    EXPECT_EQ(win32::FromWide(std::wstring(1, wchar_t(0xD800))), std::nullopt);
    EXPECT_EQ(win32::WithoutLongPrefix(L"\\\\?\\C:\\a"), L"C:\\a");
}

}  // namespace
}  // namespace tidora
