#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Text.h"

namespace tidora {
namespace {

// GBK characters used below. 0xC0A1 and 0xE0A1 differ only by a lead byte that the fold table
// maps together; 0xD641 has an ASCII letter as its second byte.
constexpr const char* kKui = "\xC0\xA1";    // 馈
constexpr const char* kYo = "\xE0\xA1";     // 唷
constexpr const char* kZhong = "\xD6\xD0";  // 中
constexpr const char* kFang = "\xF6\xD0";   // 鲂

std::string S(const char* a, const char* b = "", const char* c = "") {
    return std::string(a) + b + c;
}

TEST(MaskMatch, Table) {
    struct Case {
        std::string name, mask;
        bool match;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"",          "*",       true },
        {"",          "?",       false},
        {"",          "",        false},
        {"abc",       "",        false},
        {"abc",       "a?c",     true },
        {"ABC",       "a?c",     true },
        {"ac",        "a?c",     false},
        {"abcd",      "a?c",     false},
        {"x.tmp",     "*.TMP",   true },
        {"x.tmp.bak", "*.tmp",   false},
        {"README",    "*.*",     false},
        {"a.b",       "*.*",     true },
        {"~abc",      "~*",      true },
        {"aXbXc",     "a*b*c",   true },
        {"ab",        "a**b",    true },
        {"a",         "a*a",     false},
        {"abc",       "*c*",     true },
        {"abc",       "*d*",     false},
        // What a middle segment consumed is not available to the tail.
        {"aba",       "*ab*ba",  false},
        {"abba",      "*ab*ba",  true },
        {"xay",       "*a?",     true },
        // A Chinese character is two bytes: one "?" is not enough.
        {S(kZhong),   "?",       false},
        {S(kZhong),   "??",      true },
        {S(kZhong, ".log"), "*.LOG", true },
        // Table folding applies to GBK bytes as they are.
        {S(kYo),      S(kKui),   true },
        {S(kFang),    S(kZhong), true },
        {S("a", kYo, ".tmp"), S("A", kKui, "*"), true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("name '" + c.name + "' mask '" + c.mask + "'");
        EXPECT_EQ(MaskMatch(c.name, c.mask), c.match);
    }
}

TEST(Compare, ExactAgainstTableFolding) {
    struct Case {
        std::string a, b;
        bool equalExact, equalFolded;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"abc",      "abc",      true,  true },
        {"a",        "A",        false, true },
        {"\xE0",     "\xC0",     false, true },
        {"\xFF",     "\xDF",     false, true },
        {"\xBC",     "\xA3",     false, true },
        {"\x90",     "\x80",     false, true },
        {"*.*",      "*.*",      true,  true },
        {"*.*",      "*.",       false, false},
        {"",         "",         true,  true },
        {"a",        "b",        false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.a + "' vs '" + c.b + "'");
        EXPECT_EQ(StrCompare(c.a, c.b) == 0, c.equalExact);
        EXPECT_EQ(StrCompareText(c.a, c.b) == 0, c.equalFolded);
    }
}

TEST(Compare, OrderIsThatOfTheFirstDifferingByte) {
    EXPECT_LT(StrCompare("", "a"), 0);
    EXPECT_GT(StrCompare("a", ""), 0);
    EXPECT_LT(StrCompare("ab", "abc"), 0);
    EXPECT_EQ(StrCompare("ab", "ad"), 'b' - 'd');
    EXPECT_GT(StrCompare("\xE0", "a"), 0);  // bytes compare unsigned
    EXPECT_EQ(StrCompareText("ab", "AD"), 'B' - 'D');
}

TEST(UpperCaseText, MapsEveryByteThroughTheTable) {
    EXPECT_EQ(UpperCaseText("c:\\temp\\x.log"), "C:\\TEMP\\X.LOG");
    EXPECT_EQ(UpperCaseText("\xE0\xFF\xB8\x83\x7B"), "\xC0\xDF\xA8\x81\x7B");
    EXPECT_EQ(UpperCaseText(kZhong), kZhong);
}

TEST(FindSubText, Table) {
    struct Case {
        std::string text, sub;
        int start, position;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"c:\\temp\\x.log",  "C:\\Temp\\",  1, 1},
        {"xTEMPx",           "temp",        1, 2},
        {"xTEMPx",           "temp",        0, 2},   // a start of 0 behaves as 1
        {"abab",             "ab",          2, 3},
        {"abc",              "abcd",        1, 0},   // sub longer than text
        {"abc",              "bc",          3, 0},   // does not fit after start
        {"abc",              "",            1, 0},   // an empty text matches nothing
        {"",                 "",            1, 0},
        // The second byte of 0xD641 is "A": no match may start there.
        {"\xD6\x41\x42",     "AB",          1, 0},
        {"x\xD6\x41\x42",    "ab",          1, 0},
        {"\xD6\xD0" "AB",    "ab",          1, 3},
        // A trail byte "\" (0x955C) is no folder separator to find.
        {"C:\\\x95\x5C" "a", "\\a",         1, 0},
        // ASCII folding only: 0xE0A1 and 0xC0A1 stay apart.
        {S("C:\\", kYo, "\\"), S("c:\\", kKui, "\\"), 1, 0},
        {S("C:\\", kYo, "\\"), S("c:\\", kYo, "\\"),  1, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "' sub '" + c.sub + "'");
        EXPECT_EQ(FindSubText(c.text, c.sub, c.start), c.position);
    }
}

TEST(PosText, Table) {
    struct Case {
        std::string sub, s;
        int start, position;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"b",      "abcb",   1, 2},
        {"b",      "abcb",   3, 4},
        {"B",      "abcb",   1, 2},
        {"\xC0",   "x\xE0",  1, 2},   // table folding
        {"",       "abc",    1, 0},
        {"a",      "",       1, 0},
        {"abcd",   "abc",    1, 0},
        {"c",      "abc",    4, 0},
        // Moves one byte at a time, so it finds text starting on a trail byte.
        {"AB",     "\xD6\x41\x42", 1, 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("sub '" + c.sub + "' in '" + c.s + "'");
        EXPECT_EQ(PosText(c.sub, c.s, c.start), c.position);
    }
}

TEST(ReplaceText, Table) {
    struct Case {
        std::string s, find, replacement, result;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"%WinDir%\\Temp\\", "%windir%", "C:\\WINDOWS", "C:\\WINDOWS\\Temp\\"},
        {"aXbxc",            "x",        "--",          "a--b--c"},
        {"aaa",              "aa",       "b",           "ba"},      // not overlapping
        {"abc",              "z",        "y",           "abc"},
        {"abc",              "",         "y",           "abc"},
        {"abab",             "ab",       "",            ""},
        {"",                 "a",        "b",           ""},
        {"ab",               "b",        "bb",          "abb"},     // resumes after the insert
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "' '" + c.find + "' -> '" + c.replacement + "'");
        EXPECT_EQ(ReplaceText(c.s, c.find, c.replacement), c.result);
    }
}

TEST(SmallHelpers, CharPos) {
    EXPECT_EQ(CharPos("a*b*", '*', 1), 2);
    EXPECT_EQ(CharPos("a*b*", '*', 3), 4);
    EXPECT_EQ(CharPos("a*b*", '*', 5), 0);
    EXPECT_EQ(CharPos("abc", '*', 1), 0);
    EXPECT_EQ(CharPos("", '*', 1), 0);
}

TEST(SmallHelpers, TrimChar) {
    struct Case {
        std::string s;
        char character;
        std::string result;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"  a b  ", ' ',  "a b"},
        {"   ",     ' ',  ""},
        {"",        ' ',  ""},
        {"\\a\\",   '\\', "a"},
        {"\ta ",    ' ',  "\ta"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "'");
        EXPECT_EQ(TrimChar(c.s, c.character), c.result);
    }
}

TEST(SmallHelpers, IsBlank) {
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" \t\r\n"));
    EXPECT_TRUE(IsBlank(std::string("\x01\x20", 2)));
    EXPECT_FALSE(IsBlank(" a "));
    EXPECT_FALSE(IsBlank(kZhong));
}

TEST(SmallHelpers, IntToStr) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(42), "42");
    EXPECT_EQ(IntToStr(-7), "-7");
    EXPECT_EQ(IntToStr(2147483647), "2147483647");
    EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
}

TEST(NextFreeName, Table) {
    const std::string item = "\xD0\xC2\xBD\xA8\xC7\xE5\xC0\xED\xCF\xEE\xC4\xBF";  // 新建清理项目
    struct Case {
        std::vector<std::string> names;
        std::string base, result;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{},                          item,       item + "(1)"},
        {{item + "(1)"},              item,       item + "(2)"},
        {{item + "(2)", "x"},         item,       item + "(1)"},   // the smallest free number
        {{"s (1)", "s (2)", "s (3)"}, "s ",       "s (4)"},        // count + 1 is always free
        {{"RULE(1)"},                 "Rule",     "Rule(2)"},      // ASCII letters in any case
        // Chinese characters compare exactly, even where the fold table would equate them.
        {{S(kFang, "(1)")},           kZhong,     S(kZhong, "(1)")},
        {{S(kZhong, "(1)")},          kZhong,     S(kZhong, "(2)")},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("base '" + c.base + "'");
        EXPECT_EQ(NextFreeName(c.names, c.base), c.result);
    }
}

}  // namespace
}  // namespace tidora
