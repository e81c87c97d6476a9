/*
 * Checks the Win32 platform's system values against the live system: drive kinds, per-user
 * registry strings, environment expansion, the Windows and system folders, the OS version, the
 * program folder and the clock. The drive test takes its expectations from the prepared world when
 * it is present, and otherwise only requires C: to be fixed. The registry tests write their own
 * values under a test key in HKEY_CURRENT_USER and delete that key's whole tree after each test.
 * Results come back as program text, so expectations for non-ASCII text go through Program.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestWorld.h"
#include "platform/win32/Win32Platform.h"

namespace tidora {
namespace {

using testing::EnvironmentValue;
using testing::Program;

TEST(Win32System, DriveKindsOfTheMappedDrives) {
    win32::Win32Platform platform;
    auto expected = EnvironmentValue(L"TIDORA_TEST_DRIVES");
    if (!expected) {
        EXPECT_EQ(platform.driveType("c:\\"), DriveType::Fixed);
        return;
    }
    // "T=3 R=5 Q=1": letter and GetDriveType number.
    std::wistringstream pairs(*expected);
    std::wstring pair;
    int checked = 0;
    while (pairs >> pair) {
        const char letter = char(pair.at(0));
        SCOPED_TRACE(std::string(1, letter));
        // The root is built in lower case, so driveType must accept a lower-case letter.
        const std::string root = std::string(1, char(std::tolower(letter))) + ":\\";
        // The platform's DriveType values are compared directly against GetDriveType numbers.
        EXPECT_EQ(platform.driveType(root), DriveType(std::stoul(pair.substr(2))));
        ++checked;
    }
    // Guards against a variable that is set but holds no pairs.
    EXPECT_GT(checked, 0);
}

class Win32Registry : public ::testing::Test {
protected:
    static constexpr const wchar_t* kKey = L"Software\\Tidora Tests\\Shell Folders";

    // Deleting the parent key removes every value a test wrote, so nothing carries over into the
    // next test.
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tidora Tests"); }

    // Writes `text` as a wide string value of the given type. The size is in bytes and includes
    // the terminating null.
    void write(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    win32::Win32Platform platform;
};

// A REG_EXPAND_SZ value comes back unexpanded. The value name matches regardless of case
// ("cookies"). Leading and trailing backslashes on the key path are accepted. A missing value
// yields an empty string, while a missing key yields nullopt.
TEST_F(Win32Registry, ValuesAreReadBackAsWritten) {
    write(L"Cache", L"C:\\Users\\me\\AppData\\Local\\Temporary Internet Files");
    write(L"History", L"%USERPROFILE%\\History\\", REG_EXPAND_SZ);
    write(L"Cookies", testing::Wide("C:\\\xE6\x96\x87\xE4\xBB\xB6\\\xF0\x9F\x98\x80"));
    write(L"Number", L"");

    const std::string key = "\\Software\\Tidora Tests\\Shell Folders";
    EXPECT_EQ(platform.readUserRegistryString(key, "Cache"),
              "C:\\Users\\me\\AppData\\Local\\Temporary Internet Files");
    // Stored as written: the caller expands and trims.
    EXPECT_EQ(platform.readUserRegistryString(key, "History"), "%USERPROFILE%\\History\\");
    EXPECT_EQ(platform.readUserRegistryString(key + "\\", "cookies"),
              Program("C:\\\xE6\x96\x87\xE4\xBB\xB6\\\xF0\x9F\x98\x80"));
    EXPECT_EQ(platform.readUserRegistryString(key, "Missing"), "");
    EXPECT_EQ(platform.readUserRegistryString("Software\\Tidora Tests\\Missing", "Cache"),
              std::nullopt);
}

TEST(Win32System, EnvironmentStringsAreExpandedAndUnknownNamesKept) {
    win32::Win32Platform platform;
    SetEnvironmentVariableW(L"TIDORA_TEST_VALUE", testing::Wide("D:\\\xE4\xB8\xAD").c_str());
    // The name matches regardless of case and the unknown reference is kept as written. The
    // expanded result is program text, so the expectation goes through Program.
    EXPECT_EQ(platform.expandEnvironmentStrings("%tidora_test_value%\\a;%TIDORA_NO_SUCH%"),
              Program("D:\\\xE4\xB8\xAD\\a;%TIDORA_NO_SUCH%"));
    EXPECT_EQ(platform.expandEnvironmentStrings(""), "");
}

TEST(Win32System, FoldersVersionAndClock) {
    win32::Win32Platform platform;
    auto windows = platform.windowsDirectory();
    auto system = platform.systemDirectory();
    ASSERT_TRUE(windows);
    ASSERT_TRUE(system);
    EXPECT_EQ(platform.entryKind(*windows), EntryKind::Directory);
    // The system folder must begin with the Windows folder: rfind at position 0 tests for a
    // prefix.
    EXPECT_EQ(system->rfind(*windows, 0), 0u);

    auto version = platform.osVersion();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->platformId, 2u);
    EXPECT_GE(version->major, 5u);

    const std::string program = platform.programFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), '\\');
    // The program folder is the folder of the running test executable.
    EXPECT_EQ(platform.findEntry(program + "platform_win32_tests.exe")->name,
              "platform_win32_tests.exe");

    const LocalTime time{2024, 5, 1, 9, 5, 3, 0};
    const std::string text = platform.longTimeText(time);
    // Only zero-padded minutes and seconds are required, because the locale decides the rest of
    // the format.
    EXPECT_NE(text.find("05"), std::string::npos) << text;
    EXPECT_NE(text.find("03"), std::string::npos) << text;

    const LocalTime now = platform.localTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
}

}  // namespace
}  // namespace tidora
