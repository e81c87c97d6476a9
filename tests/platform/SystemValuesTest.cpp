// Environment expansion, and the host's equivalents of the Windows system values.

#include <stdlib.h>

#include "PlatformTestSupport.h"

namespace tidora {
namespace {

class ExpandTest : public SandboxFixture {};

TEST_F(ExpandTest, ReplacesKnownNamesWithoutRegardToCase) {
    env("Temp", "C:\\Temp");
    env("USERPROFILE", "C:\\Users\\me");
    env("temp", "C:\\Later");  // a later line replaces the earlier one
    Platform& platform = this->platform();
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"%TEMP%\\a",             "C:\\Later\\a"},
        {"%userprofile%%temp%",   "C:\\Users\\meC:\\Later"},
        {"%unknown%\\x",          "%unknown%\\x"},
        {"%a%%Temp%",             "%a%C:\\Later"},
        {"100% sure",             "100% sure"},
        {"%%",                    "%%"},
        {"",                      ""},
        {"no references",         "no references"},
    };
    // clang-format on
    for (auto [text, expected] : cases) {
        EXPECT_EQ(platform.expandEnvironmentStrings(text), expected) << text;
    }
}

TEST(HostValuesTest, TheHostOffersItsEquivalents) {
    ::setenv("TMPDIR", "/var/tmp/", 1);
    ::setenv("XDG_CACHE_HOME", "/home/someone/.cache", 1);
    ::setenv("TIDORA_TEST_VALUE", "host value", 1);
    posix::PosixPlatform host(posix::ReadHostConfig());
    ::unsetenv("TMPDIR");
    ::unsetenv("XDG_CACHE_HOME");

    EXPECT_EQ(host.driveType("c:\\"), DriveType::Fixed);
    EXPECT_EQ(host.driveType("d:\\"), DriveType::NoRootDir);
    EXPECT_EQ(host.hostPath("C:\\usr\\bin"), "/usr/bin");
    EXPECT_FALSE(host.windowsDirectory().has_value());
    EXPECT_FALSE(host.systemDirectory().has_value());
    OsVersion version = host.osVersion().value();
    EXPECT_EQ(version.platformId, 2u);
    EXPECT_EQ(version.major, 10u);

    const char* shellFolders =
        "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    EXPECT_EQ(host.readUserRegistryString(shellFolders, "Cache"), "C:\\home\\someone\\.cache");
    EXPECT_EQ(host.readUserRegistryString(shellFolders, "History"), "");
    EXPECT_EQ(host.readUserRegistryString("\\Environment\\", "Temp"), "C:\\var\\tmp");
    EXPECT_EQ(host.expandEnvironmentStrings("%Tmp%"), "C:\\var\\tmp");
    EXPECT_EQ(host.expandEnvironmentStrings("%tidora_test_value%"), "host value");
}

TEST(HostValuesTest, TickCountIsTheUptimeAndProgramFolderIsAWindowsFolder) {
    // The Program folder of an installed program is made under the data home: a temporary one,
    // so that the test leaves the real home alone.
    char dataHome[] = "/tmp/tidora-data-home-XXXXXX";
    ASSERT_NE(::mkdtemp(dataHome), nullptr);
    ::setenv("XDG_DATA_HOME", dataHome, 1);
    posix::PosixPlatform host(posix::ReadHostConfig());
    std::uint32_t first = host.tickCount();
    EXPECT_GT(first, 0u);
    EXPECT_LE(first, host.tickCount());

    std::string folder = host.programFolder();
    ASSERT_GE(folder.size(), 3u);
    EXPECT_EQ(folder.substr(0, 3), "C:\\");
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_EQ(host.entryKind(folder), EntryKind::Directory);
    EXPECT_EQ(host.longTimeText({2024, 1, 1, 9, 5, 3, 0}), "9:05:03");
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(dataHome);
}

}  // namespace
}  // namespace tidora
