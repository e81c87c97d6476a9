#include "text/Text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tidora {

namespace {

// The single-byte upper-case table of Windows code page 1251, row by row from 0x00 to 0xFF. It is
// applied to GBK bytes as they are, so some Chinese characters fold together; the program has
// always compared that way, whatever the system's locale.
// clang-format off
constexpr std::array<unsigned char, 256> kFoldTable = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x80, 0x81, 0x82, 0x81, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x80, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x8A, 0x9B, 0x8C, 0x8D, 0x8E, 0x8F,
    0xA0, 0xA1, 0xA1, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB2, 0xA5, 0xB5, 0xB6, 0xB7, 0xA8, 0xB9, 0xAA, 0xBB, 0xA3, 0xBD, 0xBD, 0xAF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
};
// clang-format on

unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

unsigned char AsciiFold(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 0x20) : byte;
}

bool SameByteText(char a, char b) {
    return a == b || FoldByte(Byte(a)) == FoldByte(Byte(b));
}

// One mask byte against one name byte: "?" takes any byte.
bool MaskByteMatches(char nameByte, char maskByte) {
    return maskByte == '?' || SameByteText(nameByte, maskByte);
}

// The whole of `part` against `name` at `offset`; the caller has checked that it fits.
bool MaskPartMatchesAt(std::string_view name, std::size_t offset, std::string_view part) {
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (!MaskByteMatches(name[offset + i], part[i])) {
            return false;
        }
    }
    return true;
}

// Splits a mask at its runs of "*": head, middle segments, tail (head and tail may be empty).
struct MaskParts {
    std::string_view head;
    std::vector<std::string_view> middle;
    std::string_view tail;
};

MaskParts SplitMask(std::string_view mask) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (std::size_t star = mask.find('*'); star != std::string_view::npos;
         star = mask.find('*', begin)) {
        pieces.push_back(mask.substr(begin, star - begin));
        begin = star + 1;
    }
    pieces.push_back(mask.substr(begin));

    MaskParts parts{pieces.front(), {}, pieces.back()};
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        if (!pieces[i].empty()) {  // consecutive stars count as one
            parts.middle.push_back(pieces[i]);
        }
    }
    return parts;
}

bool MatchWithoutStar(std::string_view name, std::string_view mask) {
    if (mask.empty() || name.size() != mask.size()) {
        return false;
    }
    return MaskPartMatchesAt(name, 0, mask);
}

// Leftmost occurrence of `part` in `name` at or after `from`, or npos. No backtracking later.
std::size_t FindMaskPart(std::string_view name, std::size_t from, std::string_view part) {
    for (std::size_t at = from; at + part.size() <= name.size(); ++at) {
        if (MaskPartMatchesAt(name, at, part)) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool MatchWithStars(std::string_view name, std::string_view mask) {
    const MaskParts parts = SplitMask(mask);
    if (parts.head.size() > name.size() || !MaskPartMatchesAt(name, 0, parts.head)) {
        return false;
    }
    std::size_t consumed = parts.head.size();
    for (std::string_view segment : parts.middle) {
        const std::size_t at = FindMaskPart(name, consumed, segment);
        if (at == std::string_view::npos) {
            return false;
        }
        consumed = at + segment.size();
    }
    if (parts.tail.size() > name.size() - consumed) {
        return false;
    }
    return MaskPartMatchesAt(name, name.size() - parts.tail.size(), parts.tail);
}

// Marks every byte that is the second byte of a double-byte character, scanning from the start
// because a trail byte can only be told apart by what precedes it.
std::vector<bool> TrailBytes(std::string_view s) {
    std::vector<bool> trail(s.size(), false);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsLeadByte(s[i]) && i + 1 < s.size()) {
            trail[++i] = true;
        }
    }
    return trail;
}

// Index of the last byte of `s` that is one of `delimiters` and not a trail byte, or npos.
std::size_t LastDelimiter(std::string_view s, std::string_view delimiters) {
    const std::vector<bool> trail = TrailBytes(s);
    for (std::size_t i = s.size(); i-- > 0;) {
        if (!trail[i] && delimiters.find(s[i]) != std::string_view::npos) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool IsDelimiterAt(std::string_view s, std::size_t index, std::string_view delimiters) {
    return index < s.size() && delimiters.find(s[index]) != std::string_view::npos &&
           !TrailBytes(s)[index];
}

constexpr std::string_view kPathDelimiters = "\\:";

// Whole texts equal with ASCII letters compared without regard to case; the second byte of a
// double-byte character is compared exactly, so no two Chinese characters count as the same.
bool SameNameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsLeadByte(a[i])) {
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) {
                return false;
            }
            ++i;
        } else if (AsciiFold(Byte(a[i])) != AsciiFold(Byte(b[i]))) {
            return false;
        }
    }
    return true;
}

template <class Fold>
int CompareBytes(std::string_view a, std::string_view b, Fold fold) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int diff = int(fold(Byte(a[i]))) - int(fold(Byte(b[i])));
        if (diff != 0) {
            return diff;
        }
    }
    // The shorter text ends where a zero terminator would stand.
    if (a.size() > common) {
        return int(fold(Byte(a[common])));
    }
    if (b.size() > common) {
        return -int(fold(Byte(b[common])));
    }
    return 0;
}

std::size_t StartIndex(int start) {
    return start < 1 ? 0 : std::size_t(start - 1);
}

}  // namespace

unsigned char FoldByte(unsigned char byte) {
    return kFoldTable[byte];
}

int StrCompare(std::string_view a, std::string_view b) {
    return CompareBytes(a, b, [](unsigned char c) { return c; });
}

int StrCompareText(std::string_view a, std::string_view b) {
    return CompareBytes(a, b, FoldByte);
}

bool MaskMatch(std::string_view name, std::string_view mask) {
    if (mask.find('*') == std::string_view::npos) {
        return MatchWithoutStar(name, mask);
    }
    return MatchWithStars(name, mask);
}

int FindSubText(std::string_view text, std::string_view sub, int start) {
    const std::size_t first = StartIndex(start);
    if (sub.empty() || sub.size() > text.size() || first + sub.size() > text.size()) {
        return 0;
    }
    const std::size_t last = text.size() - sub.size();
    for (std::size_t at = first; at <= last;) {
        bool equal = AsciiFold(Byte(text[at])) == AsciiFold(Byte(sub[0]));
        for (std::size_t i = sub.size() - 1; equal && i > 0; --i) {
            equal = AsciiFold(Byte(text[at + i])) == AsciiFold(Byte(sub[i]));
        }
        if (equal) {
            return int(at + 1);
        }
        at += SubTextStep(text[at]);
    }
    return 0;
}

int PosText(std::string_view sub, std::string_view s, int start) {
    const std::size_t first = StartIndex(start);
    if (sub.empty() || s.empty() || first + sub.size() > s.size()) {
        return 0;
    }
    for (std::size_t at = first; at + sub.size() <= s.size(); ++at) {
        bool equal = true;
        for (std::size_t i = 0; equal && i < sub.size(); ++i) {
            equal = SameByteText(s[at + i], sub[i]);
        }
        if (equal) {
            return int(at + 1);
        }
    }
    return 0;
}

std::string ReplaceText(std::string_view s, std::string_view find, std::string_view replacement) {
    std::string result;
    std::size_t copied = 0;
    for (int pos = PosText(find, s, 1); pos != 0; pos = PosText(find, s, int(copied + 1))) {
        const std::size_t at = std::size_t(pos - 1);
        result.append(s.substr(copied, at - copied));
        result.append(replacement);
        copied = at + find.size();
    }
    result.append(s.substr(copied));
    return result;
}

std::string UpperCaseText(std::string_view s) {
    std::string result(s);
    for (char& c : result) {
        c = char(FoldByte(Byte(c)));
    }
    return result;
}

int CharPos(std::string_view s, char character, int start) {
    const std::size_t first = StartIndex(start);
    if (first >= s.size()) {
        return 0;
    }
    const std::size_t at = s.find(character, first);
    return at == std::string_view::npos ? 0 : int(at + 1);
}

std::string TrimChar(std::string_view s, char character) {
    const std::size_t first = s.find_first_not_of(character);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = s.find_last_not_of(character);
    return std::string(s.substr(first, last - first + 1));
}

bool IsBlank(std::string_view s) {
    for (char c : s) {
        if (Byte(c) > 0x20) {
            return false;
        }
    }
    return true;
}

std::string IntToStr(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ExtractFilePath(std::string_view path) {
    const std::size_t at = LastDelimiter(path, kPathDelimiters);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ExtractFileName(std::string_view path) {
    const std::size_t at = LastDelimiter(path, kPathDelimiters);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string ExtractFileDir(std::string_view path) {
    std::size_t at = LastDelimiter(path, kPathDelimiters);
    if (at == std::string_view::npos) {
        return {};
    }
    // A drive root ("C:\") keeps its "\": it follows another separator.
    if (path[at] == '\\' && !(at > 0 && IsDelimiterAt(path, at - 1, kPathDelimiters))) {
        return std::string(path.substr(0, at));
    }
    return std::string(path.substr(0, at + 1));
}

std::string ExtractFileExt(std::string_view path) {
    const std::size_t at = LastDelimiter(path, ".\\:");
    if (at == std::string_view::npos || path[at] != '.') {
        return {};
    }
    return std::string(path.substr(at));
}

bool IsPathDelimiter(std::string_view path, int position) {
    return position >= 1 && std::size_t(position) <= path.size() &&
           path[std::size_t(position - 1)] == '\\' &&
           IsDelimiterAt(path, std::size_t(position - 1), "\\");
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    if (IsPathDelimiter(path, int(path.size()))) {
        path.remove_suffix(1);
    }
    return std::string(path);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string result(path);
    if (!IsPathDelimiter(path, int(path.size()))) {
        result += '\\';
    }
    return result;
}

std::string NextFreeName(const std::vector<std::string>& names, std::string_view base) {
    const std::size_t lastTried = names.size() + 1;  // always free: there are only size() names
    for (std::size_t n = 1;; ++n) {
        std::string candidate = std::string(base) + "(" + IntToStr(std::int64_t(n)) + ")";
        if (n == lastTried) {
            return candidate;
        }
        bool taken = false;
        for (const std::string& name : names) {
            taken = taken || SameNameIgnoringAsciiCase(name, candidate);
        }
        if (!taken) {
            return candidate;
        }
    }
}

}  // namespace tidora
