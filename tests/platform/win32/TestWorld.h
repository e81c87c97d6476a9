#pragma once

// The world the Win32 platform tests work in. scripts/test-windows prepares it under Wine:
//   TIDORA_TEST_DRIVE   a drive letter mapped to a temporary folder ("T")
//   TIDORA_TEST_LINKS   a folder on it holding "target\inside.txt", folder links "junction" and
//                       "junction-to-delete" to "target", file links "filelink" and
//                       "filelink-to-delete" to "target\inside.txt"
//   TIDORA_TEST_TRASH   the folder where the recycle bin keeps moved files
//   TIDORA_TEST_DRIVES  drive kinds to expect, as "T=3 R=5 Q=1" (GetDriveType numbers)
// Without them the tests use the temporary folder and skip what needs the prepared world, so that
// they never touch a real recycle bin.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tidora::testing {

std::optional<std::wstring> EnvironmentValue(const wchar_t* name);

// Whether the tests run under Wine, which shows host links other than Windows shows its links.
bool RunningUnderWine();

// Program text (GB18030) of a UTF-8 text, and back.
std::string Program(std::string_view utf8);
std::wstring Wide(std::string_view utf8);

// A fresh folder for one test, removed again with everything in it (never entering a link).
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The program path of `relative` (UTF-8, "\"-separated) inside the folder.
    std::string path(std::string_view relative = {}) const;
    // The same as a "\\?\" wide path for the test's own Win32 calls.
    std::wstring wide(std::string_view relative = {}) const;

    void file(std::string_view relative, std::string_view content = {});
    void folder(std::string_view relative);
    bool exists(std::string_view relative) const;
    DWORD attributes(std::string_view relative) const;

private:
    std::wstring root_;  // "\\?\T:\tidora-test-...\"
};

// Removes a folder tree; links inside it are removed as links.
void RemoveTree(const std::wstring& folder);

}  // namespace tidora::testing
