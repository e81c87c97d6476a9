/*
 * Helpers for the Win32 tests: reading environment variables, detecting Wine, turning UTF-8 into
 * program text or UTF-16, and TestFolder, which creates a uniquely named folder per test and
 * removes it again on destruction through RemoveTree. Folders live on the prepared drive when one
 * is named, and otherwise under the temporary folder. Roots are kept as "\\?\" wide paths, so the
 * test's own calls reach paths longer than MAX_PATH. path() strips that prefix and converts the
 * rest to code page 936 for the platform.
 */
#include "TestWorld.h"

#include <atomic>
#include <stdexcept>

#include "text/Encoding.h"

namespace tidora::testing {

std::optional<std::wstring> EnvironmentValue(const wchar_t* name) {
    wchar_t buffer[4096];
    // The call returns 0 when the variable is missing or empty, and the needed size when the
    // buffer is too small; both cases are treated as unset.
    const DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
    if (length == 0 || length >= 4096) {
        return std::nullopt;
    }
    return std::wstring(buffer, length);
}

bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Only Wine's ntdll exports wine_get_version.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Throws rather than returning partial text, so a bad expectation stops the test instead of
// comparing against garbage.
std::string Program(std::string_view utf8) {
    auto text = Utf8ToCp936(utf8);
    if (!text) {
        throw std::invalid_argument("not UTF-8");
    }
    return *text;
}

std::wstring Wide(std::string_view utf8) {
    // An empty input is handled first, because the sizing call returns 0 for zero-length input.
    if (utf8.empty()) {
        return {};
    }
    // The first call only measures the wide length, and the second call fills a string of exactly
    // that size.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

namespace {

// Only the first character of the drive variable is used: "T" gives "\\?\T:\". GetTempPathW's
// result already ends in a backslash.
std::wstring BaseFolder() {
    if (auto drive = EnvironmentValue(L"TIDORA_TEST_DRIVE")) {
        return L"\\\\?\\" + drive->substr(0, 1) + L":\\";
    }
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    return L"\\\\?\\" + std::wstring(buffer, length);
}

}  // namespace

TestFolder::TestFolder() {
    static std::atomic<int> counter{0};
    // The process ID separates concurrent test processes, and the counter separates folders within
    // one process, for example "tidora-test-1234-0\".
    root_ = BaseFolder() + L"tidora-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++) + L"\\";
    if (!CreateDirectoryW(root_.c_str(), nullptr)) {
        throw std::runtime_error("cannot create the test folder");
    }
}

TestFolder::~TestFolder() {
    // The trailing backslash is dropped because RemoveTree appends its own separator.
    RemoveTree(root_.substr(0, root_.size() - 1));
}

std::string TestFolder::path(std::string_view relative) const {
    // substr(4) removes the four characters of "\\?\", which the platform's program paths do not
    // carry.
    const std::wstring full = wide(relative).substr(4);  // without "\\?\"
    const auto* units = reinterpret_cast<const char16_t*>(full.data());
    return *Utf16ToCp936(std::u16string_view(units, full.size()));
}

std::wstring TestFolder::wide(std::string_view relative) const {
    return root_ + Wide(relative);
}

void TestFolder::file(std::string_view relative, std::string_view content) {
    HANDLE handle = CreateFileW(wide(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot create a test file");
    }
    DWORD written = 0;
    WriteFile(handle, content.data(), DWORD(content.size()), &written, nullptr);
    CloseHandle(handle);
}

void TestFolder::folder(std::string_view relative) {
    if (!CreateDirectoryW(wide(relative).c_str(), nullptr)) {
        throw std::runtime_error("cannot create a test folder");
    }
}

bool TestFolder::exists(std::string_view relative) const {
    return attributes(relative) != INVALID_FILE_ATTRIBUTES;
}

DWORD TestFolder::attributes(std::string_view relative) const {
    return GetFileAttributesW(wide(relative).c_str());
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            const DWORD attributes = data.dwFileAttributes;
            // A reparse point is removed as a file or, failing that, as an empty folder, and is
            // never recursed into.
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // Removed as a link; attributes are not touched, as that would reach the target.
                if (!DeleteFileW(path.c_str())) {
                    RemoveDirectoryW(path.c_str());
                }
                continue;
            }
            // Clears read-only and similar attributes so that the deletion below can succeed.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    // Runs after all children are gone, so the now-empty folder itself can be removed.
    RemoveDirectoryW(folder.c_str());
}

}  // namespace tidora::testing
