#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/CompiledMask.h"
#include "text/Text.h"

namespace tidora {
namespace {

// The prepared pattern must answer exactly as MaskMatch for every name and mask: stars at
// either end or doubled, "?", letters and bytes that the folding table joins, names too short
// for the head or tail, and middle segments that are only found without backtracking.
TEST(CompiledMaskTest, AnswersAsMaskMatchForEveryNameAndMask) {
    const std::vector<std::string> masks = {
        "",       "*",     "?",         "*.*",   "*.tmp",      "*.TMP",  "~*",    "a?c",
        "abc",    "a*b*c", "a**b",      "**",    "*a*",        "*ab*ba", "ab*",   "*b*b*b",
        "?*?",    "*?",    "a*c*",      "*.t?p", "x*.*",       "\xE0*",  "*\xC0", "*\xB3\xBA",
        "*a*a*a", "\xC6*", "*\xD6\xD0", "??*??", "*\xE0\xE1*",
    };
    const std::vector<std::string> names = {
        "",          "a",
        "abc",       "ABC",
        "ac",        "x.tmp",
        "x.tmp.bak", "README",
        "~abc",      "aXbXc",
        "ab",        "abba",
        "abab",      "bbb",
        "x.TmP",     "a.b.c",
        "aab",       "\xC0",
        "\xE0\xE0",  "\xA3\xBA",
        "\xB3\xBA",  "\xD6\xD0\xCE\xC4",
        "\xE6\xD0",  "a\xE0\xC1z",
        ".tmp",      "tmp",
        "x.tmp ",
    };
    for (const std::string& mask : masks) {
        const CompiledMask compiled(mask);
        for (const std::string& name : names) {
            EXPECT_EQ(compiled.matches(name), MaskMatch(name, mask))
                << "name \"" << name << "\" mask \"" << mask << "\"";
        }
    }
}

}  // namespace
}  // namespace tidora
