#pragma once

// Text and path operations on code page 936 byte strings. Positions are 1-based; 0 means not
// found. Two case rules exist: table folding (the fixed upper-case table below) for wildcard
// matching and comparison, and ASCII folding, aware of double-byte characters, for the test
// whether a path contains a text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tidora {

// Maps one byte through the program's fixed single-byte upper-case table.
unsigned char FoldByte(unsigned char byte);

// 0 when equal, otherwise the difference of the first differing bytes (exact / table-folded).
int StrCompare(std::string_view a, std::string_view b);
int StrCompareText(std::string_view a, std::string_view b);

// Wildcard test: "?" one byte, "*" any run of bytes; table folding; no backtracking.
bool MaskMatch(std::string_view name, std::string_view mask);

// Position of `sub` in `text` at or after `start` (a start below 1 counts as 1), ASCII folding,
// never starting on the second byte of a double-byte character. An empty `sub` is never found
// (0), so a rule whose folder or text is empty matches nothing.
int FindSubText(std::string_view text, std::string_view sub, int start);

// How far FindSubText moves from a failed try at a byte: two from any byte of 0x80 or above,
// stepping over a whole double-byte character, otherwise one. A caller that predicts where
// FindSubText tries, as the search does, steps the same way.
constexpr std::size_t SubTextStep(char c) {
    return static_cast<unsigned char>(c) >= 0x80 ? 2 : 1;
}

// Position of `sub` in `s` at or after `start`, table folding; 0 if either is empty.
int PosText(std::string_view sub, std::string_view s, int start);

// Every occurrence of `find` (table folding, left to right, not overlapping) replaced.
std::string ReplaceText(std::string_view s, std::string_view find, std::string_view replacement);

std::string UpperCaseText(std::string_view s);
int CharPos(std::string_view s, char character, int start);
std::string TrimChar(std::string_view s, char character);
bool IsBlank(std::string_view s);
std::string IntToStr(std::int64_t value);

// A lead byte of code page 936: the byte after it belongs to the same character.
constexpr bool IsLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// Path helpers: split at the last "\" or ":" that is not the trail byte of a double-byte
// character.
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
std::string ExtractFileDir(std::string_view path);
std::string ExtractFileExt(std::string_view path);

// True when the byte at 1-based `position` is a "\" separator, not the second byte of a
// double-byte character.
bool IsPathDelimiter(std::string_view path, int position);

// `path` without one final "\" separator; unchanged when it does not end in one.
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// `path` ending in a "\" separator: one is appended unless the last byte already is one (a "\"
// that is the second byte of a double-byte character does not count).
std::string IncludeTrailingPathDelimiter(std::string_view path);

// `base` + "(" + n + ")" with the smallest n from 1 whose result is not in `names`. Names are
// compared the way the file system compares file names: ASCII letters without regard to case,
// double-byte characters exactly. The count of names + 1 is always free and ends the search.
std::string NextFreeName(const std::vector<std::string>& names, std::string_view base);

}  // namespace tidora
