#pragma once

// Conversions between the program's code page 936 texts and Unicode. The program's texts are
// GB18030, the superset of code page 936 that reaches every Unicode character, so a name read
// from the file system survives the round trip.

#include <optional>
#include <string>
#include <string_view>

namespace tidora {

// Program text to Unicode. Invalid byte sequences become U+FFFD.
std::u16string Cp936ToUtf16(std::string_view text);
std::string Cp936ToUtf8(std::string_view text);

// Program text to UTF-8 or UTF-16, or nothing when it holds an invalid byte sequence: for names
// that must reach the same host file again, where a replaced byte would name a different one.
std::optional<std::string> Cp936ToUtf8Strictly(std::string_view text);
std::optional<std::u16string> Cp936ToUtf16Strictly(std::string_view text);

// Unicode to program text. Every Unicode character has a GB18030 form, so these only fail on
// invalid input (unpaired surrogates, bad UTF-8).
std::optional<std::string> Utf16ToCp936(std::u16string_view text);
std::optional<std::string> Utf8ToCp936(std::string_view text);

}  // namespace tidora
