/*
 * Exercises the boot-stamp helpers and the first-run walk over a sandbox of drives. The fixture
 * adds a removable drive D and a fixed drive E beside C, with files and folders on each. Each Run
 * wraps the sandbox platform in a ListingRecorder, which logs every folder the walk lists and can
 * call RequestStop mid-listing. Run also collects each progress report under a mutex. Tests start
 * the walk, Join it, then compare the listed folders, the progress tuples and the exit code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "search/FirstRunWalk.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsList.h"
#include "support/SandboxFixture.h"
#include "support/StubPlatform.h"

namespace tidora {
namespace {

// Builds the stored settings line under kSeparateThreadKey, so the cases read as lines the walk
// would really find.
std::string StampLine(const std::string& value) {
    return std::string(settings::kSeparateThreadKey) + " = " + value;
}

// 2147483647 parses but 2147483648 gives nullopt, so a value past the int32 range is rejected
// rather than wrapped. Spaces around the number are accepted; spaces, letters or nothing inside it
// are not.
TEST(BootStampTest, StoredStampIsReadFromTheSecondCharacterAfterTheEquals) {
    struct Case {
        std::string line;
        std::optional<std::int32_t> stamp;
    };
    // clang-format off
    const Case cases[] = {
        {StampLine("863999"),          863999},
        {StampLine("-42"),             -42},
        {StampLine("  17  "),          17},
        {"key = +5",                   5},
        {"key=99",                     9},    // the character after "=" is always skipped
        {"x123",                       123},  // without "=", reading starts at the 2nd character
        {StampLine("2147483647"),      2147483647},
        {StampLine("2147483648"),      std::nullopt},
        {StampLine("Off"),             std::nullopt},
        {StampLine("12a"),             std::nullopt},
        {StampLine("1 2"),             std::nullopt},
        {StampLine(""),                std::nullopt},
        {"",                           std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(StoredBootStamp(c.line), c.stamp) << c.line;
    }
}

// With current at 1000, the stamps 998 through 1002 match and 997 and 1003 do not, so the window
// is two seconds on each side, inclusive. An unparsable stamp never matches.
TEST(BootStampTest, MatchesWithinTwoSeconds) {
    const std::int64_t current = 1000;
    // clang-format off
    const std::pair<const char*, bool> cases[] = {
        {"997", false}, {"998", true}, {"999", true}, {"1000", true},
        {"1001", true}, {"1002", true}, {"1003", false}, {"Off", false},
    };
    // clang-format on
    for (const auto& [stored, matches] : cases) {
        EXPECT_EQ(BootStampMatches(StampLine(stored), current), matches) << stored;
    }
    // Negative stamps compare the same way: -5 is one second from -4.
    EXPECT_TRUE(BootStampMatches(StampLine("-5"), -4));
}

// Records the folders the walk lists, and can ask the walk to stop at a given listing.
class ListingRecorder : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    // The folder is recorded before forwarding, so a stop requested at the stopAt-th listing lands
    // while that folder is still being listed. With stopAt 0 it never fires, because listed holds
    // at least one entry after the push.
    bool listDirectory(std::string_view folder, const DirectoryVisitor& visit) override {
        listed.emplace_back(folder);
        if (stopAt == listed.size()) {
            walk->RequestStop();
        }
        return ForwardingPlatform::listDirectory(folder, visit);
    }

    std::vector<std::string> listed;
    std::size_t stopAt = 0;
    // Set by Run after the walk is built; it must be non-null whenever stopAt is nonzero.
    FirstRunWalk* walk = nullptr;
};

class FirstRunWalkTest : public SandboxFixture {
protected:
    FirstRunWalkTest() {
        tickCount(3'600'000);
        localTime({2026, 5, 10, 12, 0, 0, 0});
        addDrive('D', DriveType::Removable);
        addDrive('E', DriveType::Fixed);
        file("C:\\A\\B\\f.txt");
        folder("C:\\A\\C");
        file("D:\\R\\r.txt");
        file("E:\\X\\x.txt");
    }

    std::int64_t currentStamp() { return BootStampSeconds(platform()); }

    // A walk over the sandbox that records its progress.
    struct Run {
        explicit Run(Platform& inner)
            : recorder(inner), walk(recorder, [this](const WalkProgress& p) { report(p); }) {
            recorder.walk = &walk;
        }
        void report(const WalkProgress& p) {
            // The walk calls report from its own thread, so progress and onReport are only touched
            // under the lock.
            std::lock_guard lock(mutex);
            progress.push_back({p.position, p.maximum, p.visible});
            if (onReport) {
                onReport(p);
            }
        }
        ListingRecorder recorder;
        std::mutex mutex;
        std::vector<std::tuple<int, int, bool>> progress;
        std::function<void(const WalkProgress&)> onReport;
        FirstRunWalk walk;  // last: it stops its thread before the rest goes
    };

    SettingsList settings_;
};

using Progress = std::vector<std::tuple<int, int, bool>>;

TEST_F(FirstRunWalkTest, StartsOnlyWhenOnAndTheStampDiffers) {
    struct Case {
        const char* name;
        bool optionOn;
        std::string line;
        bool starts;
    };
    // Cases sit around now to probe the two-second window: now + 3 is the first offset that starts
    // the walk.
    const std::int64_t now = currentStamp();
    // clang-format off
    const Case cases[] = {
        {"option off",            false, StampLine(std::to_string(now + 5)), false},
        {"same uptime",           true,  StampLine(std::to_string(now)),     false},
        {"same uptime, -2",       true,  StampLine(std::to_string(now - 2)), false},
        {"same uptime, +2",       true,  StampLine(std::to_string(now + 2)), false},
        {"another boot",          true,  StampLine(std::to_string(now + 3)), true},
        {"hand-edited, no number", true, StampLine("soon"),                  true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run run(platform());
        settings_.setLine(settings::kSeparateThreadLine, c.line);
        EXPECT_EQ(run.walk.StartFirstRunWalk(c.optionOn, settings_), c.starts);
        run.walk.Join();
        EXPECT_EQ(run.walk.started(), c.starts);
        EXPECT_EQ(run.progress.empty(), !c.starts);
        // A started walk ends with exit code 1, and one never started keeps 0.
        EXPECT_EQ(run.walk.exitCode(), c.starts ? 1 : 0);
    }
}

TEST_F(FirstRunWalkTest, WalksEveryFolderOfTheFixedDrivesOnly) {
    const std::string outside = root() + "/outside";
    std::filesystem::create_directories(outside + "/deeper");
    // C:\link points outside the sandbox root. The expected listing has no C:\link\, so the walk
    // does not descend through it.
    symlink("C:\\link", outside);
    Run run(platform());

    ASSERT_TRUE(run.walk.StartFirstRunWalk(true, settings_));
    EXPECT_FALSE(run.walk.StartFirstRunWalk(true, settings_));  // once per run
    run.walk.Join();

    std::vector<std::string> listed = run.recorder.listed;
    // Sorted because the test asserts which folders are listed, not their order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"C:\\", "C:\\A\\", "C:\\A\\B\\", "C:\\A\\C\\",
                                                "E:\\", "E:\\X\\"}));
    // A maximum of 2 counts only the fixed drives C and E. Position advances once per walked
    // drive, and a final report with visible false hides the panel.
    EXPECT_EQ(run.progress, (Progress{{0, 2, true}, {1, 2, true}, {2, 2, true}, {2, 2, false}}));
}

TEST_F(FirstRunWalkTest, SkipsDrivesWhileTheLogIsShown) {
    Run run(platform());
    // The log appears while the first drive is walked: the second drive is skipped and the
    // panel stays visible at 1.
    run.onReport = [&](const WalkProgress& p) {
        if (p.position == 1) {
            run.walk.setLogShown(true);
        }
    };
    ASSERT_TRUE(run.walk.StartFirstRunWalk(true, settings_));
    run.walk.Join();

    // After the log is shown at position 1 there is one more report at 1 and no hiding report.
    EXPECT_EQ(run.progress, (Progress{{0, 2, true}, {1, 2, true}, {1, 2, true}}));
    EXPECT_EQ(std::count(run.recorder.listed.begin(), run.recorder.listed.end(), "E:\\"), 0);
}

TEST_F(FirstRunWalkTest, StopEndsTheWalkBeforeTheNextFolderAndSilencesIt) {
    Run run(platform());
    run.recorder.stopAt = 2;  // the stop arrives while the second folder is being listed
    ASSERT_TRUE(run.walk.StartFirstRunWalk(true, settings_));
    run.walk.Join();

    // The second listing still completes, but no third folder is listed. Progress stops at 1 with
    // no final hidden report.
    EXPECT_EQ(run.recorder.listed.size(), 2u);
    EXPECT_EQ(run.progress, (Progress{{0, 2, true}, {1, 2, true}}));
    EXPECT_EQ(run.walk.exitCode(), 1);
}

}  // namespace
}  // namespace tidora
