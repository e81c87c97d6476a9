// Program paths onto host folders: nothing leaves its drive by name, and names are found the
// way Windows finds them.

#include <fstream>

#include "PlatformTestSupport.h"

namespace tidora {
namespace {

class PathTest : public SandboxFixture {};

TEST_F(PathTest, PathsThatWouldLeaveTheDriveAreNotFound) {
    // A file beside the drive folder: a path that escaped C:\ by name would reach it.
    std::ofstream(root() + "/secret") << "keep";
    folder("C:\\a");
    Platform& platform = this->platform();
    // clang-format off
    const char* paths[] = {
        "C:\\..\\secret", "C:\\a\\..\\..\\secret", "C:\\.\\a", "C:\\a\\\\secret",
        "C:\\a/../../secret", "C:\\a\\..", "C:secret", "\\\\server\\share\\secret",
        "Q:\\secret", "C:\\a:secret", "", "C:",
    };
    // clang-format on
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform.entryKind(path), EntryKind::None);
        EXPECT_FALSE(platform.hostPath(path).has_value());
        EXPECT_FALSE(platform.deleteFile(path));
        EXPECT_FALSE(platform.moveToRecycleBin(path));
    }
    EXPECT_TRUE(std::filesystem::exists(root() + "/secret"));
    EXPECT_EQ(platform.entryKind("C:\\a"), EntryKind::Directory);
}

TEST_F(PathTest, MapsDriveLettersInEitherCaseAndFolderPaths) {
    file("C:\\Temp\\x.log", "1");
    Platform& platform = this->platform();
    EXPECT_EQ(platform.hostPath("c:\\Temp\\x.log"), hostPath("C:\\Temp\\x.log"));
    EXPECT_EQ(platform.hostPath("C:\\Temp\\"), hostPath("C:\\Temp"));
    EXPECT_EQ(platform.hostPath("C:\\"), hostPath("C:\\"));
    EXPECT_EQ(platform.entryKind("C:\\"), EntryKind::Directory);
}

TEST_F(PathTest, NamesAreFoundWithoutRegardToCaseWhenOneNameMatches) {
    file("C:\\Prog\\kqs.ini", "settings");
    file("C:\\Both\\a.txt");
    file("C:\\Both\\A.TXT");
    Platform& platform = this->platform();

    auto bytes = platform.readFile("C:\\PROG\\Kqs.ini");
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(std::string(bytes.value->begin(), bytes.value->end()), "settings");

    auto found = platform.findEntry("C:\\prog\\KQS.INI");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "kqs.ini");
    EXPECT_FALSE(found->isDirectory);
    EXPECT_EQ(platform.findEntry("C:\\PROG")->name, "Prog");
    EXPECT_TRUE(platform.findEntry("C:\\PROG")->isDirectory);

    // Two spellings: the exact one wins, a third spelling means neither.
    EXPECT_EQ(platform.findEntry("C:\\Both\\A.TXT")->name, "A.TXT");
    EXPECT_FALSE(platform.findEntry("C:\\Both\\a.Txt").has_value());
    EXPECT_FALSE(platform.deleteFile("C:\\Both\\a.Txt"));
    EXPECT_TRUE(exists("C:\\Both\\a.txt"));
    EXPECT_TRUE(exists("C:\\Both\\A.TXT"));

    // Saving "Kqs.ini" replaces "kqs.ini" instead of adding a second file.
    EXPECT_TRUE(platform.writeFileAtomic("C:\\Prog\\Kqs.ini", Bytes("new")));
    EXPECT_EQ(HostNames(hostPath("C:\\Prog")), std::vector<std::string>{"kqs.ini"});
    EXPECT_EQ(content("C:\\Prog\\kqs.ini"), "new");
}

TEST_F(PathTest, FindEntryOfMissingPathsAndRoots) {
    file("C:\\dir\\f.txt");
    Platform& platform = this->platform();
    EXPECT_FALSE(platform.findEntry("C:\\").has_value());
    EXPECT_FALSE(platform.findEntry("C:\\missing").has_value());
    EXPECT_FALSE(platform.findEntry("C:\\dir\\f.txt\\more").has_value());
}

}  // namespace
}  // namespace tidora
