/*
 * Converts names between host UTF-8 and the program's code page 936 text, passing pure ASCII
 * through unchanged in both directions, and compares names folding only ASCII letters.
 */
#include "platform/posix/HostNames.h"

#include <algorithm>

#include "text/Encoding.h"

namespace tidora::posix {

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiUpper(char c) {
    // Subtracting 32 turns 'a' (97) into 'A' (65); bytes outside a to z, including every non-ASCII
    // byte, stay as they are.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

}  // namespace

// ASCII is the same in both encodings, and most names are ASCII: they skip iconv.
std::optional<std::string> Utf8ToProgramText(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    return Utf8ToCp936(utf8);
}

std::optional<std::string> ProgramTextToUtf8(std::string_view text) {
    if (IsAscii(text)) {
        return std::string(text);
    }
    return Cp936ToUtf8Strictly(text);
}

std::optional<std::string> ProgramNameOf(std::string_view hostName) {
    // "\" or ":" would be read by the program as path syntax, so such a host name is refused
    // before any conversion.
    if (hostName.find_first_of("\\:") != std::string_view::npos) {
        return std::nullopt;
    }
    return Utf8ToProgramText(hostName);
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

}  // namespace tidora::posix
