/*
 * Runs the cleanup engine over a sandboxed drive through CleanupFixture: each test makes files,
 * fills results with rows, runs a mode and compares the sink's lines with what is left on disk and
 * in the trash folder. Together the tests pin down which rows count as chosen (checked, not
 * blocked, not hinted), that folder rows go only once emptied, that a failure is logged only while
 * something still stands at the path, how progress is counted, how a stop ends a run, and what
 * BeginCleanupLog resets. FailingDeletion wraps the fixture's platform so deletions report
 * failure.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "CleanupTestSupport.h"
#include "support/StubPlatform.h"

namespace tidora {
namespace {

using ::testing::ElementsAre;

const char kItem[] = "junk";

TEST_F(CleanupFixture, DeleteRemovesCheckedFilesAndOnlyEmptiedFolders) {
    file("C:\\Temp\\a.tmp");
    file("C:\\Temp\\ro.tmp");
    ::chmod(hostPath("C:\\Temp\\ro.tmp").c_str(), 0444);
    file("C:\\Temp\\emptied\\x.tmp");
    file("C:\\Temp\\full\\y.tmp");
    file("C:\\Temp\\full\\kept.txt");  // not a result: its folder cannot go
    // 昞 is 0x95 0x5C in code page 936: its second byte is no folder separator.
    const std::string odd = "C:\\Temp\\\xE6\x98\x9Ex\\z.tmp";
    file(odd);
    results.clear();
    // The row carries the path through Cp936 while the file was made under the plain string, yet
    // the file made from odd is expected gone afterwards.
    results.addResult(kItem, Cp936(odd), false, 0, false);
    results.addResult(kItem, "C:\\Temp\\a.tmp", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\ro.tmp", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\emptied\\x.tmp", false, 0, false);
    // Folder rows end in a backslash and pass true as the last argument; this one comes after the
    // row of its only file, so the folder is empty when reached and goes without a line.
    results.addResult(kItem, "C:\\Temp\\emptied\\", false, 0, true);
    results.addResult(kItem, "C:\\Temp\\full\\y.tmp", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\full\\", false, 0, true);

    EXPECT_THAT(run(kDeleteMode), ElementsAre(Line(CleanupText::Start), Failure("C:\\Temp\\full\\"),
                                              Line(CleanupText::Finished)));
    for (const char* gone :
         {"C:\\Temp\\a.tmp", "C:\\Temp\\ro.tmp", "C:\\Temp\\emptied", "C:\\Temp\\full\\y.tmp"}) {
        EXPECT_FALSE(exists(gone)) << gone;
    }
    EXPECT_FALSE(exists(odd));
    EXPECT_TRUE(exists("C:\\Temp\\full\\kept.txt"));
    // A run that is not stopped marks the sink finished and leaves the position at the maximum.
    EXPECT_TRUE(sink.finished);
    EXPECT_EQ(sink.position, sink.maximum);
}

// A folder row goes to the bin only once it is empty, exactly as direct deletion removes it only
// then: what the search never listed inside it is no choice of the user's.
TEST_F(CleanupFixture, RecycleMovesFilesAndEmptiedFoldersOnly) {
    file("C:\\Temp\\a.tmp", "a");
    file("C:\\Temp\\full\\kept.txt", "k");
    file("C:\\Temp\\emptied\\x.tmp", "x");
    file("C:\\Temp\\" + std::string("\xE4\xB8\xB4\xE6\x97\xB6.log"));  // 临时.log
    results.clear();
    results.addResult(kItem, "C:\\Temp\\a.tmp", false, 1, false);
    results.addResult(kItem, "C:\\Temp\\full\\", false, 0, true);
    results.addResult(kItem, "C:\\Temp\\emptied\\x.tmp", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\emptied\\", false, 0, true);
    results.addResult(kItem, Cp936("C:\\Temp\\\xE4\xB8\xB4\xE6\x97\xB6.log"), false, 0, false);

    EXPECT_THAT(run(kRecycleMode),
                ElementsAre(Line(CleanupText::Start), Failure("C:\\Temp\\full\\"),
                            Line(CleanupText::Finished)));
    EXPECT_FALSE(exists("C:\\Temp\\a.tmp"));
    EXPECT_EQ(content("C:\\Temp\\full\\kept.txt"), "k");
    EXPECT_FALSE(exists("C:\\Temp\\emptied"));
    EXPECT_TRUE(inTrash("a.tmp"));
    EXPECT_TRUE(inTrash("x.tmp"));
    // The emptied folder itself lands in the trash after its file was moved there first.
    EXPECT_TRUE(inTrash("emptied"));
    EXPECT_FALSE(inTrash("full"));
    EXPECT_TRUE(inTrash("\xE4\xB8\xB4\xE6\x97\xB6.log"));
}

TEST_F(CleanupFixture, ARecycledFolderNeverTakesAnUncheckedOrBlockedRowAlong) {
    for (const char* name : {"blocked", "hinted", "chosen"}) {
        file("C:\\Temp\\" + std::string(name) + "\\a.tmp");
        file("C:\\Temp\\" + std::string(name) + "\\b.tmp");
    }
    file("C:\\Temp\\blockedx\\c.tmp");  // shares the blocked folder's name as a prefix
    results.clear();
    results.addBlocked("C:\\Temp\\blocked\\a.tmp", false, 0);
    results.addResult(kItem, "C:\\Temp\\blocked\\b.tmp", false, 0, false);
    // This folder holds a blocked row, so it is logged as Kept and not recycled, while its checked
    // b.tmp still goes on its own.
    results.addResult(kItem, "C:\\Temp\\blocked\\", false, 0, true);
    // The third argument true makes a hinted row; a.tmp is expected to stay, and its folder is
    // logged as Kept.
    results.addResult(kItem, "C:\\Temp\\hinted\\a.tmp", true, 0, false);
    results.addResult(kItem, "C:\\Temp\\hinted\\b.tmp", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\hinted\\", false, 0, true);
    results.addResult("other", "C:\\Temp\\chosen\\a.tmp", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\chosen\\", false, 0, true);
    results.addResult(kItem, "C:\\Temp\\blockedx\\", false, 0, true);

    // Lines appear in row order: Kept for folders holding a blocked or hinted row, Failure for
    // folders still holding unlisted files.
    EXPECT_THAT(run(kRecycleMode),
                ElementsAre(Line(CleanupText::Start), Kept("C:\\Temp\\blocked\\"),
                            Kept("C:\\Temp\\hinted\\"), Failure("C:\\Temp\\chosen\\"),
                            Failure("C:\\Temp\\blockedx\\"), Line(CleanupText::Finished)));
    EXPECT_TRUE(exists("C:\\Temp\\blocked\\a.tmp"));
    EXPECT_TRUE(exists("C:\\Temp\\hinted\\a.tmp"));
    EXPECT_FALSE(exists("C:\\Temp\\blocked\\b.tmp"));  // checked rows still go one by one
    EXPECT_FALSE(exists("C:\\Temp\\hinted\\b.tmp"));
    // Files the search never listed keep their folders in place.
    EXPECT_FALSE(exists("C:\\Temp\\chosen\\a.tmp"));
    EXPECT_TRUE(exists("C:\\Temp\\chosen\\b.tmp"));
    EXPECT_TRUE(exists("C:\\Temp\\blockedx\\c.tmp"));
}

TEST_F(CleanupFixture, RowsWithoutACheckAreNeverTouched) {
    // An item named like an existing file, a hinted (unchecked) result, a blocked row, and a
    // group left mixed: none of these may go, even with every check box set that exists.
    file("C:\\Temp\\item");
    file("C:\\Temp\\hint.tmp");
    file("C:\\Temp\\blocked.tmp");
    file("C:\\Temp\\one.tmp");
    file("C:\\Temp\\two.tmp");
    results.clear();
    results.addBlocked("C:\\Temp\\blocked.tmp", false, 0);
    // The item is named after an existing file; the test expects C:\Temp\item kept, so an item's
    // name never leads to a deletion.
    ResultRef hinted = results.addResult("C:\\Temp\\item", "C:\\Temp\\hint.tmp", true, 0, false);
    results.addResult("mixed", "C:\\Temp\\one.tmp", false, 0, false);
    ResultRef two = results.addResult("mixed", "C:\\Temp\\two.tmp", false, 0, false);
    // The hinted row's group is checked and the row unchecked again afterwards; hint.tmp must stay
    // in both modes.
    results.setChecked({hinted.group, ResultRef::kGroupRow}, true);
    results.setChecked(hinted, false);
    // Group 0 and its first row are set checked; blocked.tmp is still expected to stay.
    results.setChecked({0, ResultRef::kGroupRow}, true);
    results.setChecked({0, 0}, true);
    // Unchecking two.tmp leaves the mixed group mixed, confirmed before any run; one.tmp is then
    // the only file that goes.
    results.setChecked(two, false);
    ASSERT_EQ(results.checkState({two.group, ResultRef::kGroupRow}), csMixedNormal);

    // Both modes run on the same results; in the recycle pass one.tmp is already gone, and no
    // failure line is expected for it.
    for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
        EXPECT_THAT(run(mode), ElementsAre(Line(CleanupText::Start), Line(CleanupText::Finished)));
        for (const char* kept : {"C:\\Temp\\item", "C:\\Temp\\hint.tmp", "C:\\Temp\\blocked.tmp",
                                 "C:\\Temp\\two.tmp"}) {
            EXPECT_TRUE(exists(kept)) << kept << " in " << mode;
        }
    }
    EXPECT_FALSE(exists("C:\\Temp\\one.tmp"));
}

// A mode string matching neither known mode removes nothing, but the start and finish lines are
// still written.
TEST_F(CleanupFixture, AnUnknownModeDeletesNothingButRunsTheRest) {
    file("C:\\Temp\\a.tmp");
    results.clear();
    results.addResult(kItem, "C:\\Temp\\a.tmp", false, 0, false);
    EXPECT_THAT(run("del"), ElementsAre(Line(CleanupText::Start), Line(CleanupText::Finished)));
    EXPECT_TRUE(exists("C:\\Temp\\a.tmp"));
}

// Every deletion fails; a row whose name holds "gone" loses its file during the failing call.
class FailingDeletion : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    // For paths holding "gone" the real deletion happens first, yet failure is reported anyway, so
    // the file vanishes during a call that fails.
    Status deleteFile(std::string_view path) override {
        if (path.find("gone") != std::string_view::npos) {
            (void)inner_.deleteFile(path);
        }
        return Status::Failure("denied");
    }
};

// vanished.tmp is never created, stays.tmp fails and remains, gone.tmp fails but is gone
// afterwards: only stays.tmp gets a failure line.
TEST_F(CleanupFixture, AFailedRowIsLoggedOnlyWhileSomethingIsStillThere) {
    file("C:\\Temp\\stays.tmp");
    file("C:\\Temp\\gone.tmp");
    results.clear();
    results.addResult(kItem, "C:\\Temp\\vanished.tmp", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\stays.tmp", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\gone.tmp", false, 0, false);
    FailingDeletion failing(platform());
    // The third argument runs the cleanup on the failing wrapper instead of the fixture's
    // platform.
    EXPECT_THAT(run(kDeleteMode, false, &failing),
                ElementsAre(Line(CleanupText::Start), Failure("C:\\Temp\\stays.tmp"),
                            Line(CleanupText::Finished)));
    EXPECT_TRUE(exists("C:\\Temp\\stays.tmp"));
}

struct ProgressCase {
    std::string_view mode;
    std::vector<bool> checked;  // the results of one group, in order
    // The position the sink held at each row the walk visited, group rows included.
    std::vector<std::int64_t> positionAtRow;
};

// With six results there are eight rows, maximum 6. Deleting all counts one per row, 1 to 6, then
// stays at 6. Recycling all jumps from 3 to 5 because a recycled row adds two, and reaches the cap
// a row earlier. All unchecked counts like deletion; with only the second result checked the jump
// moves a row later, 4 to 6. With no results the single entry is 0.
TEST_F(CleanupFixture, ProgressCountsEveryRowAndRecycledRowsTwice) {
    // Rows: blocked group, item group, then the results. The maximum is the number of results,
    // which the walk reaches early because group rows count as well; the panel never passes it.
    // clang-format off
    const ProgressCase cases[] = {
        {kDeleteMode,  {true, true, true, true, true, true},       {1, 2, 3, 4, 5, 6, 6, 6}},
        {kRecycleMode, {true, true, true, true, true, true},       {1, 2, 3, 5, 6, 6, 6, 6}},
        {kRecycleMode, {false, false, false, false, false, false}, {1, 2, 3, 4, 5, 6, 6, 6}},
        {kRecycleMode, {false, true, false, false, false, false},  {1, 2, 3, 4, 6, 6, 6, 6}},
        {kDeleteMode,  {},                                         {0}},
    };
    // clang-format on
    for (const ProgressCase& c : cases) {
        results.clear();
        for (std::size_t i = 0; i < c.checked.size(); ++i) {
            std::string path = "C:\\Temp\\" + std::to_string(i) + ".tmp";
            file(path);
            ResultRef row = results.addResult(kItem, path, false, 0, false);
            results.setChecked(row, c.checked[i]);
        }
        // The sink is reset each case so positionAtRow starts empty and the earlier case's maximum
        // does not carry over.
        sink = RecordingSink{};
        run(c.mode);
        // The maximum is the number of results, not of rows, and the run ends with the position at
        // it.
        EXPECT_EQ(sink.maximum, static_cast<std::int64_t>(c.checked.size()));
        EXPECT_EQ(sink.positionAtRow, c.positionAtRow) << c.mode << " " << c.checked.size();
        EXPECT_EQ(sink.position, sink.maximum);
    }
}

TEST_F(CleanupFixture, AStopDuringRowNFinishesRowNOnly) {
    for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
        results.clear();
        for (const char* name : {"C:\\Temp\\1.tmp", "C:\\Temp\\2.tmp", "C:\\Temp\\3.tmp"}) {
            file(name);
            results.addResult(kItem, name, false, 0, false);
        }
        sink = RecordingSink{};
        // Row 3 is 2.tmp; the stop requested there still lets 2.tmp go, and 3.tmp stays in both
        // modes.
        sink.atRow = [&](std::size_t row) {
            if (row == 3) {  // blocked group, item group, 1.tmp, 2.tmp
                RequestCleanupStop(platform(), sink);
            }
        };
        // The log ends with the stop line and no finish line, and the stop flag is still set after
        // the run.
        EXPECT_THAT(run(mode, true),
                    ElementsAre(Line(CleanupText::Start), Line(CleanupText::UserStop)));
        EXPECT_FALSE(exists("C:\\Temp\\1.tmp"));
        EXPECT_FALSE(exists("C:\\Temp\\2.tmp"));
        EXPECT_TRUE(exists("C:\\Temp\\3.tmp")) << mode;
        EXPECT_FALSE(sink.finished);
        EXPECT_TRUE(StopRequested);
    }
}

// Row 3 is the folder row dir\, reached after inside.txt was recycled; the stop comes during that
// row, yet the folder is still moved to the trash whole.
TEST_F(CleanupFixture, AFolderRowHitByAStopIsStillRecycledAsAFolder) {
    file("C:\\Temp\\dir\\inside.txt");
    results.clear();
    results.addResult(kItem, "C:\\Temp\\dir\\inside.txt", false, 0, false);
    results.addResult(kItem, "C:\\Temp\\dir\\", false, 0, true);
    sink.atRow = [&](std::size_t row) {
        if (row == 3) {
            RequestCleanupStop(platform(), sink);
        }
    };
    run(kRecycleMode);
    EXPECT_FALSE(exists("C:\\Temp\\dir"));
    EXPECT_TRUE(inTrash("dir"));
    EXPECT_TRUE(inTrash("inside.txt"));
}

TEST_F(CleanupFixture, EmptyingTheRecycleBinAddsItsTwoLinesInEitherMode) {
    for (std::string_view mode : {kDeleteMode, kRecycleMode}) {
        // The trash folders and an entry with its record are made each pass so that both modes
        // find something to empty.
        std::filesystem::create_directories(trashFolder() + "/files");
        std::filesystem::create_directories(trashFolder() + "/info");
        std::ofstream(trashFolder() + "/files/old.txt") << "x";
        std::ofstream(trashFolder() + "/info/old.txt.trashinfo") << "[Trash Info]\n";
        results.clear();
        // Results are empty; the two bin lines sit between the start and finish lines, and old.txt
        // is gone from the trash.
        EXPECT_THAT(run(mode, true),
                    ElementsAre(Line(CleanupText::Start), Line(CleanupText::EmptyingRecycleBin),
                                Line(CleanupText::RecycleBinEmptied), Line(CleanupText::Finished)));
        EXPECT_FALSE(inTrash("old.txt")) << mode;
    }
}

TEST_F(CleanupFixture, BeginningALogClearsTheStopFlagAndTheOldLines) {
    StopRequested = true;
    sink.lines = {"old"};
    results.clear();
    results.addBlocked("C:\\Temp\\b.tmp", false, 0);
    results.addResult(kItem, "C:\\Temp\\a.tmp", false, 0, false);
    // Opening a log clears the stop flag, replaces the old lines with the start line, sets the
    // maximum to the two rows (one blocked, one result) and the position to 0.
    BeginCleanupLog(platform(), results, sink);
    EXPECT_FALSE(StopRequested);
    EXPECT_THAT(sink.lines, ElementsAre(Line(CleanupText::Start)));
    EXPECT_EQ(sink.maximum, 2);  // blocked rows count towards the maximum
    EXPECT_EQ(sink.position, 0);
}

}  // namespace
}  // namespace tidora
