// What the platform refuses so that nothing unchosen is touched: a drive folder swapped for a
// link, special files and endless devices in place of a file, a read-only file the user made so,
// a path it cannot see into counted as gone, and files that running programs hold open.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "PlatformTestSupport.h"
#include "platform/posix/OpenFiles.h"
#include "support/HoldingProcess.h"
#include "support/Privileges.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

class PlatformSafetyTest : public SandboxFixture {};

TEST_F(PlatformSafetyTest, ADriveFolderSwappedForALinkLeadsNowhere) {
    Sandbox outside;
    outside.file("C:\\a.tmp", "precious");
    outside.folder("C:\\dir");
    file("C:\\a.tmp", "junk");
    Platform& platform = this->platform();  // the drive folder was a real folder at the start
    const std::string drive = hostPath("C:\\");
    fs::rename(drive, root() + "/C.old");
    fs::create_directory_symlink(outside.hostPath("C:\\"), drive);

    EXPECT_FALSE(platform.deleteFile("C:\\a.tmp"));
    EXPECT_FALSE(platform.moveToRecycleBin("C:\\a.tmp"));
    EXPECT_FALSE(platform.removeDirectory("C:\\dir\\"));
    EXPECT_FALSE(platform.listDirectory("C:\\", [](const DirectoryEntry&) {}));
    EXPECT_EQ(outside.content("C:\\a.tmp"), "precious");
    EXPECT_TRUE(outside.exists("C:\\dir"));
}

struct SpecialFileCase {
    const char* what;
    std::function<void(Sandbox&, const std::string& host)> make;
    bool missing;
};

// A read never waits for a writer and never reads without end; only an absent file is "missing".
TEST_F(PlatformSafetyTest, OnlyRegularFilesOfASaneSizeAreRead) {
    const std::vector<SpecialFileCase> cases = {
        {"a FIFO", [](Sandbox&, const std::string& host) { ::mkfifo(host.c_str(), 0600); }, false},
        {"a link to an endless device",
         [](Sandbox&, const std::string& host) { fs::create_symlink("/dev/zero", host); }, false},
        {"a folder", [](Sandbox&, const std::string& host) { fs::create_directory(host); }, false},
        {"a file beyond the size limit",
         [](Sandbox&, const std::string& host) {
             std::ofstream(host).close();
             fs::resize_file(host, posix::kMaxReadSize + 1);  // sparse: no disk space used
         },
         false},
        {"nothing", [](Sandbox&, const std::string&) {}, true},
        {"a link to nothing",
         [](Sandbox& box, const std::string& host) {
             fs::create_symlink(box.root() + "/none", host);
         },
         true},
    };
    for (const SpecialFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(hostPath("C:\\x.dat"));
        c.make(*this, hostPath("C:\\x.dat"));
        auto read = platform().readFile("C:\\x.dat");
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.error.empty());
        EXPECT_EQ(read.missing, c.missing) << read.error;
    }
}

TEST_F(PlatformSafetyTest, AReadOnlyFileIsNotReplaced) {
    file("C:\\Prog\\Videra.dat", "rules");
    ::chmod(hostPath("C:\\Prog\\Videra.dat").c_str(), 0444);
    Status saved = platform().writeFileAtomic("C:\\Prog\\Videra.dat", Bytes("one rule"));
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.error.find("read-only"), std::string::npos) << saved.error;
    EXPECT_EQ(content("C:\\Prog\\Videra.dat"), "rules");
    EXPECT_EQ(HostNames(hostPath("C:\\Prog")), std::vector<std::string>{"Videra.dat"});
}

// A save killed half way leaves its temporary file; the next save of that file clears those of
// processes that are gone, and leaves a running process's save and other files alone.
TEST_F(PlatformSafetyTest, ASaveRemovesTheTemporaryFilesOfDeadProcesses) {
    pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
    file("C:\\Prog\\kqs.ini", "old");
    for (const std::string& name : {".kqs.ini.tmp-" + dead + "-0", ".kqs.ini.tmp-" + dead + "-17",
                                    ".kqs.ini.tmp-" + alive + "-0", ".other.ini.tmp-" + dead + "-0",
                                    std::string(".kqs.ini.tmp-x-0")}) {
        file("C:\\Prog\\" + name, "half");
    }
    ASSERT_TRUE(platform().writeFileAtomic("C:\\Prog\\kqs.ini", Bytes("new")));
    EXPECT_EQ(HostNames(hostPath("C:\\Prog")),
              (std::vector<std::string>{".kqs.ini.tmp-" + alive + "-0", ".kqs.ini.tmp-x-0",
                                        ".other.ini.tmp-" + dead + "-0", "kqs.ini"}));
}

// Whether something still stands at a path: "missing" only when it certainly does not exist.
TEST_F(PlatformSafetyTest, APathThatCannotBeSeenIntoIsNotMissing) {
    file("C:\\a.tmp");
    Platform& platform = this->platform();
    EXPECT_EQ(platform.entryKindIfKnown("C:\\a.tmp").value, EntryKind::File);
    EXPECT_EQ(platform.entryKindIfKnown("C:\\").value, EntryKind::Directory);
    EXPECT_TRUE(platform.entryKindIfKnown("C:\\gone.tmp").missing);
    EXPECT_TRUE(platform.entryKindIfKnown("C:\\gone\\a.tmp").missing);

    // Deeper than a host path may be long: the walk down still sees the file.
    const std::string deep = deepFolderWithFile("C:\\", 25, 200, "a.tmp");
    ASSERT_GT(deep.size(), 4096u);
    EXPECT_EQ(platform.entryKindIfKnown(deep + "\\a.tmp").value, EntryKind::File);
    EXPECT_TRUE(platform.entryKindIfKnown(deep + "\\b.tmp").missing);
}

TEST_F(PlatformSafetyTest, AFolderWithoutSearchPermissionHidesNothingAsGone) {
    SKIP_AS_ROOT("search permission on every folder");
    file("C:\\locked\\a.tmp");
    ::chmod(hostPath("C:\\locked").c_str(), 0600);
    Platform& platform = this->platform();
    EXPECT_FALSE(platform.deleteFile("C:\\locked\\a.tmp"));
    auto kind = platform.entryKindIfKnown("C:\\locked\\a.tmp");
    EXPECT_FALSE(kind);
    EXPECT_FALSE(kind.missing);
    ::chmod(hostPath("C:\\locked").c_str(), 0700);
    EXPECT_TRUE(exists("C:\\locked\\a.tmp"));
}

TEST_F(PlatformSafetyTest, AFileARunningProcessHoldsIsInUseDuringACleanup) {
    for (auto hold : {HoldingProcess::Hold::Open, HoldingProcess::Hold::Mapped}) {
        file("C:\\held.log", "live");
        file("C:\\closed.log");
        file("C:\\trashed.log");
        file("C:\\held2.log", "live");
        Platform& platform = this->platform();
        HoldingProcess holder(hostPath("C:\\held.log"), hold);
        HoldingProcess holder2(hostPath("C:\\held2.log"), hold);
        ASSERT_TRUE(holder.holding() && holder2.holding());

        platform.beginCleanup();
        Status deleted = platform.deleteFile("C:\\held.log");
        EXPECT_FALSE(deleted);
        EXPECT_EQ(deleted.error, posix::kFileInUseText);
        EXPECT_FALSE(platform.moveToRecycleBin("C:\\held2.log"));
        EXPECT_TRUE(platform.deleteFile("C:\\closed.log"));
        EXPECT_TRUE(platform.moveToRecycleBin("C:\\trashed.log"));
        platform.endCleanup();
        EXPECT_EQ(content("C:\\held.log"), "live");
        EXPECT_EQ(content("C:\\held2.log"), "live");
        EXPECT_FALSE(exists("C:\\closed.log"));

        // Outside a cleanup (a scheme deleted from the catalogue) nothing is looked up.
        EXPECT_TRUE(platform.deleteFile("C:\\held.log"));
        fs::remove(hostPath("C:\\held2.log"));
    }
}

struct MappingCase {
    const char* line;
    bool found;
    unsigned major, minor;
    ino_t inode;
    const char* path;
};

TEST(OpenFilesTest, MappingLinesGiveDeviceInodeAndPath) {
    // clang-format off
    const MappingCase cases[] = {
        {"55d0c5a1b000-55d0c5a1d000 r--p 00000000 fd:01 1835071    /usr/bin/cat", true, 0xfd, 1, 1835071, "/usr/bin/cat"},
        {"7f0e1c000000-7f0e1c021000 rw-p 00000000 00:00 0 ",                      false, 0, 0, 0, ""},
        {"7ffd6b5e1000-7ffd6b602000 rw-p 00000000 00:00 0     [stack]",           false, 0, 0, 0, ""},
        {"7f00-7f01 r--s 00000000 103:02 42 /tmp/a file (deleted)",               true, 0x103, 2, 42, "/tmp/a file (deleted)"},
        {"7f00-7f01 r--s 00000000 08:01 7",                                       true, 8, 1, 7, ""},
        {"7f00-7f01 r--s 00000000 zz:01 7 /x",                                    false, 0, 0, 0, ""},
        {"7f00-7f01 r--s",                                                        false, 0, 0, 0, ""},
        {"",                                                                      false, 0, 0, 0, ""},
    };
    // clang-format on
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.line);
        int calls = 0;
        posix::ParseMappings(c.line, [&](dev_t device, ino_t inode, std::string_view path) {
            ++calls;
            EXPECT_EQ(major(device), c.major);
            EXPECT_EQ(minor(device), c.minor);
            EXPECT_EQ(inode, c.inode);
            EXPECT_EQ(path, c.path);
        });
        EXPECT_EQ(calls, c.found ? 1 : 0);
    }
}

}  // namespace
}  // namespace tidora
