/*
 * Checks the path-splitting helpers against tables of expected pieces: the folder with and without
 * its final backslash, the name, and the extension. It also checks adding and removing one
 * trailing delimiter. Each row goes through every helper under SCOPED_TRACE, so a failure names
 * its path. The kBing rows hold a two-byte Chinese character whose trail byte equals the backslash
 * byte. They check that the helpers step over whole characters rather than splitting on that byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Text.h"

namespace tidora {
namespace {

// 昞 is 0x955C in GBK: its second byte is "\".
const std::string kBing = "\x95\x5C";

// Reading across a row: ExtractFilePath keeps the separator that ends the folder, while
// ExtractFileDir drops it unless the folder is a drive root, so "C:\\" stays "C:\\". A drive colon
// also splits, as "C:a.txt" gives "C:" and "a.txt". ExtractFileExt takes only the text from the
// last dot of the name, so "x.tar.gz" gives ".gz" and the dot in folder "a.b" is ignored.
TEST(PathHelpers, Table) {
    struct Case {
        std::string path, filePath, fileName, fileDir, fileExt;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"C:\\",                  "C:\\",              "",               "C:\\",            ""},
        {"C:",                    "C:",                "",               "C:",              ""},
        {"C:\\Temp\\",            "C:\\Temp\\",        "",               "C:\\Temp",        ""},
        {"C:\\Temp\\a.log",       "C:\\Temp\\",        "a.log",          "C:\\Temp",        ".log"},
        {"C:\\Temp\\README",      "C:\\Temp\\",        "README",         "C:\\Temp",        ""},
        {"C:\\a.b\\c",            "C:\\a.b\\",         "c",              "C:\\a.b",         ""},
        {"C:\\x.tar.gz",          "C:\\",              "x.tar.gz",       "C:\\",            ".gz"},
        {"name",                  "",                  "name",           "",                ""},
        {"name.txt",              "",                  "name.txt",       "",                ".txt"},
        {"",                      "",                  "",               "",                ""},
        {"C:a.txt",               "C:",                "a.txt",          "C:",              ".txt"},
        // A "\" that is the second byte of a Chinese character splits nothing.
        {"C:\\" + kBing,          "C:\\",              kBing,            "C:\\",            ""},
        {"C:\\" + kBing + "\\",   "C:\\" + kBing + "\\", "",             "C:\\" + kBing,    ""},
        {"C:\\" + kBing + ".txt", "C:\\",              kBing + ".txt",   "C:\\",            ".txt"},
        {"C:\\" + kBing + "x",    "C:\\",              kBing + "x",      "C:\\",            ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("path '" + c.path + "'");
        EXPECT_EQ(ExtractFilePath(c.path), c.filePath);
        EXPECT_EQ(ExtractFileName(c.path), c.fileName);
        // A name with no folder, such as "name.txt", gives an empty string from both folder
        // helpers.
        EXPECT_EQ(ExtractFileDir(c.path), c.fileDir);
        EXPECT_EQ(ExtractFileExt(c.path), c.fileExt);
    }
}

// A delimiter counts only where a whole character is a backslash. A final 0x5C that completes a
// two-byte character is left in place, and of a doubled backslash just the last one goes.
TEST(PathHelpers, TrailingDelimiter) {
    struct Case {
        std::string path, withoutDelimiter;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"C:\\Temp\\",     "C:\\Temp"},
        {"C:\\Temp",       "C:\\Temp"},
        {"C:\\Temp\\\\",   "C:\\Temp\\"},   // exactly one is removed
        {"C:\\" + kBing,   "C:\\" + kBing},  // a trail byte is part of the character
        {"",               ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("path '" + c.path + "'");
        EXPECT_EQ(ExcludeTrailingPathDelimiter(c.path), c.withoutDelimiter);
    }
    // IsPathDelimiter takes a 1-based index. In "C:\\", index 3 is the backslash, while index 4
    // lies past the end and index 0 before the start, and both of those give false.
    EXPECT_TRUE(IsPathDelimiter("C:\\", 3));
    EXPECT_FALSE(IsPathDelimiter("C:\\", 4));
    EXPECT_FALSE(IsPathDelimiter("C:\\", 0));
    // Index 5 of "C:\\" + kBing is the 0x5C trail byte of 昞, which belongs to the character and is
    // not a delimiter.
    EXPECT_FALSE(IsPathDelimiter("C:\\" + kBing, 5));
}

// A backslash is appended only when the last whole character is not one already, so an empty path
// becomes a lone backslash.
TEST(PathHelpers, IncludeTrailingDelimiter) {
    struct Case {
        std::string path, withDelimiter;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"C:\\Temp\\",     "C:\\Temp\\"},
        {"C:\\Temp",       "C:\\Temp\\"},
        {"C:\\" + kBing,   "C:\\" + kBing + "\\"},  // a trail byte ends no folder
        {"",               "\\"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("path '" + c.path + "'");
        EXPECT_EQ(IncludeTrailingPathDelimiter(c.path), c.withDelimiter);
    }
}

}  // namespace
}  // namespace tidora
