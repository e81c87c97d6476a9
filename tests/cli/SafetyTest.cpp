// tidora-cli on a sandbox while the disk changes under it and rights are missing: it never
// touches what was not chosen, and every object that stays is named and counted.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "cli/Cli.h"
#include "platform/posix/PosixPlatform.h"
#include "support/HoldingProcess.h"
#include "support/Privileges.h"
#include "support/SandboxFixture.h"
#include "support/StubPlatform.h"
#include "support/SwapBeforeRename.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs `change` once, just before the first removal or move of the cleanup reaches the disk.
class ChangeBeforeFirstRemoval : public ForwardingPlatform {
public:
    ChangeBeforeFirstRemoval(Platform& inner, std::function<void()> change)
        : ForwardingPlatform(inner), change_(std::move(change)) {}
    Status deleteFile(std::string_view path) override {
        fire();
        return inner_.deleteFile(path);
    }
    Status removeDirectory(std::string_view path) override {
        fire();
        return inner_.removeDirectory(path);
    }
    Status moveToRecycleBin(std::string_view path) override {
        fire();
        return inner_.moveToRecycleBin(path);
    }

private:
    void fire() {
        if (change_) {
            std::exchange(change_, nullptr)();
        }
    }
    std::function<void()> change_;
};

class CliSafetyTest : public SandboxFixture {
protected:
    CliSafetyTest() {
        localTime({2024, 5, 1, 9, 5, 3, 0});
        folder("C:\\Tidora");
        file("C:\\Temp\\a.tmp", "a");
        file("C:\\Temp\\b.tmp", "b");
        file("C:\\Temp\\sub\\keep.txt", "keep");
    }

    Outcome cli(std::vector<std::string> args, Platform* through = nullptr) {
        std::ostringstream out, err;
        int status = cli::RunCli(args, through ? *through : platform(), out, err);
        return {status, out.str(), err.str()};
    }

    // Everything below C:\Temp\, and a second item for the Program folder's *.tmp files.
    void makeScheme() {
        ASSERT_EQ(cli({"add-rule", "junk", "temp", "*.*", "C:\\Temp\\"}).status, 0);
        ASSERT_EQ(cli({"add-rule", "junk", "own", "*.tmp", "C:\\Tidora\\"}).status, 0);
    }

    static std::string FailureLine(const std::string& path) {
        // 9:05:03  无法删除  PATH 访问被拒绝
        return "9:05:03  \xE6\x97\xA0\xE6\xB3\x95\xE5\x88\xA0\xE9\x99\xA4  " + path +
               " \xE8\xAE\xBF\xE9\x97\xAE\xE8\xA2\xAB\xE6\x8B\x92\xE7\xBB\x9D\n";
    }
};

// Protection that cannot be read stops the cleanup before anything is searched, and no later
// save replaces Videra.dat.
TEST_F(CliSafetyTest, ProtectionThatCannotBeReadStopsEverything) {
    makeScheme();
    for (const char* name : {"keep.txt", "a.tmp", "b.tmp"}) {
        ASSERT_EQ(cli({"protect", name, "C:\\Temp\\"}).status, 0);
    }
    ASSERT_EQ(cli({"set", "protection", "on"}).status, 0);
    const std::string rules = hostPath("C:\\Tidora\\Videra.dat");
    fs::rename(rules, root() + "/rules.bak");
    fs::create_directory(rules);

    Outcome cleaned = cli({"clean", "junk", "--delete", "--all-rules", "--yes"});
    EXPECT_EQ(cleaned.status, cli::kExitFileError);
    EXPECT_THAT(cleaned.err, HasSubstr("Videra.dat"));
    EXPECT_EQ(cli({"protect", "x.tmp", "C:\\"}).status, cli::kExitFileError);
    EXPECT_TRUE(fs::is_directory(rules));
    for (const char* kept : {"C:\\Temp\\a.tmp", "C:\\Temp\\b.tmp", "C:\\Temp\\sub\\keep.txt"}) {
        EXPECT_TRUE(exists(kept)) << kept;
    }
}

TEST_F(CliSafetyTest, ProtectionWithoutReadPermissionStopsEverything) {
    SKIP_AS_ROOT("read permission on every file");
    makeScheme();
    ASSERT_EQ(cli({"protect", "keep.txt", "C:\\Temp\\"}).status, 0);
    ASSERT_EQ(cli({"set", "protection", "on"}).status, 0);
    const std::string rules = hostPath("C:\\Tidora\\Videra.dat");
    const std::string before = content("C:\\Tidora\\Videra.dat");
    ::chmod(rules.c_str(), 0);
    EXPECT_EQ(cli({"clean", "junk", "--delete", "--all-rules", "--yes"}).status,
              cli::kExitFileError);
    EXPECT_EQ(cli({"protect", "x.tmp", "C:\\"}).status, cli::kExitFileError);
    ::chmod(rules.c_str(), 0600);
    EXPECT_EQ(content("C:\\Tidora\\Videra.dat"), before);
    EXPECT_TRUE(exists("C:\\Temp\\a.tmp"));
}

// A Program folder that can be entered but not listed (mode 300) still yields Videra.dat under
// its exact name: the protected file survives the cleanup.
TEST_F(CliSafetyTest, ProtectionHoldsInAProgramFolderThatCannotBeListed) {
    SKIP_AS_ROOT("read permission on every folder");
    makeScheme();
    for (const char* name : {"b.tmp", "keep.txt", "c.tmp"}) {
        ASSERT_EQ(cli({"protect", name, "C:\\Temp\\"}).status, 0);
    }
    ASSERT_EQ(cli({"set", "protection", "on"}).status, 0);
    const std::string before = content("C:\\Tidora\\Videra.dat");
    ::chmod(hostPath("C:\\Tidora").c_str(), 0300);
    Outcome cleaned = cli({"clean", "junk", "--delete", "--item", "temp", "--yes"});
    ::chmod(hostPath("C:\\Tidora").c_str(), 0700);
    EXPECT_EQ(cleaned.status, cli::kExitIncomplete) << cleaned.err;  // keep.txt keeps its folder
    EXPECT_FALSE(exists("C:\\Temp\\a.tmp"));
    EXPECT_TRUE(exists("C:\\Temp\\b.tmp"));
    EXPECT_TRUE(exists("C:\\Temp\\sub\\keep.txt"));
    EXPECT_EQ(content("C:\\Tidora\\Videra.dat"), before);
}

// The drive folder is swapped for a link to the real world while the cleanup runs as root.
TEST_F(CliSafetyTest, ADriveFolderSwappedForALinkDuringTheCleanupLeadsNowhere) {
    makeScheme();
    Sandbox outside;
    outside.file("C:\\Temp\\a.tmp", "precious");
    outside.file("C:\\Temp\\b.tmp", "precious");
    for (const char* method : {"--delete", "--trash"}) {
        ChangeBeforeFirstRemoval swap(platform(), [&] {
            fs::rename(hostPath("C:\\"), root() + "/C.real");
            fs::create_directory_symlink(outside.hostPath("C:\\"), hostPath("C:\\"));
        });
        Outcome cleaned = cli({"clean", "junk", method, "--all-rules", "--yes"}, &swap);
        EXPECT_EQ(cleaned.status, cli::kExitIncomplete) << method;
        EXPECT_THAT(cleaned.out, HasSubstr(FailureLine("C:\\Temp\\a.tmp")));
        EXPECT_EQ(outside.content("C:\\Temp\\a.tmp"), "precious");
        EXPECT_EQ(outside.content("C:\\Temp\\b.tmp"), "precious");
        fs::remove(hostPath("C:\\"));
        fs::rename(root() + "/C.real", hostPath("C:\\"));
    }
}

TEST_F(CliSafetyTest, AFileInAFolderWithoutSearchPermissionIsCountedAsNotCleaned) {
    SKIP_AS_ROOT("search permission on every folder");
    makeScheme();
    file("C:\\Temp\\locked\\c.tmp");
    ::chmod(hostPath("C:\\Temp\\locked").c_str(), 0600);  // listed, but not entered
    Outcome cleaned = cli({"clean", "junk", "--delete", "--all-rules", "--yes"});
    ::chmod(hostPath("C:\\Temp\\locked").c_str(), 0700);
    EXPECT_EQ(cleaned.status, cli::kExitIncomplete);
    EXPECT_THAT(cleaned.out, HasSubstr(FailureLine("C:\\Temp\\locked\\c.tmp")));
    EXPECT_THAT(cleaned.err, Not(HasSubstr(", 0 could not be cleaned")));
    EXPECT_TRUE(exists("C:\\Temp\\locked\\c.tmp"));
}

// A folder row goes to the bin only when empty: a name the search cannot address, and a file
// made after the search, keep their folder where it is.
TEST_F(CliSafetyTest, AFolderMovedToTheBinTakesNothingThatWasNotListed) {
    makeScheme();
    std::ofstream(hostPath("C:\\Temp\\sub") + "/bad\xFF.txt") << "unlisted";
    ChangeBeforeFirstRemoval late(platform(), [&] { file("C:\\Temp\\sub\\late.doc", "new"); });
    Outcome cleaned = cli({"clean", "junk", "--trash", "--all-rules", "--yes"}, &late);
    EXPECT_EQ(cleaned.status, cli::kExitIncomplete);
    EXPECT_THAT(cleaned.out, HasSubstr(FailureLine("C:\\Temp\\sub\\")));
    EXPECT_FALSE(exists("C:\\Temp\\sub\\keep.txt"));  // a result of its own
    EXPECT_TRUE(fs::exists(hostPath("C:\\Temp\\sub") + "/bad\xFF.txt"));
    EXPECT_EQ(content("C:\\Temp\\sub\\late.doc"), "new");
    EXPECT_FALSE(fs::exists(trashFolder() + "/files/sub"));
}

// A file row's path holds a folder at the very moment of the move: the folder stays in place.
TEST_F(CliSafetyTest, AFileRowThatBecomesAFolderAtTheLastMomentStays) {
    makeScheme();
    writeConfig();
    auto calls = std::make_shared<SwapBeforeRename>();
    posix::PosixPlatform racing(posix::ReadSandboxConfig(root()), calls);
    calls->swap = [&] {
        fs::remove(hostPath("C:\\Temp\\a.tmp"));
        file("C:\\Temp\\a.tmp\\work.doc", "precious");
    };
    Outcome cleaned = cli({"clean", "junk", "--trash", "--all-rules", "--yes"}, &racing);
    EXPECT_EQ(cleaned.status, cli::kExitIncomplete);
    EXPECT_THAT(cleaned.out, HasSubstr(FailureLine("C:\\Temp\\a.tmp")));
    EXPECT_EQ(content("C:\\Temp\\a.tmp\\work.doc"), "precious");
    EXPECT_FALSE(exists("C:\\Temp\\b.tmp"));
}

// x.tmp goes between the search and the cleanup, and X.TMP appears: another file, not chosen.
TEST_F(CliSafetyTest, AVanishedResultNeverTakesAnotherSpellingOfItsName) {
    makeScheme();
    for (const char* method : {"--delete", "--trash"}) {
        file("C:\\Tidora\\x.tmp", "chosen");
        ChangeBeforeFirstRemoval rename(platform(), [&] {
            fs::rename(hostPath("C:\\Tidora\\x.tmp"), hostPath("C:\\Tidora") + "/X.TMP");
        });
        Outcome cleaned = cli({"clean", "junk", method, "--item", "own", "--yes"}, &rename);
        EXPECT_EQ(cleaned.status, cli::kExitOk) << method << cleaned.err;
        EXPECT_EQ(content("C:\\Tidora\\X.TMP"), "chosen") << method;
        fs::remove(hostPath("C:\\Tidora") + "/X.TMP");
    }
}

// A file that a running program holds open or mapped is in use, as on Windows: it stays with
// its failure line, and its closed neighbour goes.
TEST_F(CliSafetyTest, AFileInUseByARunningProgramSurvivesTheCleanup) {
    makeScheme();
    for (const char* method : {"--delete", "--trash"}) {
        for (auto hold : {HoldingProcess::Hold::Open, HoldingProcess::Hold::Mapped}) {
            SCOPED_TRACE(method);
            file("C:\\Temp\\a.tmp", "live");
            file("C:\\Temp\\b.tmp", "closed");
            HoldingProcess holder(hostPath("C:\\Temp\\a.tmp"), hold);
            ASSERT_TRUE(holder.holding());
            Outcome cleaned = cli({"clean", "junk", method, "--item", "temp", "--yes"});
            EXPECT_EQ(cleaned.status, cli::kExitIncomplete);
            EXPECT_THAT(cleaned.out, HasSubstr(FailureLine("C:\\Temp\\a.tmp")));
            EXPECT_EQ(content("C:\\Temp\\a.tmp"), "live");
            EXPECT_FALSE(exists("C:\\Temp\\b.tmp"));
        }
    }
}

// What the executable answers, started with TIDORA_SANDBOX set. A run that has not ended after
// twenty seconds is killed by its alarm, and reported as status -1.
Outcome RunExecutable(const std::string& sandbox, std::vector<std::string> args) {
    int output[2];
    if (::pipe(output) != 0) {
        return {-1, {}, {}};
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], 1);
        ::dup2(output[1], 2);
        ::close(output[0]);
        ::setenv("TIDORA_SANDBOX", sandbox.c_str(), 1);
        ::alarm(20);
        std::vector<char*> argv{const_cast<char*>(TIDORA_CLI_EXECUTABLE)};
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(TIDORA_CLI_EXECUTABLE, argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    std::string text;
    char buffer[4096];
    for (long count; (count = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, text};
}

// A sandbox.conf that exists but cannot be read is an error (exit 3), never the default world,
// and a FIFO or an endless device in its place is refused at once.
TEST(CliSandboxTest, ASandboxConfThatCannotBeReadEndsTheProgram) {
    struct Case {
        const char* what;
        std::function<void(const std::string& conf)> make;
        bool needsOrdinaryUser;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& conf) { ::mkfifo(conf.c_str(), 0600); }, false},
        {"a link to an endless device",
         [](const std::string& conf) { fs::create_symlink("/dev/zero", conf); }, false},
        {"a file without read permission",
         [](const std::string& conf) {
             std::ofstream(conf) << "[drives]\nC = fixed\n";
             ::chmod(conf.c_str(), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsOrdinaryUser && RunningAsRoot()) {
            continue;  // root reads any file; the unprivileged run meets this case
        }
        Sandbox sandbox;
        const std::string conf = sandbox.root() + "/sandbox.conf";
        fs::remove(conf);
        c.make(conf);
        Outcome run = RunExecutable(sandbox.root(), {"list"});
        EXPECT_EQ(run.status, cli::kExitFileError) << run.err;
        EXPECT_THAT(run.err, HasSubstr("sandbox.conf"));
        EXPECT_FALSE(fs::exists(sandbox.root() + "/C/Tidora"));
    }
}

}  // namespace
}  // namespace tidora
