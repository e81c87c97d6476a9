// Deleting, renaming and writing files: links are never followed, and a failed write leaves the
// old file whole.

#include <sys/stat.h>

#include <functional>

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

// A file's own mode never keeps it from being removed here, so clearing attributes has nothing
// to do, and must not change a file that stays (or a hard link's twin somewhere else).
TEST_F(FileOperationsTest, ClearingAttributesChangesNoMode) {
    Sandbox outside;
    outside.file("C:\\target.txt");
    file("C:\\ro.txt");
    symlink("C:\\link", outside.hostPath("C:\\target.txt"));
    ::chmod(hostPath("C:\\ro.txt").c_str(), 0444);
    ::chmod(outside.hostPath("C:\\target.txt").c_str(), 0444);
    ASSERT_EQ(::link(outside.hostPath("C:\\target.txt").c_str(), hostPath("C:\\hard.txt").c_str()),
              0);
    Platform& platform = this->platform();
    for (const char* path : {"C:\\ro.txt", "C:\\link", "C:\\hard.txt", "C:\\missing"}) {
        platform.clearAttributes(path);
    }
    EXPECT_EQ(ModeOf(hostPath("C:\\ro.txt")), 0444u);
    EXPECT_EQ(ModeOf(outside.hostPath("C:\\target.txt")), 0444u);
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

// A folder the search listed is replaced by a link before the cleanup: no call that removes,
// moves or changes an entry may reach through it.
TEST_F(FileOperationsTest, NothingIsReachedThroughAFolderSwappedForALink) {
    Sandbox outside;
    outside.file("C:\\victim\\x.tmp", "keep");
    outside.folder("C:\\victim\\empty");
    const std::string victim = outside.hostPath("C:\\victim");
    ::chmod((victim + "/x.tmp").c_str(), 0444);
    file("C:\\d\\sub\\x.tmp");
    folder("C:\\d\\sub\\empty");
    Platform& platform = this->platform();
    std::filesystem::remove_all(hostPath("C:\\d\\sub"));
    symlink("C:\\d\\sub", victim);
    ASSERT_EQ(platform.entryKind("C:\\d\\sub\\x.tmp"), EntryKind::File);  // reads still pass

    struct Case {
        const char* what;
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"deleteFile", [&] { return platform.deleteFile("C:\\d\\sub\\x.tmp").ok; }},
        {"removeDirectory", [&] { return platform.removeDirectory("C:\\d\\sub\\empty\\").ok; }},
        {"moveToRecycleBin", [&] { return platform.moveToRecycleBin("C:\\d\\sub\\x.tmp").ok; }},
        {"moveToRecycleBin folder",
         [&] { return platform.moveToRecycleBin("C:\\d\\sub\\empty").ok; }},
        {"renameFile", [&] { return platform.renameFile("C:\\d\\sub\\x.tmp", "C:\\d\\y.tmp").ok; }},
        {"clearAttributes",
         [&] {
             platform.clearAttributes("C:\\d\\sub\\x.tmp");
             return ModeOf(victim + "/x.tmp") != 0444u;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(outside.content("C:\\victim\\x.tmp"), "keep");
        EXPECT_TRUE(outside.exists("C:\\victim\\empty"));
        EXPECT_FALSE(exists("C:\\d\\y.tmp"));
    }
    EXPECT_FALSE(std::filesystem::exists(trashFolder() + "/info/x.tmp.trashinfo"));
}

// Windows spells names without regard to case, but on this host "A.LOG" and "a.log" are two
// files: a result that is gone must not take its neighbour with it. Only the Program folder's
// own files answer to any spelling.
// A result that vanished between search and cleanup is gone: another spelling of its name is
// another file, in the Program folder as anywhere else.
TEST_F(FileOperationsTest, RemovalsNeverTakeAnotherSpelling) {
    for (const char* folder : {"C:\\d\\", "C:\\Tidora\\"}) {
        file(std::string(folder) + "a.log", "neighbour");
        this->folder(std::string(folder) + "sub");
    }
    Platform& platform = this->platform();
    ASSERT_EQ(platform.programFolder(), "C:\\Tidora\\");
    for (std::string folder : {"C:\\d\\", "C:\\Tidora\\"}) {
        SCOPED_TRACE(folder);
        Status deleted = platform.deleteFile(folder + "A.LOG");
        EXPECT_FALSE(deleted);
        EXPECT_TRUE(deleted.missing);
        EXPECT_FALSE(platform.moveToRecycleBin(folder + "A.LOG"));
        EXPECT_FALSE(platform.removeDirectory(folder + "SUB\\"));
        EXPECT_EQ(content(folder + "a.log"), "neighbour");
        EXPECT_TRUE(exists(folder + "sub"));
    }
}

TEST_F(FileOperationsTest, ReplacingAFileKeepsItsPermissions) {
    file("C:\\Prog\\kqs.ini", "old");
    ::chmod(hostPath("C:\\Prog\\kqs.ini").c_str(), 0600);
    ASSERT_TRUE(platform().writeFileAtomic("C:\\Prog\\kqs.ini", Bytes("new")));
    EXPECT_EQ(content("C:\\Prog\\kqs.ini"), "new");
    EXPECT_EQ(ModeOf(hostPath("C:\\Prog\\kqs.ini")), 0600u);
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
