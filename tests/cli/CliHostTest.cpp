// tidora-cli on this very machine, not a sandbox: a temporary HOME and data home, and a scheme
// whose one rule names a folder the test made. Nothing outside that folder is touched.

#include <gmock/gmock.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/Cli.h"

namespace tidora {
namespace {

using ::testing::HasSubstr;

// Runs the real host platform, not a sandbox, inside a private tree under /tmp; the constructor
// points HOME and the XDG data and cache homes into that tree and clears TIDORA_SANDBOX before the
// platform is created, and the destructor puts every variable back.
class CliHostTest : public ::testing::Test {
protected:
    CliHostTest() {
        char pattern[] = "/tmp/tidora-cli-host-XXXXXX";
        // mkdtemp fills in the XXXXXX of the local buffer in place, so its result is copied into
        // root_ at once.
        root_ = ::mkdtemp(pattern);
        // The test compares CLI output with paths built from root_ as text, so root_ is resolved
        // here once to the form the platform will print.
        root_ = std::filesystem::canonical(root_).string();
        // Each variable's earlier value is kept, or nullopt when it was unset, so the destructor
        // can tell "set it back" from "remove it".
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TIDORA_SANDBOX"}) {
            const char* value = ::getenv(variable);
            saved_.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", (root_ + "/home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ + "/home/.local/share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ + "/home/.cache").c_str(), 1);
        ::unsetenv("TIDORA_SANDBOX");
        // The home folder must exist before the platform is created; the data home below it is
        // left for the CLI to make.
        std::filesystem::create_directories(root_ + "/home");
        std::filesystem::create_directories(root_ + "/work/deeper");
        // Two .log files in and below work/ match the rule; keep.txt sits in the folder but not in
        // the pattern, and beside.log matches the pattern but lies outside the folder.
        put("work/a.log", "old log");
        put("work/deeper/b.log", "");
        put("work/keep.txt", "mine");
        put("beside.log", "not in the rule's folder");
        // Created last, after the environment points into root_.
        platform_ = CreatePlatform();
    }
    ~CliHostTest() override {
        for (const auto& [variable, value] : saved_) {
            // setenv when a value was saved, unsetenv otherwise, so a variable that was unset
            // before the test is unset again.
            value ? ::setenv(variable.c_str(), value->c_str(), 1) : ::unsetenv(variable.c_str());
        }
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    void put(const std::string& name, const std::string& content) {
        std::ofstream(root_ + "/" + name) << content;
    }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(root_ + "/" + name);
    }

    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };
    Outcome cli(std::vector<std::string> args) {
        std::ostringstream out, err;
        // The exit status and both streams are captured so a failure can print what the CLI said.
        int status = cli::RunCli(args, *platform_, out, err);
        return {status, out.str(), err.str()};
    }

    std::string root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::unique_ptr<Platform> platform_;
};

TEST_F(CliHostTest, HostPathsInAndOutDriveFormsInTheFilesAndOnlyTheNamedFolderCleaned) {
    const std::string work = root_ + "/work/";
    // The rule's location is typed as a host folder with its final slash.
    ASSERT_EQ(cli({"add-rule", "junk", "logs", "*.log", work}).status, 0);

    // The Program folder went to the temporary data home, never beside the test executable.
    const std::string programFolder = root_ + "/home/.local/share/tidora/";
    // The scheme file lands in the temporary data home under tidora/, which shows the Program
    // folder followed XDG_DATA_HOME.
    std::ifstream schemeFile(programFolder + "junk.kqs", std::ios::binary);
    ASSERT_TRUE(schemeFile.good());
    // The scheme keeps the drive form: for root_ /tmp/tidora-cli-host-ab12cd the typed
    // /tmp/tidora-cli-host-ab12cd/work/ is stored as C:\tmp\tidora-cli-host-ab12cd\work\.
    std::string drivePath = "C:" + work;
    std::replace(drivePath.begin(), drivePath.end(), '/', '\\');
    const std::string bytes((std::istreambuf_iterator<char>(schemeFile)), {});
    EXPECT_THAT(bytes, HasSubstr(drivePath));

    Outcome shown = cli({"search", "junk", "--all-rules"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // Text rows are "[x] name", tab, the host folder, tab; b.log is found one level deeper, so the
    // rule reaches subfolders.
    EXPECT_THAT(shown.out, HasSubstr("  [x] a.log\t" + work + "\t"));
    EXPECT_THAT(shown.out, HasSubstr("  [x] b.log\t" + work + "deeper/\t"));
    // Neither the file outside the folder nor the non-matching file in it may appear.
    EXPECT_EQ(shown.out.find("beside.log"), std::string::npos);
    EXPECT_EQ(shown.out.find("keep.txt"), std::string::npos);
    Outcome json = cli({"search", "junk", "--all-rules", "--json"});
    EXPECT_THAT(json.out, HasSubstr("\"path\":\"" + work + "a.log\""));

    // Real deletion, confirmed by --yes, with --verbose so each removed path is printed.
    Outcome cleaned = cli({"clean", "junk", "--item", "logs", "--delete", "--yes", "--verbose"});
    EXPECT_EQ(cleaned.status, 0) << cleaned.out << cleaned.err;
    EXPECT_THAT(cleaned.out, HasSubstr("deleted  " + work + "a.log\n"));
    EXPECT_FALSE(exists("work/a.log"));
    // Only the two matched logs go; the checks below show both unmatched files survive.
    EXPECT_FALSE(exists("work/deeper/b.log"));
    EXPECT_TRUE(exists("work/keep.txt"));
    EXPECT_TRUE(exists("beside.log"));
}

}  // namespace
}  // namespace tidora
