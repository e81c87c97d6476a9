// Deleting, renaming and writing files: links are never followed, and a failed write leaves the
// old file whole.

#include <sys/stat.h>

#include "PlatformTestSupport.h"

namespace tidora {
namespace {

class FileOperationsTest : public SandboxFixture {};

mode_t ModeOf(const std::string& host) {
    struct stat st {};
    ::lstat(host.c_str(), &st);
    return st.st_mode & 07777;
}

TEST_F(FileOperationsTest, DeleteFileRemovesFilesButNotFolders) {
    file("C:\\a.tmp");
    folder("C:\\dir");
    Platform& platform = this->platform();
    EXPECT_TRUE(platform.deleteFile("C:\\a.tmp"));
    EXPECT_FALSE(exists("C:\\a.tmp"));
    EXPECT_FALSE(platform.deleteFile("C:\\a.tmp"));
    EXPECT_FALSE(platform.deleteFile("C:\\dir"));
    EXPECT_EQ(platform.entryKind("C:\\dir"), EntryKind::Directory);
}

TEST_F(FileOperationsTest, RemoveDirectoryTakesOnlyEmptyFolders) {
    file("C:\\full\\a.tmp");
    folder("C:\\empty");
    Platform& platform = this->platform();
    EXPECT_FALSE(platform.removeDirectory("C:\\full\\"));
    EXPECT_TRUE(exists("C:\\full\\a.tmp"));
    EXPECT_TRUE(platform.removeDirectory("C:\\empty\\"));
    EXPECT_FALSE(exists("C:\\empty"));
    EXPECT_FALSE(platform.removeDirectory("C:\\"));
}

TEST_F(FileOperationsTest, ClearAttributesAddsWritePermissionButNotThroughALink) {
    file("C:\\ro.txt");
    file("C:\\target.txt");
    symlink("C:\\link", hostPath("C:\\target.txt"));
    ::chmod(hostPath("C:\\ro.txt").c_str(), 0444);
    ::chmod(hostPath("C:\\target.txt").c_str(), 0444);
    Platform& platform = this->platform();
    platform.clearAttributes("C:\\ro.txt");
    platform.clearAttributes("C:\\link");
    platform.clearAttributes("C:\\missing");
    EXPECT_EQ(ModeOf(hostPath("C:\\ro.txt")), 0644u);
    EXPECT_EQ(ModeOf(hostPath("C:\\target.txt")), 0444u);
}

TEST_F(FileOperationsTest, RenameNeverReplacesAndStaysOnItsDrive) {
    file("C:\\a.kqs", "a");
    file("C:\\b.kqs", "b");
    addDrive('D', DriveType::Fixed);
    Platform& platform = this->platform();
    EXPECT_FALSE(platform.renameFile("C:\\a.kqs", "C:\\b.kqs"));
    EXPECT_EQ(content("C:\\b.kqs"), "b");
    EXPECT_FALSE(platform.renameFile("C:\\a.kqs", "D:\\a.kqs"));
    EXPECT_TRUE(exists("C:\\a.kqs"));

    EXPECT_TRUE(platform.renameFile("C:\\a.kqs", "C:\\c.kqs"));
    EXPECT_EQ(content("C:\\c.kqs"), "a");
    EXPECT_TRUE(platform.renameFile("C:\\c.kqs", "C:\\C.KQS"));  // only the letter case
    EXPECT_EQ(HostNames(hostPath("C:\\")), (std::vector<std::string>{"C.KQS", "b.kqs"}));
}

TEST_F(FileOperationsTest, WriteFileAtomicCreatesAndReplaces) {
    Platform& platform = this->platform();
    folder("C:\\Prog");
    ASSERT_TRUE(platform.writeFileAtomic("C:\\Prog\\Videra.dat", Bytes("first")));
    ASSERT_TRUE(platform.writeFileAtomic("C:\\Prog\\Videra.dat", Bytes("second")));
    EXPECT_EQ(content("C:\\Prog\\Videra.dat"), "second");
    EXPECT_EQ(HostNames(hostPath("C:\\Prog")), std::vector<std::string>{"Videra.dat"});
    auto read = platform.readFile("C:\\Prog\\Videra.dat");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read.value, Bytes("second"));
    EXPECT_FALSE(platform.readFile("C:\\Prog\\none").ok());
    EXPECT_FALSE(platform.writeFileAtomic("C:\\NoFolder\\x", Bytes("x")));
}

TEST_F(FileOperationsTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    file("C:\\Prog\\kqs.ini", "old settings");
    struct Case {
        const char* what;
        int renameError;
        int writeError;
    };
    for (Case c : {Case{"rename", EIO, 0}, Case{"write", 0, ENOSPC}}) {
        SCOPED_TRACE(c.what);
        auto calls = std::make_shared<FailingCalls>();
        calls->renameError = c.renameError;
        calls->writeError = c.writeError;
        auto platform = WithCalls(*this, calls);
        Status status = platform->writeFileAtomic("C:\\Prog\\kqs.ini", Bytes("new settings"));
        EXPECT_FALSE(status);
        EXPECT_FALSE(status.error.empty());
        EXPECT_EQ(content("C:\\Prog\\kqs.ini"), "old settings");
        EXPECT_EQ(HostNames(hostPath("C:\\Prog")), std::vector<std::string>{"kqs.ini"});
    }
}

}  // namespace
}  // namespace tidora
