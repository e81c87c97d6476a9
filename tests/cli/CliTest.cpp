// tidora-cli end to end on a sandbox: commands build a scheme, protection rules and settings
// through the core, then search and clean the made-up disk.

#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "storage/SchemeTree.h"
#include "support/SandboxFixture.h"

namespace tidora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The exit status together with everything the CLI wrote to each stream.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class CliFixture : public SandboxFixture {
protected:
    CliFixture() {
        // Fixes the clock, so every cleanup log line starts with the stamp 9:05:03, with no
        // leading zero on the hour.
        localTime({2024, 5, 1, 9, 5, 3, 0});
        folder("C:\\Tidora");  // a Program folder of the user's own: no starter schemes
        // Four bytes: the text listing shows this as 1 KB while the empty report.tmp shows 0 KB,
        // and JSON gives the exact size 4.
        file("C:\\Temp\\a.tmp", "1234");
        file("C:\\Temp\\sub\\b.log");
        file("C:\\Temp\\sub\\keep.txt");
        file("C:\\Data\\report.tmp");
        // A second .tmp in C:\Data whose name protectBackups later protects.
        file("C:\\Data\\\xE5\xA4\x87\xE4\xBB\xBD.tmp");  // 备份.tmp
    }

    Outcome cli(std::vector<std::string> args, bool errIsTerminal = false) {
        std::ostringstream out, err;
        // errIsTerminal tells the CLI whether the error stream is a terminal; progress is drawn
        // only when it is.
        int status = cli::RunCli(args, platform(), {out, err, errIsTerminal});
        return {status, out.str(), err.str()};
    }

    // Ticks the rules of one item in the saved scheme, as the scheme window would leave them.
    void tickItem(const std::string& scheme, const std::string& item) {
        SchemeTree tree;
        // The scheme file is opened under its name passed through Cp936, and item names are
        // compared after the same conversion.
        const std::string path = Cp936("C:\\Tidora\\" + scheme + ".kqs");
        ASSERT_TRUE(tree.OpenScheme(platform(), path).opened);
        // The children of kNoNode are the items; each item's children are its rules.
        for (NodeId node : tree.tree().children(kNoNode)) {
            if (tree.record(node).nodeName == Cp936(item)) {
                for (NodeId rule : tree.tree().children(node)) {
                    tree.tree().attributes(rule).checkState = csCheckedNormal;
                }
            }
        }
        // Saving writes the ticks back to the file, so later CLI runs see them.
        ASSERT_TRUE(tree.SaveScheme(platform()).ok());
    }

    // Two items: every .tmp on the local disks, and everything below C:\Temp\.
    void makeScheme() {
        // The first item matches *.tmp across the location named in the existing comment, which is
        // how C:\Data\report.tmp is reached.
        ASSERT_EQ(cli({"add-rule", "junk", "\xE4\xB8\xB4\xE6\x97\xB6", "*.tmp",
                       "\xE6\x9C\xAC\xE5\x9C\xB0\xE7\xA1\xAC\xE7\x9B\x98"})  // 临时 / 本地硬盘
                      .status,
                  0);
        // The second item, temp, takes every name below C:\Temp\, subfolders included.
        ASSERT_EQ(cli({"add-rule", "junk", "temp", "*.*", "C:\\Temp\\"}).status, 0);
    }

    void protectBackups() {
        ASSERT_EQ(cli({"protect", "\xE5\xA4\x87\xE4\xBB\xBD.tmp", "C:\\Data\\"}).status, 0);
        ASSERT_EQ(cli({"protect", "keep.txt", "C:\\Temp\\"}).status, 0);
        // Protection rules only take effect once the protection setting is on.
        ASSERT_EQ(cli({"set", "protection", "on"}).status, 0);
    }
};

TEST_F(CliFixture, SchemesAreListedAndShown) {
    makeScheme();
    // A folder-mode rule keeps its folder as the pattern.
    ASSERT_EQ(cli({"add-rule", "junk", "temp", "C:\\Nope", "\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9"})
                  .status,
              0);
    // Schemes are listed by name, without the .kqs extension.
    EXPECT_EQ(cli({"list"}).out, "junk\n");
    // The extension is accepted in any case.
    Outcome shown = cli({"show", "junk.KQS"});
    EXPECT_EQ(shown.status, 0);
    // Each item is printed, then its rules indented with an unticked box, pattern, location and
    // one more column; the folder-mode rule typed without its final separator is shown with it.
    EXPECT_EQ(
        shown.out,
        "\xE4\xB8\xB4\xE6\x97\xB6\n    [ ] *.tmp\t\xE6\x9C\xAC\xE5\x9C\xB0\xE7\xA1\xAC\xE7\x9B\x98"
        "\t\xE6\x98\xAF\ntemp\n    [ ] *.*\tC:\\Temp\\\t\xE6\x98\xAF\n"
        "    [ ] C:\\Nope\\\t\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9\t\xE6\x98\xAF\n");
}

TEST(CliStarterTest, AProgramFolderMadeByTheFirstRunListsTheStarterSchemes) {
    // No Program folder is made beforehand, so this first run creates one and lists the starter
    // schemes, one per line.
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
    // --all-rules searches every rule whatever the ticks say.
    Outcome found = cli({"search", "junk", "--all-rules"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_THAT(found.out, HasSubstr("  [x] a.tmp\tC:\\Temp\\\t1 KB\n"));
    EXPECT_THAT(found.out, HasSubstr("  [x] report.tmp\tC:\\Data\\\t0 KB\n"));
    // A folder row shows "-" where a file shows its size.
    EXPECT_THAT(found.out, HasSubstr("  [x] sub\tC:\\Temp\\\t-\n"));
    // 已阻止删除的项目 / 共阻止 2 个对象, then the blocked rows.
    EXPECT_THAT(found.out, HasSubstr("\xE5\xB7\xB2\xE9\x98\xBB\xE6\xAD\xA2\xE5\x88\xA0\xE9\x99\xA4"
                                     "\xE7\x9A\x84\xE9\xA1\xB9\xE7\x9B\xAE\t\xE5\x85\xB1\xE9\x98"
                                     "\xBB\xE6\xAD\xA2 2 \xE4\xB8\xAA\xE5\xAF\xB9\xE8\xB1\xA1"));
    // A blocked row is marked [-] and lists the protected file with its folder.
    EXPECT_THAT(found.out, HasSubstr("  [-] keep.txt\tC:\\Temp\\sub\\\t0 KB\n"));
    // 搜索完成，共找到4个对象,占用0KB空间
    EXPECT_THAT(found.out, HasSubstr("\xE6\x90\x9C\xE7\xB4\xA2\xE5\xAE\x8C\xE6\x88\x90\xEF\xBC\x8C"
                                     "\xE5\x85\xB1\xE6\x89\xBE\xE5\x88\xB0"
                                     "4\xE4\xB8\xAA\xE5\xAF\xB9\xE8\xB1\xA1,\xE5\x8D\xA0\xE7\x94"
                                     "\xA8"
                                     "0KB\xE7\xA9\xBA\xE9\x97\xB4\n"));
    EXPECT_EQ(found.err, "");  // no progress where the error stream is no terminal
    // Listing folders ahead on other threads never changes what is found or its order.
    for (const char* threads : {"1", "3"}) {
        // The output must be identical byte for byte with one thread and with three.
        EXPECT_EQ(cli({"search", "junk", "--all-rules", "--threads", threads}).out, found.out);
    }

    // Only the temp item is searched; the JSON output is one object per line, starting with a
    // header carrying version 1.
    Outcome json = cli({"search", "junk", "--item", "temp", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_THAT(json.out, HasSubstr("{\"type\":\"search\",\"version\":1,\"scheme\":\"junk\"}\n"));
    // Backslashes are doubled by JSON escaping, and the size is the exact byte count.
    EXPECT_THAT(json.out, HasSubstr("{\"type\":\"result\",\"group\":\"temp\","
                                    "\"path\":\"C:\\\\Temp\\\\a.tmp\",\"name\":\"a.tmp\","
                                    "\"folder\":\"C:\\\\Temp\\\\\",\"size\":4,"));
    // report.tmp is reached only by the .tmp item, which --item temp leaves out.
    EXPECT_THAT(json.out, Not(HasSubstr("report.tmp")));
    EXPECT_THAT(json.out, HasSubstr("\"foundCount\":3"));
}

TEST_F(CliFixture, CleanShowsThePlanUntilConfirmed) {
    makeScheme();
    // Without --yes the clean command only prints the plan and a count, and changes nothing.
    Outcome plan = cli({"clean", "junk", "--delete", "--all-rules"});
    EXPECT_EQ(plan.status, 0);
    EXPECT_THAT(plan.out, HasSubstr("C:\\Temp\\a.tmp\n"));
    EXPECT_THAT(plan.out, HasSubstr("would delete 6 object(s)"));
    EXPECT_TRUE(exists("C:\\Temp\\a.tmp"));
    EXPECT_TRUE(exists("C:\\Data\\report.tmp"));
}

TEST_F(CliFixture, CleanDeletesWhatIsCheckedAndKeepsWhatIsProtected) {
    makeScheme();
    protectBackups();
    // Same run with --yes, so the deletions happen.
    Outcome cleaned = cli({"clean", "junk", "--delete", "--yes", "--all-rules"});
    // C:\Temp\sub\ keeps its protected file, so it cannot be removed: one failure line.
    EXPECT_EQ(cleaned.status, cli::kExitIncomplete);
    // Three stamped lines: start, one failure for the folder still holding the protected file, and
    // finished.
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
    // The scheme file stays because only C:\Temp and the .tmp rule were cleaned and the scheme is
    // a .kqs.
    EXPECT_TRUE(exists("C:\\Tidora\\junk.kqs"));  // the Program folder is not below C:\Temp
    // The summary on the error stream counts the checked objects and those left behind.
    EXPECT_THAT(cleaned.err, HasSubstr("4 checked object(s), 1 could not be cleaned\n"));
}

TEST_F(CliFixture, TheSettingsChooseTheMethodUnlessTheCommandLineDoes) {
    makeScheme();
    // The method is saved in the settings; a clean that names neither --delete nor --trash uses
    // it.
    ASSERT_EQ(cli({"set", "method", "trash"}).status, 0);
    Outcome cleaned = cli({"clean", "junk", "--item", "temp", "--yes"});
    EXPECT_EQ(cleaned.status, 0) << cleaned.out << cleaned.err;
    // No protection is on in this test, so the whole content of C:\Temp goes, keep.txt ending up
    // in the trash.
    EXPECT_TRUE(std::filesystem::is_empty(hostPath("C:\\Temp")));
    EXPECT_TRUE(std::filesystem::exists(trashFolder() + "/files/keep.txt"));
    EXPECT_TRUE(exists("C:\\Data\\report.tmp"));  // the other item took no part

    ASSERT_EQ(cli({"set", "empty-trash", "on"}).status, 0);  // selects direct deletion
    // -a is the short form of --all-rules.
    cleaned = cli({"clean", "junk", "--yes", "-a"});
    EXPECT_EQ(cleaned.status, 0);
    EXPECT_FALSE(exists("C:\\Data\\report.tmp"));
    // After this run the keep.txt trashed by the first run is no longer in the trash either.
    EXPECT_FALSE(std::filesystem::exists(trashFolder() + "/files/keep.txt"));
}

TEST_F(CliFixture, MistakesEndWithAMessageAndAStatus) {
    makeScheme();
    // A .kqs that is not a tree stream, used by the cases that expect status 3.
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
        {{"search"},                                    2, "search takes 1 argument(s)"},
        {{"search", "nope"},                            2, "there is no scheme nope"},
        {{"search", "junk", "--fast"},                  2, "unknown or ambiguous option --fast"},
        {{"search", "junk", "-z"},                      2, "unknown option -z"},
        {{"protect", "a", "C:\\", "--h"},               2, "unknown or ambiguous option --h"},
        {{"search", "junk", "-a", "--item", "temp"},    2, "choose --all-rules or --item"},
        {{"--frobnicate"},                              2, "unknown option --frobnicate"},
        {{"help", "frobnicate"},                        2, "help takes one command name"},
        {{"search", "junk", "--item", "nothing"},       2, "the scheme has no item nothing"},
        {{"search", "junk", "--item"},                  2, "option --item needs a value"},
        {{"clean", "junk", "--yes"},                    2, "names no deletion method"},
        {{"clean", "junk", "--delete", "--trash"},      2, "choose one of --delete and --trash"},
        {{"clean", "junk", "--trash", "--empty-trash"}, 2, "--empty-trash goes with --delete"},
        {{"clean", "nope", "--delete"},                 2, "there is no scheme nope"},
        {{"set", "method", "shred"},                    2, "the method is delete or trash"},
        {{"search", "junk", "-a", "--threads", "0"},    2, "--threads takes a number from 1"},
        {{"search", "junk", "-a", "-j", "x"},           2, "--threads takes a number from 1"},
        {{"search", "broken"},                          3, "is damaged"},
        {{"show", "broken"},                            3, "is damaged"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Outcome outcome = cli(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.message;
        // After all cases the file check below shows no mistaken command removed anything.
        EXPECT_THAT(outcome.err, HasSubstr(c.message));
    }
    EXPECT_TRUE(exists("C:\\Temp\\a.tmp"));
}

TEST_F(CliFixture, AFolderTypedWithoutItsFinalSeparatorProtectsThatFolderOnly) {
    file("C:\\TempOld\\a.tmp");
    // Typed without its final separator, C:\Temp is stored as the folder C:\Temp\; a plain text
    // prefix would also cover C:\TempOld\a.tmp, which must stay unblocked.
    ASSERT_EQ(cli({"protect", "a.tmp", "C:\\Temp"}).status, 0);
    ASSERT_EQ(cli({"set", "protection", "on"}).status, 0);
    makeScheme();
    Outcome found = cli({"search", "junk", "--item", "\xE4\xB8\xB4\xE6\x97\xB6"});  // 临时
    EXPECT_THAT(found.out, HasSubstr("  [x] a.tmp\tC:\\TempOld\\\t"));
    EXPECT_THAT(found.out, HasSubstr("  [-] a.tmp\tC:\\Temp\\\t"));
}

TEST_F(CliFixture, AnUnresolvedVariableMatchesNothingEvenAFolderOfTheMarkersName) {
    // The folder is named with the marker text itself, so a rule that searched that text literally
    // would find cookie.txt; the search must find nothing.
    file("C:\\|Error|\\cookie.txt");
    ASSERT_EQ(cli({"add-rule", "junk", "cookies", "*.*", "%CookiesDir%\\"}).status, 0);
    Outcome found = cli({"search", "junk", "--all-rules"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_THAT(found.out, Not(HasSubstr("cookie.txt")));
}

TEST_F(CliFixture, AnInterruptDuringTheSearchCleansNothing) {
    makeScheme();
    // The flag is set before the run, so the search stops before anything is cleaned; it is
    // cleared afterwards because it outlives this test.
    cli::InterruptRequested = true;
    Outcome cleaned = cli({"clean", "junk", "--delete", "--yes", "--all-rules"});
    cli::InterruptRequested = false;
    EXPECT_EQ(cleaned.status, cli::kExitInterrupted);
    EXPECT_EQ(cleaned.out, "");
    EXPECT_TRUE(exists("C:\\Temp\\a.tmp"));
}

TEST_F(CliFixture, ADamagedProtectionFileStopsTheCleanupBeforeTheSearch) {
    makeScheme();
    protectBackups();
    std::string damaged = content("C:\\Tidora\\Videra.dat");
    // Cutting three bytes off the protection file damages it.
    damaged.resize(damaged.size() - 3);
    file("C:\\Tidora\\Videra.dat", damaged);
    Outcome cleaned = cli({"clean", "junk", "--delete", "--yes", "--all-rules"});
    // The cleanup stops with kExitFileError before searching, so report.tmp survives.
    EXPECT_EQ(cleaned.status, cli::kExitFileError);
    EXPECT_THAT(cleaned.err, HasSubstr("Videra.dat is damaged"));
    EXPECT_TRUE(exists("C:\\Data\\report.tmp"));
    // The damaged file is left exactly as it was, and a later protect command also refuses rather
    // than write over it.
    EXPECT_EQ(content("C:\\Tidora\\Videra.dat"), damaged);
    EXPECT_EQ(cli({"protect", "x.tmp", "C:\\"}).status, cli::kExitFileError);
    EXPECT_EQ(content("C:\\Tidora\\Videra.dat"), damaged);
}

TEST_F(CliFixture, TheSchemesTicksChooseTheRulesUnlessTheCommandLineDoes) {
    makeScheme();
    // Only the temp item's rules are ticked, so a plain search uses those alone.
    tickItem("junk", "temp");
    struct Case {
        std::vector<std::string> args;
        bool dataReport;  // C:\Data\report.tmp, found only by the rule on the local disks
        bool tempFile;    // C:\Temp\a.tmp, found by both
    };
    // clang-format off
    const Case cases[] = {
        {{"search", "junk"},                                 false, true},
        {{"search", "junk", "--all-rules"},                  true,  true},
        {{"search", "--item", "\xE4\xB8\xB4\xE6\x97\xB6", "junk"}, true, true},   // 临时
        {{"search", "junk", "-i", "temp"},                   false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        Outcome found = cli(c.args);
        EXPECT_EQ(found.status, 0) << found.err;
        // args[1] identifies the case in a failure message.
        EXPECT_EQ(found.out.find("report.tmp") != std::string::npos, c.dataReport) << c.args[1];
        EXPECT_EQ(found.out.find("a.tmp") != std::string::npos, c.tempFile) << c.args[1];
    }
}

TEST_F(CliFixture, NothingTickedIsSaidAndNothingIsSearchedOrCleaned) {
    makeScheme();
    // add-rule leaves rules unticked, so neither command has a rule to run.
    for (auto args : {std::vector<std::string>{"search", "junk"},
                      std::vector<std::string>{"clean", "junk", "--delete", "--yes"}}) {
        Outcome outcome = cli(args);
        // Searching nothing is reported as incomplete, with nothing on standard output.
        EXPECT_EQ(outcome.status, cli::kExitIncomplete);
        EXPECT_EQ(outcome.out, "");
        EXPECT_THAT(outcome.err, HasSubstr("is ticked, so nothing was searched"));
    }
    EXPECT_TRUE(exists("C:\\Temp\\a.tmp"));
    EXPECT_TRUE(exists("C:\\Data\\report.tmp"));
}

TEST(CliStarterTest, TheStarterSchemesCleanNothingUntilRulesAreChosen) {
    Sandbox sandbox;
    // Points the Temp variable at C:\Temp so a starter scheme would reach work.txt if any of its
    // rules were ticked.
    sandbox.registry("Environment", "Temp", "C:\\Temp");
    sandbox.file("C:\\Temp\\work.txt", "live work");
    std::ostringstream out, err;
    const std::string temporaryFiles =
        "\xE4\xB8\xB4\xE6\x97\xB6\xE6\x96\x87\xE4\xBB\xB6";  // 临时文件
    EXPECT_EQ(
        cli::RunCli({"clean", temporaryFiles, "--delete", "--yes"}, sandbox.platform(), out, err),
        cli::kExitIncomplete);
    EXPECT_THAT(err.str(), HasSubstr("nothing was searched"));
    EXPECT_TRUE(sandbox.exists("C:\\Temp\\work.txt"));
}

TEST_F(CliFixture, OptionsGoAnywhereAndHelpIsEverywhere) {
    makeScheme();
    // A scheme whose file name starts with '-', copied from junk; "--" ends the options so it can
    // be named.
    file("C:\\Tidora\\-odd.kqs", Sandbox::content("C:\\Tidora\\junk.kqs"));
    struct Case {
        std::vector<std::string> args;
        const char* output;
    };
    // clang-format off
    const Case cases[] = {
        {{"--version"},                          "tidora-cli " TIDORA_TEST_VERSION "\n"},
        {{"-h"},                                 "130  interrupted"},
        {{"help"},                               "add-rule SCHEME ITEM PATTERN LOCATION"},
        {{"help", "clean"},                      "usage: tidora-cli clean"},
        {{"clean", "junk", "--help"},            "-y, --yes"},
        {{"search", "-h", "--fast"},             "usage: tidora-cli search"},
        {{"show", "--", "-odd"},                 "[ ] *.tmp"},
        {{"-a", "search", "junk"},               ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        Outcome outcome = cli(c.args);
        // An empty expected output marks a case that must fail with kExitUsage, as -a ahead of the
        // command does; an empty substring always matches.
        const bool ok = *c.output != '\0';
        EXPECT_EQ(outcome.status, ok ? 0 : cli::kExitUsage) << c.args[0] << outcome.err;
        EXPECT_THAT(outcome.out, HasSubstr(c.output)) << c.args[0];
    }
    // The option may stand before or after the scheme name and the plan is the same.
    Outcome before = cli({"clean", "-a", "--delete", "junk"});
    Outcome after = cli({"clean", "junk", "--delete", "-a"});
    EXPECT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(before.out, after.out);
}

TEST_F(CliFixture, ControlCharactersInNamesNeverReachTheTerminal) {
    // The name carries an escape sequence that would clear a terminal if printed raw.
    file("C:\\Temp\\x\x1b[2Jy.tmp");
    file("C:\\Temp\\tab\there.tmp");
    makeScheme();
    Outcome text = cli({"search", "junk", "-i", "temp"});
    // Control characters are shown in shell quoting: the escape byte as $'\033', the tab as $'\t'.
    EXPECT_THAT(text.out, HasSubstr("  [x] 'x'$'\\033''[2Jy.tmp'\tC:\\Temp\\\t"));
    EXPECT_THAT(text.out, HasSubstr("  [x] 'tab'$'\\t''here.tmp'\t"));
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos);

    Outcome json = cli({"search", "junk", "-i", "temp", "--json"});
    EXPECT_THAT(json.out, HasSubstr("\"name\":\"x\\u001b[2Jy.tmp\""));
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos);

    // --null hands the names over as they are, for xargs -0, and nothing else.
    Outcome paths = cli({"search", "junk", "-i", "temp", "--null"});
    EXPECT_THAT(paths.out, HasSubstr(std::string("C:\\Temp\\x\x1b[2Jy.tmp\0", 18)));
    EXPECT_THAT(paths.out, Not(HasSubstr("\n")));
    // A plan with -0 prints the same NUL-ended paths as the search, and says on stderr that
    // nothing was changed.
    Outcome plan = cli({"clean", "junk", "-i", "temp", "--delete", "-0"});
    EXPECT_EQ(plan.out, paths.out);
    EXPECT_THAT(plan.err, HasSubstr("nothing was changed"));
}

TEST(CliEscapingTest, ControlCharactersAreQuotedForAShellAndNothingElseIs) {
    // Names without control characters come back unchanged, apostrophes included; otherwise the
    // name is single-quoted, an apostrophe becomes '\'' and each control byte goes into $'..' as
    // octal, so "it's" plus DEL becomes 'it'\''s'$'\177'.
    struct Case {
        const char* name;
        const char* shown;
    };
    // clang-format off
    const Case cases[] = {
        {"plain name.tmp",           "plain name.tmp"},
        {"it's \xE4\xB8\xB4\xE6\x97\xB6", "it's \xE4\xB8\xB4\xE6\x97\xB6"},  // 临时: no control
        {"a\x1b[2Jb",                "'a'$'\\033''[2Jb'"},
        {"\x1b",                     "$'\\033'"},
        {"tab\there",                "'tab'$'\\t''here'"},
        {"new\nline",                "'new'$'\\n''line'"},
        {"it's\x7f",                 "'it'\\''s'$'\\177'"},
        {"csi\xC2\x9B" "31m",        "'csi'$'\\302\\233''31m'"},  // U+009B, a one-character CSI
        {"\xC2\xA0nbsp",             "\xC2\xA0nbsp"},            // U+00A0 is printable
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(cli::Escaped(c.name), c.shown) << c.shown;
    }
}

TEST_F(CliFixture, ProgressIsDrawnOnATerminalOnlyAndQuietSilencesIt) {
    makeScheme();
    // Progress goes to the error stream only when it is a terminal, and --quiet silences it even
    // then.
    Outcome shown = cli({"search", "junk", "-a"}, true);
    EXPECT_THAT(shown.err, HasSubstr("folders, "));
    EXPECT_THAT(shown.err, HasSubstr("C:\\"));  // the drive's log line
    EXPECT_EQ(cli({"search", "junk", "-a", "--quiet"}, true).err, "");
    EXPECT_EQ(cli({"search", "junk", "-a"}, false).err, "");
}

TEST_F(CliFixture, VerboseListsWhatTheCleanupTookAway) {
    makeScheme();
    // --verbose prints one line per object moved to the recycle bin, folders ending in their
    // separator.
    Outcome cleaned = cli({"clean", "junk", "-i", "temp", "--trash", "--yes", "--verbose"});
    EXPECT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_THAT(cleaned.out, HasSubstr("moved to the recycle bin  C:\\Temp\\a.tmp\n"));
    EXPECT_THAT(cleaned.out, HasSubstr("moved to the recycle bin  C:\\Temp\\sub\\\n"));
    // Without --verbose no per-object lines are printed.
    EXPECT_THAT(cli({"clean", "junk", "-a", "--delete", "--yes"}).out, Not(HasSubstr("deleted")));
}

// The sandbox playing the host: C: is "/" in every text a person sees or types, while the
// files keep the drive form.
class HostPathsCliFixture : public CliFixture {
protected:
    HostPathsCliFixture() {
        hostPaths();
        homeFolder("C:\\home\\me\\");
        file("C:\\tmp\\a.log", "12");
        file("C:\\tmp\\held\\b.log");
        file("C:\\home\\me\\.cache\\c.bin");
    }
};

TEST_F(HostPathsCliFixture, TypedHostPathsAreStoredInTheDriveFormAndShownAsTyped) {
    ASSERT_EQ(cli({"add-rule", "junk", "tmp", "*.log", "/tmp/"}).status, 0);
    // "~/.cache/" is stored through the home folder as C:\home\me\.cache\.
    ASSERT_EQ(cli({"add-rule", "junk", "cache", "*.*", "~/.cache/"}).status, 0);
    EXPECT_THAT(content("C:\\Tidora\\junk.kqs"), HasSubstr("C:\\tmp\\"));
    EXPECT_THAT(content("C:\\Tidora\\junk.kqs"), HasSubstr("C:\\home\\me\\.cache\\"));
    // show gives the location back in host form.
    EXPECT_THAT(cli({"show", "junk"}).out, HasSubstr("[ ] *.log\t/tmp/\t"));

    Outcome text = cli({"search", "junk", "-a"});
    EXPECT_THAT(text.out, HasSubstr("  [x] a.log\t/tmp/\t"));
    EXPECT_THAT(text.out, HasSubstr("  [x] b.log\t/tmp/held/\t"));
    EXPECT_THAT(text.out, HasSubstr("  [x] c.bin\t/home/me/.cache/\t"));
    Outcome json = cli({"search", "junk", "-a", "--json"});
    EXPECT_THAT(json.out, HasSubstr("\"path\":\"/tmp/a.log\",\"name\":\"a.log\","
                                    "\"folder\":\"/tmp/\",\"size\":2,"));
    Outcome paths = cli({"search", "junk", "-i", "tmp", "-0"});
    // 27 bytes: "/tmp/a.log" with its NUL is 11 and "/tmp/held/b.log" with its NUL is 16.
    EXPECT_EQ(paths.out.size(), 27u);  // the two paths, each ended by NUL, in walk order
    EXPECT_THAT(paths.out, HasSubstr(std::string("/tmp/a.log\0", 11)));
    EXPECT_THAT(paths.out, HasSubstr(std::string("/tmp/held/b.log\0", 16)));
}

TEST_F(HostPathsCliFixture, FolderTextsVariablesAndProtectionTakeHostPathsToo) {
    // A folder-mode rule typed as a host path without its final separator is stored as
    // C:\tmp\held\.
    ASSERT_EQ(cli({"add-rule", "junk", "held", "/tmp/held",
                   "\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9"})  // 文件夹
                  .status,
              0);
    EXPECT_THAT(content("C:\\Tidora\\junk.kqs"), HasSubstr("C:\\tmp\\held\\"));
    // Protection rules take host paths too and are written in drive form.
    ASSERT_EQ(cli({"protect", "b.log", "/tmp/held"}).status, 0);
    ASSERT_EQ(cli({"set", "protection", "on"}).status, 0);
    EXPECT_THAT(content("C:\\Tidora\\Videra.dat"), HasSubstr("C:\\tmp\\held\\"));
    registry("Environment", "Temp", "C:\\tmp");
    // The variable stays unexpanded in the scheme; only the typed "/" after it becomes "\".
    ASSERT_EQ(cli({"add-rule", "junk", "temp", "*.log", "%TempDir%/held/"}).status, 0);
    EXPECT_THAT(content("C:\\Tidora\\junk.kqs"), HasSubstr("%TempDir%\\held\\"));
    Outcome found = cli({"search", "junk", "-a"});
    EXPECT_THAT(found.out, HasSubstr("  [-] b.log\t/tmp/held/\t"));
    EXPECT_THAT(found.out, Not(HasSubstr("  [x] b.log")));
    // The rule on the variable alone reaches the same file.
    EXPECT_THAT(cli({"search", "junk", "-i", "temp"}).out, HasSubstr("  [-] b.log\t/tmp/held/\t"));

    // A failure line names the object as the host does.
    Outcome cleaned = cli({"clean", "junk", "-a", "--delete", "--yes"});
    // The held folder keeps its protected b.log, so removing it fails and the run is incomplete.
    EXPECT_EQ(cleaned.status, cli::kExitIncomplete);
    EXPECT_THAT(cleaned.out, HasSubstr("  /tmp/held/ "));
    EXPECT_TRUE(exists("C:\\tmp\\held\\b.log"));
    // So does the line about a folder kept out of the recycle bin for the protected file in it.
    EXPECT_THAT(cli({"clean", "junk", "-a", "--trash", "--yes"}).out,
                HasSubstr("  /tmp/held/ \xE5\x85\xB6\xE4\xB8\xAD"));  // 其中...
}

}  // namespace
}  // namespace tidora
