#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Encoding.h"

namespace tidora {
namespace {

TEST(Encoding, RoundTripsThroughGb18030) {
    struct Case {
        std::string utf8, program;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"C:\\Temp\\a.log",   "C:\\Temp\\a.log"},
        {"本地硬盘",            "\xB1\xBE\xB5\xD8\xD3\xB2\xC5\xCC"},
        {"昞\\",               "\x95\x5C\\"},
        // Outside code page 936: GB18030 gives it a four-byte form, so nothing is lost.
        {"\xF0\x9F\x98\x80",   "\x94\x39\xFC\x36"},
        // Four-byte forms at the edges of their ranges: in the Basic Multilingual Plane (U+00DF,
        // U+FFFF) and beyond it (U+10000, U+10FFFF).
        {"\xC3\x9F",           "\x81\x30\x89\x38"},
        {"\xEF\xBF\xBF",       "\x84\x31\xA4\x39"},
        {"\xF0\x90\x80\x80",   "\x90\x30\x81\x30"},
        {"\xF4\x8F\xBF\xBF",   "\xE3\x32\x9A\x35"},
        {"\xEF\xBD\x85",       "\xA3\xE5"},
        {"",                   ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToCp936(c.utf8), c.program);
        EXPECT_EQ(Cp936ToUtf8(c.program), c.utf8);
        const std::u16string utf16 = Cp936ToUtf16(c.program);
        EXPECT_EQ(Utf16ToCp936(utf16), c.program);
    }
    // The two four-byte forms whose order by form differs from their order by code point decode
    // everywhere; which form a system gives these private-use characters back depends on its
    // edition of GB18030.
    EXPECT_EQ(Cp936ToUtf8("\x81\x35\xF4\x37"), "\xEE\x9F\x87");
    EXPECT_EQ(Cp936ToUtf8("\x83\x36\xC7\x39"), "\xEE\x9D\xAC");
    EXPECT_EQ(Cp936ToUtf16("\x94\x39\xFC\x36"), u"\U0001F600");
    EXPECT_EQ(Cp936ToUtf16("\xD6\xD0"
                           "a"),
              u"\u4E2Da");
}

TEST(Encoding, InvalidProgramBytesBecomeReplacementCharacters) {
    EXPECT_EQ(Cp936ToUtf8("a\xFF"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Cp936ToUtf8("a\x81"), "a\xEF\xBF\xBD");  // cut-off double-byte character
    EXPECT_EQ(Cp936ToUtf16("a\xFF"), u"a\uFFFD");
}

TEST(Encoding, InvalidUnicodeIsRefused) {
    EXPECT_EQ(Utf8ToCp936("a\xC3"), std::nullopt);
    EXPECT_EQ(Utf8ToCp936("\xFF"), std::nullopt);
    EXPECT_EQ(Utf16ToCp936(std::u16string(1, char16_t(0xD800))), std::nullopt);
}

TEST(Encoding, StrictDecodingRefusesWhatLenientDecodingReplaces) {
    EXPECT_EQ(Cp936ToUtf8Strictly("\xD6\xD0"), "\xE4\xB8\xAD");  // 中
    EXPECT_EQ(Cp936ToUtf8Strictly(""), "");
    EXPECT_EQ(Cp936ToUtf8Strictly("a\xFF"), std::nullopt);
    EXPECT_EQ(Cp936ToUtf8Strictly("a\x81"), std::nullopt);  // cut-off double-byte character
    EXPECT_EQ(Cp936ToUtf16Strictly("\xD6\xD0\x94\x39\xFC\x36"), u"\u4E2D\U0001F600");
    EXPECT_EQ(Cp936ToUtf16Strictly("a\xFF"), std::nullopt);
    // Well-formed four-byte sequences that name no character: between the last form of the
    // Basic Multilingual Plane and the first of the planes beyond, and past U+10FFFF.
    EXPECT_EQ(Cp936ToUtf8Strictly("\x84\x31\xA5\x30"), std::nullopt);
    EXPECT_EQ(Cp936ToUtf8Strictly("\xE3\x32\x9A\x36"), std::nullopt);
}

}  // namespace
}  // namespace tidora
