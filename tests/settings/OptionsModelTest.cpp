#include <gtest/gtest.h>

#include "settings/OptionsModel.h"
#include "settings/SettingsKeys.h"
#include "support/ProgramFolderFixture.h"

namespace tidora {
namespace {

using namespace settings;

// The exact lines, spelled out apart from the program's own constants.
// 删除方式 = 直接删除文件 / 删除方式 = 删除文件到回收站
const std::string kDirect =
    "\xC9\xBE\xB3\xFD\xB7\xBD\xCA\xBD = \xD6\xB1\xBD\xD3\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE";
// Both deletion lines share one key and differ only in the value after " = ", so the model must
// compare whole lines.
const std::string kRecycle =
    "\xC9\xBE\xB3\xFD\xB7\xBD\xCA\xBD = "
    "\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE\xB5\xBD\xBB\xD8\xCA\xD5\xD5\xBE";
// 删除完成清空回收站 = True / False
const std::string kEmptyKey =
    "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9\xC7\xE5\xBF\xD5\xBB\xD8\xCA\xD5\xD5\xBE";
// The model recognises only these two exact spellings; the case table shows any other value
// reading as unticked.
const std::string kEmptyOn = kEmptyKey + " = True";
const std::string kEmptyOff = kEmptyKey + " = False";
// 允许使用系统图标
const std::string kIconsKey = "\xD4\xCA\xD0\xED\xCA\xB9\xD3\xC3\xCF\xB5\xCD\xB3\xCD\xBC\xB1\xEA";
// 允许使用单独的线程遍历硬盘
const std::string kThreadKey =
    "\xD4\xCA\xD0\xED\xCA\xB9\xD3\xC3\xB5\xA5\xB6\xC0\xB5\xC4\xCF\xDF\xB3\xCC\xB1\xE9\xC0\xFA\xD3"
    "\xB2"
    "\xC5\xCC";
// 激活误删机制
const std::string kProtectionKey = "\xBC\xA4\xBB\xEE\xCE\xF3\xC9\xBE\xBB\xFA\xD6\xC6";

struct Options {
    SettingsList list;
    OptionsModel model{list};

    // Line i of the list receives lines[i]; setLine grows the list as needed, and with no lines it
    // keeps its five empty ones.
    explicit Options(std::vector<std::string> lines = {}) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            list.setLine(i, lines[i]);
        }
    }
};

// One row per start-up: the two loaded lines, the expected model state, and the lines after
// applyLoadedLines has rewritten what it must.
struct StartCase {
    std::string line1, line2;
    DeletionMethod method;
    bool emptyRecycleBin, enabled;
    std::string savedLine1, savedLine2;
};

// Row traces: "unknown" has one trailing space, so neither spelling matches, the method stays None
// and both lines are kept; kRecycle forces the flag off and disabled and writes kEmptyOff over
// kEmptyOn; " = TRUE" under kDirect counts as false and is rewritten to kEmptyOff.
TEST(OptionsModelTest, AppliesLoadedDeletionLinesInOrder) {
    const std::string unknown = kDirect + " ";
    // clang-format off
    const StartCase cases[] = {
        // line 1   line 2                    method                        empty  enabled  line 1 after  line 2 after
        {"",        "",                       DeletionMethod::None,         false, true,    "",           ""},
        {"",        kEmptyOn,                 DeletionMethod::None,         false, true,    "",           kEmptyOn},
        {unknown,   kEmptyOn,                 DeletionMethod::None,         false, true,    unknown,      kEmptyOn},
        {kRecycle,  kEmptyOn,                 DeletionMethod::RecycleBin,   false, false,   kRecycle,     kEmptyOff},
        {kRecycle,  "",                       DeletionMethod::RecycleBin,   false, false,   kRecycle,     kEmptyOff},
        {kDirect,   kEmptyOn,                 DeletionMethod::Direct,       true,  true,    kDirect,      kEmptyOn},
        {kDirect,   kEmptyKey + " = TRUE",    DeletionMethod::Direct,       false, true,    kDirect,      kEmptyOff},
        {kDirect,   "",                       DeletionMethod::Direct,       false, true,    kDirect,      kEmptyOff},
    };
    // clang-format on
    for (const StartCase& c : cases) {
        Options options({"", c.line1, c.line2});
        options.model.applyLoadedLines();
        SCOPED_TRACE(::testing::PrintToString(c.line1 + " | " + c.line2));
        EXPECT_EQ(options.model.deletionMethod(), c.method);
        EXPECT_EQ(options.model.emptyRecycleBin(), c.emptyRecycleBin);
        EXPECT_EQ(options.model.emptyRecycleBinEnabled(), c.enabled);
        EXPECT_EQ(options.list.line(1), c.savedLine1);
        EXPECT_EQ(options.list.line(2), c.savedLine2);
    }
}

// Unlike the other flags, this one defaults to on: only an empty line or the exact, case-sensitive
// " = Off" line turns it off.
TEST(OptionsModelTest, SeparateThreadOptionIsOffOnlyForEmptyOrExactOffLine) {
    // clang-format off
    const std::pair<std::string, bool> cases[] = {
        {"",                      false},
        {kThreadKey + " = Off",   false},
        {kThreadKey + " = off",   true},
        {kThreadKey + " = 86400", true},
        {"anything",              true},
    };
    // clang-format on
    for (const auto& [line4, on] : cases) {
        Options options({"", "", "", "", line4});
        options.model.applyLoadedLines();
        EXPECT_EQ(options.model.separateThreadWalk(), on) << ::testing::PrintToString(line4);
        EXPECT_EQ(options.list.line(4), line4) << "line 4 waits for the save at close";
    }
}

// Only the exact " = True" line turns icons on; every other value, including an empty line, is
// rewritten as the key with " = false".
TEST(OptionsModelTest, SystemIconsLineIsRewrittenCanonicallyWhenApplied) {
    // clang-format off
    const std::tuple<std::string, bool, std::string> cases[] = {
        {kIconsKey + " = True",  true,  kIconsKey + " = True"},
        {kIconsKey + " = TRUE",  false, kIconsKey + " = false"},
        {kIconsKey + " = False", false, kIconsKey + " = false"},
        {"",                     false, kIconsKey + " = false"},
    };
    // clang-format on
    for (const auto& [line3, on, after] : cases) {
        Options options({"", "", "", line3});
        options.model.applySystemIconsLine();
        EXPECT_EQ(options.model.systemIcons(), on) << ::testing::PrintToString(line3);
        EXPECT_EQ(options.list.line(3), after);
    }
}

TEST(OptionsModelTest, TickingEmptyRecycleBinSelectsDirectDeletion) {
    Options options;
    options.model.applyLoadedLines();
    options.model.setEmptyRecycleBin(true);
    EXPECT_EQ(options.model.deletionMethod(), DeletionMethod::Direct);
    EXPECT_EQ(options.list.line(1), kDirect);
    EXPECT_EQ(options.list.line(2), kEmptyOn);

    options.model.setEmptyRecycleBin(false);
    EXPECT_EQ(options.model.deletionMethod(), DeletionMethod::Direct);
    EXPECT_EQ(options.list.line(2), kEmptyOff);
}

TEST(OptionsModelTest, ChoosingTheRecycleBinClearsAndDisablesEmptyRecycleBin) {
    Options options({"", kDirect, kEmptyOn});
    options.model.applyLoadedLines();
    ASSERT_TRUE(options.model.emptyRecycleBin());

    options.model.selectDeletionMethod(DeletionMethod::RecycleBin);
    EXPECT_FALSE(options.model.emptyRecycleBin());
    EXPECT_FALSE(options.model.emptyRecycleBinEnabled());
    EXPECT_EQ(options.list.line(1), kRecycle);
    EXPECT_EQ(options.list.line(2), kEmptyOff);

    options.model.selectDeletionMethod(DeletionMethod::Direct);
    EXPECT_TRUE(options.model.emptyRecycleBinEnabled());
    EXPECT_FALSE(options.model.emptyRecycleBin());
    EXPECT_EQ(options.list.line(1), kDirect);
    EXPECT_EQ(options.list.line(2), kEmptyOff);
}

// The first press moves RecycleBin to Direct and ticks the flag; a second press only unticks it,
// and the method stays Direct.
TEST(OptionsModelTest, PressingTheEmptyRecycleBinCaptionSelectsDirectAndToggles) {
    Options options({"", kRecycle});
    options.model.applyLoadedLines();
    options.model.pressEmptyRecycleBinCaption();
    EXPECT_EQ(options.model.deletionMethod(), DeletionMethod::Direct);
    EXPECT_TRUE(options.model.emptyRecycleBin());
    EXPECT_EQ(options.list.line(2), kEmptyOn);
    options.model.pressEmptyRecycleBinCaption();
    EXPECT_FALSE(options.model.emptyRecycleBin());
    EXPECT_EQ(options.list.line(1), kDirect);
    EXPECT_EQ(options.list.line(2), kEmptyOff);
}

// After loading RecycleBin, each call repeats the current state or selects None, and none of them
// may overwrite lines that were edited directly.
TEST(OptionsModelTest, UnchangedControlsWriteNothing) {
    Options options({"", kRecycle});
    options.model.applyLoadedLines();
    options.list.setLine(1, "edited");
    options.list.setLine(2, "edited");
    options.model.selectDeletionMethod(DeletionMethod::RecycleBin);
    options.model.setEmptyRecycleBin(false);
    options.model.selectDeletionMethod(DeletionMethod::None);
    EXPECT_EQ(options.list.line(1), "edited");
    EXPECT_EQ(options.list.line(2), "edited");
}

TEST(OptionsModelTest, ProtectionFollowsLineZeroAndTogglesIt) {
    Options options({kProtectionKey + " = True"});
    EXPECT_TRUE(options.model.protectionActive());
    options.list.setLine(0, kProtectionKey + " = true");
    EXPECT_FALSE(options.model.protectionActive()) << "line 0 is read afresh every time";

    options.model.toggleProtection();
    EXPECT_EQ(options.list.line(0), kProtectionKey + " = True");
    options.model.toggleProtection();
    EXPECT_EQ(options.list.line(0), kProtectionKey + " = False");
}

// The handler runs once per real change; setting system icons to the value it already has keeps
// the count at 4.
TEST(OptionsModelTest, ReportsEveryChangeToItsView) {
    Options options;
    int changes = 0;
    options.model.setChangedHandler([&] { ++changes; });
    options.model.setEmptyRecycleBin(true);
    options.model.setSystemIcons(true);
    options.model.setSeparateThreadWalk(true);
    options.model.toggleProtection();
    EXPECT_EQ(changes, 4);
    options.model.setSystemIcons(true);
    EXPECT_EQ(changes, 4);
}

using OptionsFileTest = ProgramFolderFixture;

TEST_F(OptionsFileTest, UntouchedStartWithoutFileSavesFiveCanonicalLines) {
    SettingsList list;
    ASSERT_TRUE(list.load(platform()));
    OptionsModel model(list);
    model.applyLoadedLines();
    model.applySystemIconsLine();
    ASSERT_TRUE(model.saveAtClose(platform()));
    EXPECT_EQ(text("kqs.ini"),
              "\r\n\r\n\r\n" + kIconsKey + " = false\r\n" + kThreadKey + " = Off\r\n");
}

TEST_F(OptionsFileTest, SaveAtCloseStampsLineFourAndKeepsExtraLines) {
    put("Kqs.ini", kProtectionKey + " = True\r\n" + kRecycle + "\r\n" + kEmptyOn + "\r\n\r\n" +
                       kThreadKey + " = Off\r\nextra 5\r\n extra 6 ");
    localTime({2024, 3, 2, 0, 0, 10, 0});
    tickCount(5000);
    SettingsList list;
    ASSERT_TRUE(list.load(platform()));
    OptionsModel model(list);
    model.applyLoadedLines();
    model.setSeparateThreadWalk(true);
    ASSERT_TRUE(model.saveAtClose(platform()));
    EXPECT_EQ(text("Kqs.ini"), kProtectionKey + " = True\r\n" + kRecycle + "\r\n" + kEmptyOff +
                                   "\r\n\r\n" + kThreadKey +
                                   " = 172805\r\nextra 5\r\n extra 6 \r\n");
}

}  // namespace
}  // namespace tidora
