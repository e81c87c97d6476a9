// The cleanup touches only what the user chose, and says so honestly when something stays:
// folders that hold what the search never listed, paths it cannot see into, files that vanished
// while another spelling of their name stayed, and modes of files it does not remove.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "CleanupTestSupport.h"
#include "platform/posix/PosixPlatform.h"
#include "support/Privileges.h"
#include "support/StubPlatform.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

const char kItem[] = "junk";

// chattr +i / -i.
bool SetImmutable(const std::string& host, bool on) {
    int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return done;
}

mode_t ModeOf(const std::string& host) {
    struct stat st {};
    ::lstat(host.c_str(), &st);
    return st.st_mode & 07777;
}

struct UnlistedCase {
    const char* what;
    std::function<void(Sandbox&, const std::string& folder)> put;  // into the host folder
};

// What the search leaves out of a folder - names it cannot address, folders it cannot read,
// files made after it ran - is no choice of the user's: the folder row stays in either mode.
TEST_F(CleanupFixture, AFolderHoldingWhatWasNeverListedStaysInEitherMode) {
    const std::vector<UnlistedCase> cases = {
        {"a name that is not UTF-8",
         [](Sandbox&, const std::string& folder) {
             std::ofstream(folder + "/bad\xFF.txt") << "x";
         }},
        {"a name with a backslash",
         [](Sandbox&, const std::string& folder) { std::ofstream(folder + "/a\\b.txt") << "x"; }},
        {"a file made after the search",
         [](Sandbox&, const std::string& folder) { std::ofstream(folder + "/new.doc") << "x"; }},
        {"an unreadable folder",
         [](Sandbox&, const std::string& folder) {
             fs::create_directories(folder + "/locked/inner");
             ::chmod((folder + "/locked").c_str(), 0);
         }},
    };
    for (const UnlistedCase& c : cases) {
        for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::string(mode));
            file("C:\\Temp\\dir\\a.tmp");
            const std::string host = hostPath("C:\\Temp\\dir");
            c.put(*this, host);
            results.clear();
            results.addResult(kItem, "C:\\Temp\\dir\\a.tmp", false, 0, false);
            results.addResult(kItem, "C:\\Temp\\dir\\", false, 0, true);

            EXPECT_THAT(run(mode), ElementsAre(Line(CleanupText::Start), Failure("C:\\Temp\\dir\\"),
                                               Line(CleanupText::Finished)));
            EXPECT_FALSE(exists("C:\\Temp\\dir\\a.tmp"));
            EXPECT_EQ(std::distance(fs::directory_iterator(host), fs::directory_iterator()), 1);
            EXPECT_FALSE(inTrash("dir"));
            ::chmod((host + "/locked").c_str(), 0700);
            fs::remove_all(host);
            fs::remove_all(trashFolder());
        }
    }
}

// A deletion fails and the system cannot tell whether the file is still there: it is, until
// the path is known not to exist, so the failure is logged.
class DeletionsFail : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    Status deleteFile(std::string_view) override { return Status::Failure("denied"); }
};

TEST_F(CleanupFixture, AFileThatStaysIsNeverReportedAsCleaned) {
    // Deeper than a host path may be long: a stat of the whole path cannot answer.
    const std::string deep = deepFolderWithFile("C:\\Temp", 20, 250, "a.tmp");
    results.clear();
    results.addResult(kItem, deep + "\\a.tmp", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\gone.tmp", false, 0, false);
    DeletionsFail failing(platform());
    EXPECT_THAT(run(kDeleteMode, false, &failing),
                ElementsAre(Line(CleanupText::Start), Failure(deep + "\\a.tmp"),
                            Line(CleanupText::Finished)));
}

TEST_F(CleanupFixture, AFileInAFolderWithoutSearchPermissionIsLoggedAndKept) {
    SKIP_AS_ROOT("search permission on every folder");
    file("C:\\Temp\\locked\\a.tmp");
    ::chmod(hostPath("C:\\Temp\\locked").c_str(), 0600);
    results.clear();
    results.addResult(kItem, "C:\\Temp\\locked\\a.tmp", false, 0, false);
    for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
        EXPECT_THAT(run(mode),
                    ElementsAre(Line(CleanupText::Start), Failure("C:\\Temp\\locked\\a.tmp"),
                                Line(CleanupText::Finished)))
            << mode;
    }
    ::chmod(hostPath("C:\\Temp\\locked").c_str(), 0700);
    EXPECT_TRUE(exists("C:\\Temp\\locked\\a.tmp"));
}

// A file's own mode never keeps it from being removed here, so the cleanup never changes it: not
// through a hard link to a file elsewhere, and not on a file that stays.
TEST_F(CleanupFixture, AHardLinkToAReadOnlyFileElsewhereLeavesItsMode) {
    Sandbox outside;
    outside.file("C:\\ro.txt", "keep");
    ::chmod(outside.hostPath("C:\\ro.txt").c_str(), 0444);
    folder("C:\\Temp");
    ASSERT_EQ(::link(outside.hostPath("C:\\ro.txt").c_str(), hostPath("C:\\Temp\\ro.tmp").c_str()),
              0);
    results.clear();
    results.addResult(kItem, "C:\\Temp\\ro.tmp", false, 0, false);
    EXPECT_THAT(run(kDeleteMode),
                ElementsAre(Line(CleanupText::Start), Line(CleanupText::Finished)));
    EXPECT_FALSE(exists("C:\\Temp\\ro.tmp"));
    EXPECT_EQ(ModeOf(outside.hostPath("C:\\ro.txt")), 0444u);
}

TEST_F(CleanupFixture, AReadOnlyFileThatCannotBeRemovedKeepsItsMode) {
    SKIP_AS_ROOT("write permission on every folder");
    file("C:\\Fixed\\ro.tmp");
    ::chmod(hostPath("C:\\Fixed\\ro.tmp").c_str(), 0444);
    ::chmod(hostPath("C:\\Fixed").c_str(), 0555);
    results.clear();
    results.addResult(kItem, "C:\\Fixed\\ro.tmp", false, 0, false);
    for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
        EXPECT_THAT(run(mode), ElementsAre(Line(CleanupText::Start), Failure("C:\\Fixed\\ro.tmp"),
                                           Line(CleanupText::Finished)));
        EXPECT_EQ(ModeOf(hostPath("C:\\Fixed\\ro.tmp")), 0444u) << mode;
    }
    ::chmod(hostPath("C:\\Fixed").c_str(), 0755);
}

// An immutable file cannot be removed even by root: it stays, with its failure line, in either
// mode. Only file systems that know the flag can show it, and only root may set it.
TEST_F(CleanupFixture, AnImmutableFileStaysWithItsLine) {
    file("C:\\Temp\\fixed.tmp", "fixed");
    const std::string host = hostPath("C:\\Temp\\fixed.tmp");
    if (!SetImmutable(host, true)) {
        GTEST_SKIP() << "the immutable flag cannot be set here (not root, or the file system has "
                        "no such flag)";
    }
    results.clear();
    results.addResult(kItem, "C:\\Temp\\fixed.tmp", false, 0, false);
    for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
        EXPECT_THAT(run(mode), ElementsAre(Line(CleanupText::Start), Failure("C:\\Temp\\fixed.tmp"),
                                           Line(CleanupText::Finished)))
            << mode;
    }
    SetImmutable(host, false);
    EXPECT_EQ(content("C:\\Temp\\fixed.tmp"), "fixed");
    EXPECT_FALSE(inTrash("fixed.tmp"));
}

// x.tmp was removed between search and cleanup; X.TMP is another file, in the Program folder
// as anywhere else, and stays.
TEST_F(CleanupFixture, AVanishedResultNeverTakesAnotherSpellingOfItsName) {
    ASSERT_EQ(platform().programFolder(), "C:\\Tidora\\");
    for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
        results.clear();
        for (const char* folder : {"C:\\Tidora\\", "C:\\Temp\\"}) {
            file(std::string(folder) + "X.TMP", "other");
            results.addResult(kItem, std::string(folder) + "x.tmp", false, 0, false);
        }
        EXPECT_THAT(run(mode), ElementsAre(Line(CleanupText::Start), Line(CleanupText::Finished)));
        EXPECT_EQ(content("C:\\Tidora\\X.TMP"), "other") << mode;
        EXPECT_EQ(content("C:\\Temp\\X.TMP"), "other") << mode;
    }
}

// The platform learns once per cleanup what it needs for all rows (which files are in use), and
// hears of the end however the cleanup ends.
class CountingCleanups : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    void beginCleanup() override { ++begun; }
    void endCleanup() override { ++ended; }
    int begun = 0, ended = 0;
};

TEST_F(CleanupFixture, EachCleanupBeginsAndEndsOnceOnThePlatform) {
    results.clear();
    for (const char* name : {"C:\\Temp\\1.tmp", "C:\\Temp\\2.tmp", "C:\\Temp\\3.tmp"}) {
        file(name);
        results.addResult(kItem, name, false, 0, false);
    }
    CountingCleanups counting(platform());
    run(kDeleteMode, false, &counting);
    EXPECT_EQ(counting.begun, 1);
    EXPECT_EQ(counting.ended, 1);

    sink.atRow = [&](std::size_t row) {
        if (row == 2) {
            RequestCleanupStop(platform(), sink);
        }
    };
    run(kRecycleMode, false, &counting);
    EXPECT_EQ(counting.begun, 2);
    EXPECT_EQ(counting.ended, 2);
}

// Someone else's folder on a drive: its files cannot be removed or moved by this user, and each
// one stays with its failure line. The unprivileged run of scripts/test prepares such a folder
// of root's and names it in TIDORA_TEST_FOREIGN_FOLDER.
TEST(CleanupForeignTest, SomeoneElsesFilesStayWithTheirLines) {
    const char* foreign = std::getenv("TIDORA_TEST_FOREIGN_FOLDER");
    if (!foreign || RunningAsRoot()) {
        GTEST_SKIP() << "needs an ordinary user and a folder of someone else's (the unprivileged "
                        "run of scripts/test prepares one)";
    }
    Sandbox sandbox;
    sandbox.localTime({2024, 5, 1, 9, 5, 3, 0});
    sandbox.writeConfig();
    posix::HostConfig config = posix::ReadSandboxConfig(sandbox.root());
    config.drives['D' - 'A'] = {DriveType::Fixed, foreign};
    posix::PosixPlatform platform(config);
    SearchResults results;
    results.addResult(kItem, "D:\\theirs\\a.tmp", false, 0, false);
    results.addResult(kItem, "D:\\theirs\\", false, 0, true);
    for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
        RecordingSink sink;
        CleanupResults(platform, results, mode, false, sink);
        const std::string stamp = "9:05:03";
        auto failure = [&](std::string_view path) {
            return stamp + std::string(CleanupText::CannotDelete) + std::string(path) +
                   std::string(CleanupText::AccessDenied);
        };
        EXPECT_THAT(sink.lines, ElementsAre(stamp + std::string(CleanupText::Start),
                                            failure("D:\\theirs\\a.tmp"), failure("D:\\theirs\\"),
                                            stamp + std::string(CleanupText::Finished)))
            << mode;
        EXPECT_TRUE(fs::exists(std::string(foreign) + "/theirs/a.tmp")) << mode;
    }
    EXPECT_FALSE(fs::exists(sandbox.trashFolder() + "/info/a.tmp.trashinfo"));
}

}  // namespace
}  // namespace tidora
