/*
 * Checks SettingsList, which holds the settings file as a list of lines, and BootStamp.
 * assignFileText splits raw bytes into lines and fileText joins them again; load finds and reads
 * kqs.ini in the Program folder and save writes it back under the name it was found with. Tests
 * that touch files use ProgramFolderFixture, with wrappers that make listing, reading or writing
 * fail to show that a failed load blocks the later save. The last two tests pin the stamp
 * arithmetic with worked clock and tick values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "settings/SettingsList.h"
#include "support/ProgramFolderFixture.h"

namespace tidora {
namespace {

using Lines = std::vector<std::string>;

// Reinterprets the characters in place with no copy; the span is valid only while the text it
// views lives.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct ParseCase {
    std::string_view text;
    Lines lines;
};

// CR, LF and CRLF each end one line; "a\r\r\nb" yields a, an empty line and b. Text stops at the
// first NUL, spaces are kept, and short results are padded to five lines.
TEST(SettingsListTest, SplitsFileTextIntoAtLeastFiveLines) {
    using namespace std::string_view_literals;
    // clang-format off
    const ParseCase cases[] = {
        {""sv,                        {"", "", "", "", ""}},
        {"a\r\nb\nc\rd"sv,            {"a", "b", "c", "d", ""}},
        {"a\r\n"sv,                   {"a", "", "", "", ""}},
        {"a\r\n\r\nb"sv,              {"a", "", "b", "", ""}},
        {"a\r\r\nb"sv,                {"a", "", "b", "", ""}},
        {"a\0b\r\nc"sv,               {"a", "", "", "", ""}},
        {" x = 1 \r\n"sv,             {" x = 1 ", "", "", "", ""}},
        {"0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6"sv, {"0", "1", "2", "3", "4", "5", "6"}},
    };
    // clang-format on
    for (const ParseCase& c : cases) {
        SettingsList list;
        list.assignFileText(Bytes(c.text));
        EXPECT_EQ(list.lines(), c.lines) << ::testing::PrintToString(std::string(c.text));
    }
}

// Every line, the last included, ends in CRLF, whatever ending it had on input.
TEST(SettingsListTest, WritesEveryLineWithCrLf) {
    SettingsList list;
    list.assignFileText(Bytes("a\nb\rc\n\nd\ne\nf"));
    const std::vector<std::uint8_t> bytes = list.fileText();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nb\r\nc\r\n\r\nd\r\ne\r\nf\r\n");
}

TEST(SettingsListTest, ReadingOrWritingBeyondTheListGrowsNothingUntilWritten) {
    SettingsList list;
    EXPECT_EQ(list.line(9), "");
    EXPECT_EQ(list.count(), 5u);
    list.setLine(6, "x");
    EXPECT_EQ(list.lines(), (Lines{"", "", "", "", "", "", "x"}));
}

using SettingsFileTest = ProgramFolderFixture;

// A missing file is not an error: the list starts with five empty lines and the save creates the
// lower-case name.
TEST_F(SettingsFileTest, MissingFileGivesFiveEmptyLinesAndIsCreatedLowerCase) {
    SettingsList list;
    ASSERT_TRUE(list.load(platform()));
    EXPECT_EQ(list.lines(), Lines(5));
    list.setLine(0, "p");
    ASSERT_TRUE(list.save(platform()));
    EXPECT_EQ(text("kqs.ini"), "p\r\n\r\n\r\n\r\n\r\n");
}

// Any case of the name is accepted and kept on save; a longer name and a folder of the exact name
// are both passed over.
TEST_F(SettingsFileTest, FindsTheFileWhateverItsCaseAndKeepsItsName) {
    put("KQS.INI", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n");
    put("kqs.ini.bak", "other");
    folder("C:\\Tidora\\kqs.ini");  // a folder of the exact name is not the file
    SettingsList list;
    ASSERT_TRUE(list.load(platform()));
    EXPECT_EQ(list.lines(), (Lines{"a", "b", "c", "d", "e", "f", "g"}));
    list.setLine(1, "B");
    ASSERT_TRUE(list.save(platform()));
    EXPECT_EQ(text("KQS.INI"), "a\r\nB\r\nc\r\nd\r\ne\r\nf\r\ng\r\n");
}

// Among several case variants, the exact lower-case spelling is chosen.
TEST_F(SettingsFileTest, PrefersTheExactSpellingWhenSeveralExist) {
    put("KQS.ini", "upper");
    put("kqs.ini", "exact");
    put("Kqs.ini", "capital");
    SettingsList list;
    ASSERT_TRUE(list.load(platform()));
    EXPECT_EQ(list.line(0), "exact");
}

// The error names the full path and the reason; after a failed load the list keeps its defaults
// and later saves are refused, so the file is left as it was.
TEST_F(SettingsFileTest, UnreadableFileReportsAndIsNeverOverwritten) {
    put("Kqs.ini", "keep me");
    FailingPlatform failing(platform());
    failing.readsFail = true;
    SettingsList list;
    const Status loaded = list.load(failing);
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error.find("C:\\Tidora\\Kqs.ini"), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find("Permission denied"), std::string::npos) << loaded.error;
    EXPECT_EQ(list.lines(), Lines(5));

    list.setLine(0, "changed");
    EXPECT_FALSE(list.save(platform()));
    EXPECT_EQ(text("Kqs.ini"), "keep me");
}

// The Program folder cannot be listed, but the settings file in it is there: it is read, and
// when it cannot be read either, it is not replaced by defaults at close.
TEST_F(SettingsFileTest, AnUnlistableFolderDoesNotHideTheFile) {
    put("Kqs.ini", "line 0\r\n");
    FailingPlatform failing(platform());
    failing.listingsFail = true;
    SettingsList list;
    ASSERT_TRUE(list.load(failing));
    EXPECT_EQ(list.line(0), "line 0");

    failing.readsFail = true;
    EXPECT_FALSE(list.load(failing));
    EXPECT_FALSE(list.save(failing));
    EXPECT_EQ(text("Kqs.ini"), "line 0\r\n");
}

// Something that is not a file stands where kqs.ini belongs: the load reports it at once instead
// of waiting for a writer or reading without end, and the list never replaces it.
TEST_F(SettingsFileTest, SpecialFilesAreRefusedAndNeverReplaced) {
    const std::string path = hostPath("C:\\Tidora\\kqs.ini");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo((root() + "/fifo").c_str(), 0600), 0);
             std::filesystem::create_symlink(root() + "/fifo", path);
         }},
        {"a link to an endless device",
         [&] { std::filesystem::create_symlink("/dev/zero", path); }},
    };
    // Leftovers of the previous case are removed first, so each case starts with nothing at the
    // path.
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove(path);
        std::filesystem::remove(root() + "/fifo");
        make();
        SettingsList list;
        const Status loaded = list.load(platform());
        EXPECT_FALSE(loaded);
        EXPECT_NE(loaded.error.find("C:\\Tidora\\kqs.ini"), std::string::npos) << loaded.error;
        EXPECT_FALSE(list.save(platform()));
        // symlink_status judges the link itself, so following it to its target cannot make this
        // check pass.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    }
}

// A failed write reports the path and the reason, and the old content stays.
TEST_F(SettingsFileTest, FailedWriteReportsThePathAndReason) {
    put("kqs.ini", "old\r\n");
    FailingPlatform failing(platform());
    failing.writesFail = true;
    SettingsList list;
    ASSERT_TRUE(list.load(failing));
    const Status saved = list.save(failing);
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.error.find("C:\\Tidora\\kqs.ini"), std::string::npos) << saved.error;
    EXPECT_NE(saved.error.find("No space left on device"), std::string::npos) << saved.error;
    EXPECT_EQ(text("kqs.ini"), "old\r\n");
}

// Clock fields and tick count in, expected stamp text out.
struct StampCase {
    int day, hour, minute, second;
    std::uint32_t ticks;
    std::string stamp;
};

// The stamp is day*86400 plus the seconds of the day, minus the whole seconds of uptime: day 12 at
// 10:30:00 gives 1036800+37800 = 1074600, and 3600000 ticks take off 3600, leaving 1071000. The
// largest tick count subtracts 4294967 and drives the stamp negative.
TEST(SettingsListTest, BootStampIsTheStartUpMomentInSecondsOfTheMonth) {
    // clang-format off
    const StampCase cases[] = {
        { 1,  0,  0,  0,          0,   "86400"},
        { 1,  0,  0,  5,      10999,   "86395"},   // uptime truncated to whole seconds
        {31, 23, 59, 59,        999, "2764799"},
        { 1,  0,  0,  0, 4294967295, "-4208567"},  // the longest uptime the tick count holds
        {12, 10, 30,  0,    3600000, "1071000"},
    };
    // clang-format on
    for (const StampCase& c : cases) {
        ClockPlatform platform;
        platform.now = {2024, 3, c.day, c.hour, c.minute, c.second, 0};
        platform.ticks = c.ticks;
        EXPECT_EQ(BootStamp(platform), c.stamp) << c.day << " " << c.hour << " " << c.ticks;
    }
}

// Clock and uptime move by the same 25 hours, so both sides give 1065600: 1072800-7200 before and
// 1162800-97200 after.
TEST(SettingsListTest, BootStampStaysTheSameThroughOneUptime) {
    ClockPlatform platform;
    platform.now = {2024, 3, 12, 10, 0, 0, 0};
    platform.ticks = 7'200'000;
    const std::string before = BootStamp(platform);
    platform.now = {2024, 3, 13, 11, 0, 0, 0};
    platform.ticks += 25 * 3'600'000;
    EXPECT_EQ(BootStamp(platform), before);
}

}  // namespace
}  // namespace tidora
