// Paths a person sees and types: the host's form where the platform plays the host, the drive
// form unchanged where it plays Windows.

#include <fstream>

#include "PlatformTestSupport.h"
#include "text/Encoding.h"

namespace tidora {
namespace {

class HostPathsTest : public SandboxFixture {
protected:
    HostPathsTest() { homeFolder("C:\\home\\me\\"); }
};

TEST_F(HostPathsTest, DrivePathsOfTheRootDriveAreShownAsHostPaths) {
    hostPaths();
    struct Case {
        const char* stored;
        const char* shown;
    };
    // clang-format off
    const Case cases[] = {
        {"C:\\tmp\\",                "/tmp/"},
        {"C:\\tmp\\a.log",           "/tmp/a.log"},
        {"C:\\",                     "/"},
        {"c:\\Temp",                 "/Temp"},
        {"D:\\data\\a.log",          "D:\\data\\a.log"},  // no host form: as it is
        {"%TempDir%\\",              "%TempDir%\\"},
        {"|Error|\\",                "|Error|\\"},
        {"C:",                       "C:"},
        {"",                         ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(platform().displayPath(c.stored), c.shown) << c.stored;
    }
    // A double-byte character whose second byte is a backslash stays whole: 乗 is 0x81 0x5C.
    const std::string name = Cp936("C:\\a\\\xE4\xB9\x97\\b");
    EXPECT_EQ(Cp936ToUtf8(platform().displayPath(name)), "/a/\xE4\xB9\x97/b");
}

TEST_F(HostPathsTest, TypedHostPathsBecomeDrivePaths) {
    hostPaths();
    struct Case {
        const char* typed;
        const char* stored;
    };
    // clang-format off
    const Case cases[] = {
        {"/tmp/",                    "C:\\tmp\\"},
        {"/tmp",                     "C:\\tmp"},
        {"/",                        "C:\\"},
        {"~/.cache/",                "C:\\home\\me\\.cache\\"},
        {"~",                        "C:\\home\\me\\"},
        {"~other/x",                 "~other\\x"},   // another user's home is not guessed
        {"%TempDir%/cache/",         "%TempDir%\\cache\\"},
        {"C:/Temp/",                 "C:\\Temp\\"},
        {"C:\\Temp\\",               "C:\\Temp\\"},
        {"cache/thumbnails/",        "cache\\thumbnails\\"},
        {"*.tmp",                    "*.tmp"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(platform().pathFromUser(c.typed), c.stored) << c.typed;
    }
    const std::string word = Cp936("\xE6\x9C\xAC\xE5\x9C\xB0\xE7\xA1\xAC\xE7\x9B\x98");  // 本地硬盘
    EXPECT_EQ(platform().pathFromUser(word), word);
}

TEST_F(HostPathsTest, ASandboxPlayingWindowsKeepsEveryTextAsItIs) {
    for (const char* text : {"C:\\tmp\\", "/tmp/", "~/.cache/", "%TempDir%/x/"}) {
        EXPECT_EQ(platform().displayPath(text), text);
        EXPECT_EQ(platform().pathFromUser(text), text);
    }
}

TEST_F(HostPathsTest, TheSandboxSettingIsYesOrNo) {
    std::ofstream(root() + "/sandbox.conf") << "[system]\nhostpaths = maybe\n";
    EXPECT_THROW(posix::ReadSandboxConfig(root()), std::runtime_error);
    std::ofstream(root() + "/sandbox.conf") << "[system]\nhostpaths = no\n";
    EXPECT_FALSE(posix::ReadSandboxConfig(root()).hostPaths);
}

TEST(HostPathsOnTheHost, TheHostAlwaysShowsItsOwnPaths) {
    EXPECT_TRUE(posix::ReadHostConfig().hostPaths);
}

}  // namespace
}  // namespace tidora
