// tidora-cli end to end on a sandbox: commands build a scheme, protection rules and settings
// through the core, then search and clean the made-up disk.

#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "cli/Cli.h"
#include "support/SandboxFixture.h"

namespace tidora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class CliFixture : public SandboxFixture {
protected:
    CliFixture() {
        localTime({2024, 5, 1, 9, 5, 3, 0});
        folder("C:\\Tidora");  // a Program folder of the user's own: no starter schemes
        file("C:\\Temp\\a.tmp", "1234");
        file("C:\\Temp\\sub\\b.log");
        file("C:\\Temp\\sub\\keep.txt");
        file("C:\\Data\\report.tmp");
        file("C:\\Data\\\xE5\xA4\x87\xE4\xBB\xBD.tmp");  // 备份.tmp
    }

    Outcome cli(std::vector<std::string> args) {
        std::ostringstream out, err;
        int status = cli::RunCli(args, platform(), out, err);
        return {status, out.str(), err.str()};
    }

    // Two items: every .tmp on the local disks, and everything below C:\Temp\.
    void makeScheme() {
        ASSERT_EQ(cli({"add-rule", "junk", "\xE4\xB8\xB4\xE6\x97\xB6", "*.tmp",
                       "\xE6\x9C\xAC\xE5\x9C\xB0\xE7\xA1\xAC\xE7\x9B\x98"})  // 临时 / 本地硬盘
                      .status,
                  0);
        ASSERT_EQ(cli({"add-rule", "junk", "temp", "*.*", "C:\\Temp\\"}).status, 0);
    }

    void protectBackups() {
        ASSERT_EQ(cli({"protect", "\xE5\xA4\x87\xE4\xBB\xBD.tmp", "C:\\Data\\"}).status, 0);
        ASSERT_EQ(cli({"protect", "keep.txt", "C:\\Temp\\"}).status, 0);
        ASSERT_EQ(cli({"set", "protection", "on"}).status, 0);
    }
};

TEST_F(CliFixture, SchemesAreListedAndShown) {
    makeScheme();
    // A folder-mode rule keeps its folder as the pattern.
    ASSERT_EQ(cli({"add-rule", "junk", "temp", "C:\\Nope", "\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9"})
                  .status,
              0);
    EXPECT_EQ(cli({"list"}).out, "junk\n");
    Outcome shown = cli({"show", "junk.KQS"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(
        shown.out,
        "\xE4\xB8\xB4\xE6\x97\xB6\n    *.tmp\t\xE6\x9C\xAC\xE5\x9C\xB0\xE7\xA1\xAC\xE7\x9B\x98"
        "\t\xE6\x98\xAF\ntemp\n    *.*\tC:\\Temp\\\t\xE6\x98\xAF\n"
        "    C:\\Nope\\\t\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9\t\xE6\x98\xAF\n");
}

TEST(CliStarterTest, AProgramFolderMadeByTheFirstRunListsTheStarterSchemes) {
    Sandbox sandbox;
    std::ostringstream out, err;
    ASSERT_EQ(cli::RunCli({"list"}, sandbox.platform(), out, err), 0) << err.str();
    // 缓存与缩略图, 临时文件 in the program's byte order (no home folder: no editor backups)
    EXPECT_EQ(out.str(),
              "\xE7\xBC\x93\xE5\xAD\x98\xE4\xB8\x8E\xE7\xBC\xA9\xE7\x95\xA5\xE5\x9B\xBE\n"
              "\xE4\xB8\xB4\xE6\x97\xB6\xE6\x96\x87\xE4\xBB\xB6\n");
}

TEST_F(CliFixture, SearchPrintsGroupsResultsBlockedRowsAndTheSummary) {
    makeScheme();
    protectBackups();
    Outcome found = cli({"search", "junk"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_THAT(found.out, HasSubstr("  [x] a.tmp\tC:\\Temp\\\t1 KB\n"));
    EXPECT_THAT(found.out, HasSubstr("  [x] report.tmp\tC:\\Data\\\t0 KB\n"));
    EXPECT_THAT(found.out, HasSubstr("  [x] sub\tC:\\Temp\\\t-\n"));
    // 已阻止删除的项目 / 共阻止 2 个对象, then the blocked rows.
    EXPECT_THAT(found.out, HasSubstr("\xE5\xB7\xB2\xE9\x98\xBB\xE6\xAD\xA2\xE5\x88\xA0\xE9\x99\xA4"
                                     "\xE7\x9A\x84\xE9\xA1\xB9\xE7\x9B\xAE\t\xE5\x85\xB1\xE9\x98"
                                     "\xBB\xE6\xAD\xA2 2 \xE4\xB8\xAA\xE5\xAF\xB9\xE8\xB1\xA1"));
    EXPECT_THAT(found.out, HasSubstr("  [-] keep.txt\tC:\\Temp\\sub\\\t0 KB\n"));
    // 搜索完成，共找到4个对象,占用0KB空间
    EXPECT_THAT(found.out, HasSubstr("\xE6\x90\x9C\xE7\xB4\xA2\xE5\xAE\x8C\xE6\x88\x90\xEF\xBC\x8C"
                                     "\xE5\x85\xB1\xE6\x89\xBE\xE5\x88\xB0"
                                     "4\xE4\xB8\xAA\xE5\xAF\xB9\xE8\xB1\xA1,\xE5\x8D\xA0\xE7\x94"
                                     "\xA8"
                                     "0KB\xE7\xA9\xBA\xE9\x97\xB4\n"));
    EXPECT_THAT(found.err, HasSubstr("C:\\"));  // the drive's progress lines

    Outcome json = cli({"search", "junk", "--item", "temp", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_THAT(json.out, HasSubstr("{\"path\":\"C:\\\\Temp\\\\a.tmp\",\"name\":\"a.tmp\""));
    EXPECT_THAT(json.out, Not(HasSubstr("report.tmp")));
    EXPECT_THAT(json.out, HasSubstr("\"foundCount\":3"));
}

TEST_F(CliFixture, CleanShowsThePlanUntilConfirmed) {
    makeScheme();
    Outcome plan = cli({"clean", "junk", "--delete"});
    EXPECT_EQ(plan.status, 0);
    EXPECT_THAT(plan.out, HasSubstr("C:\\Temp\\a.tmp\n"));
    EXPECT_THAT(plan.out, HasSubstr("would delete 6 object(s)"));
    EXPECT_TRUE(exists("C:\\Temp\\a.tmp"));
    EXPECT_TRUE(exists("C:\\Data\\report.tmp"));
}

TEST_F(CliFixture, CleanDeletesWhatIsCheckedAndKeepsWhatIsProtected) {
    makeScheme();
    protectBackups();
    Outcome cleaned = cli({"clean", "junk", "--delete", "--yes"});
    // C:\Temp\sub\ keeps its protected file, so it cannot be removed: one failure line.
    EXPECT_EQ(cleaned.status, cli::kExitIncomplete);
    EXPECT_EQ(
        cleaned.out,
        "9:05:03  \xE5\xBC\x80\xE5\xA7\x8B\xE6\xB8\x85\xE7\x90\x86  \xE8\xBF\x9B\xE5\xBA\xA6\n"
        "9:05:03  \xE6\x97\xA0\xE6\xB3\x95\xE5\x88\xA0\xE9\x99\xA4  C:\\Temp\\sub\\ "
        "\xE8\xAE\xBF\xE9\x97\xAE\xE8\xA2\xAB\xE6\x8B\x92\xE7\xBB\x9D\n"
        "9:05:03  \xE6\xB8\x85\xE7\x90\x86\xE5\xAE\x8C\xE6\xAF\x95\n");
    for (const char* gone : {"C:\\Temp\\a.tmp", "C:\\Temp\\sub\\b.log", "C:\\Data\\report.tmp"}) {
        EXPECT_FALSE(exists(gone)) << gone;
    }
    EXPECT_TRUE(exists("C:\\Temp\\sub\\keep.txt"));
    EXPECT_TRUE(exists("C:\\Data\\\xE5\xA4\x87\xE4\xBB\xBD.tmp"));
    EXPECT_TRUE(exists("C:\\Tidora\\junk.kqs"));  // the Program folder is not below C:\Temp
    EXPECT_THAT(cleaned.err, HasSubstr("4 checked object(s), 1 could not be cleaned\n"));
}

TEST_F(CliFixture, TheSettingsChooseTheMethodUnlessTheCommandLineDoes) {
    makeScheme();
    ASSERT_EQ(cli({"set", "method", "trash"}).status, 0);
    Outcome cleaned = cli({"clean", "junk", "--item", "temp", "--yes"});
    EXPECT_EQ(cleaned.status, 0) << cleaned.out << cleaned.err;
    EXPECT_TRUE(std::filesystem::is_empty(hostPath("C:\\Temp")));
    EXPECT_TRUE(std::filesystem::exists(trashFolder() + "/files/keep.txt"));
    EXPECT_TRUE(exists("C:\\Data\\report.tmp"));  // the other item took no part

    ASSERT_EQ(cli({"set", "empty-trash", "on"}).status, 0);  // selects direct deletion
    cleaned = cli({"clean", "junk", "--yes"});
    EXPECT_EQ(cleaned.status, 0);
    EXPECT_FALSE(exists("C:\\Data\\report.tmp"));
    EXPECT_FALSE(std::filesystem::exists(trashFolder() + "/files/keep.txt"));
}

TEST_F(CliFixture, MistakesEndWithAMessageAndAStatus) {
    makeScheme();
    file("C:\\Tidora\\broken.kqs", "not a tree stream");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {{},                                            2, "usage"},
        {{"frobnicate"},                                2, "unknown command frobnicate"},
        {{"search"},                                    2, "expected 1 argument(s), got 0"},
        {{"search", "nope"},                            2, "there is no scheme nope"},
        {{"search", "junk", "--fast"},                  2, "unknown option --fast"},
        {{"search", "junk", "--item", "nothing"},       2, "the scheme has no item nothing"},
        {{"search", "junk", "--item"},                  2, "--item needs an item name"},
        {{"clean", "junk", "--yes"},                    2, "names no deletion method"},
        {{"clean", "junk", "--delete", "--trash"},      2, "choose one of --delete and --trash"},
        {{"clean", "junk", "--trash", "--empty-trash"}, 2, "--empty-trash goes with --delete"},
        {{"clean", "nope", "--delete"},                 2, "there is no scheme nope"},
        {{"set", "method", "shred"},                    2, "the method is delete or trash"},
        {{"search", "broken"},                          3, "is damaged"},
        {{"show", "broken"},                            3, "is damaged"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Outcome outcome = cli(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.message;
        EXPECT_THAT(outcome.err, HasSubstr(c.message));
    }
    EXPECT_TRUE(exists("C:\\Temp\\a.tmp"));
}

TEST_F(CliFixture, AFolderTypedWithoutItsFinalSeparatorProtectsThatFolderOnly) {
    file("C:\\TempOld\\a.tmp");
    ASSERT_EQ(cli({"protect", "a.tmp", "C:\\Temp"}).status, 0);
    ASSERT_EQ(cli({"set", "protection", "on"}).status, 0);
    makeScheme();
    Outcome found = cli({"search", "junk", "--item", "\xE4\xB8\xB4\xE6\x97\xB6"});  // 临时
    EXPECT_THAT(found.out, HasSubstr("  [x] a.tmp\tC:\\TempOld\\\t"));
    EXPECT_THAT(found.out, HasSubstr("  [-] a.tmp\tC:\\Temp\\\t"));
}

TEST_F(CliFixture, AnUnresolvedVariableMatchesNothingEvenAFolderOfTheMarkersName) {
    file("C:\\|Error|\\cookie.txt");
    ASSERT_EQ(cli({"add-rule", "junk", "cookies", "*.*", "%CookiesDir%\\"}).status, 0);
    Outcome found = cli({"search", "junk"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_THAT(found.out, Not(HasSubstr("cookie.txt")));
}

TEST_F(CliFixture, AnInterruptDuringTheSearchCleansNothing) {
    makeScheme();
    cli::InterruptRequested = true;
    Outcome cleaned = cli({"clean", "junk", "--delete", "--yes"});
    cli::InterruptRequested = false;
    EXPECT_EQ(cleaned.status, cli::kExitInterrupted);
    EXPECT_EQ(cleaned.out, "");
    EXPECT_TRUE(exists("C:\\Temp\\a.tmp"));
}

TEST_F(CliFixture, ADamagedProtectionFileStopsTheCleanupBeforeTheSearch) {
    makeScheme();
    protectBackups();
    std::string damaged = content("C:\\Tidora\\Videra.dat");
    damaged.resize(damaged.size() - 3);
    file("C:\\Tidora\\Videra.dat", damaged);
    Outcome cleaned = cli({"clean", "junk", "--delete", "--yes"});
    EXPECT_EQ(cleaned.status, cli::kExitFileError);
    EXPECT_THAT(cleaned.err, HasSubstr("Videra.dat is damaged"));
    EXPECT_TRUE(exists("C:\\Data\\report.tmp"));
    EXPECT_EQ(content("C:\\Tidora\\Videra.dat"), damaged);
    EXPECT_EQ(cli({"protect", "x.tmp", "C:\\"}).status, cli::kExitFileError);
    EXPECT_EQ(content("C:\\Tidora\\Videra.dat"), damaged);
}

}  // namespace
}  // namespace tidora
