#pragma once

// Names cross the boundary between the program (GB18030 bytes) and the host (UTF-8) here.
// GB18030 reaches every Unicode character, so the round trip is lossless.

#include <optional>
#include <string>
#include <string_view>

namespace tidora::posix {

// Nothing when the input is not valid in its encoding.
std::optional<std::string> Utf8ToProgramText(std::string_view utf8);
std::optional<std::string> ProgramTextToUtf8(std::string_view text);

// The program's name for a host file name, or nothing when the program's path model cannot
// address it (not UTF-8, or holding "\" or ":").
std::optional<std::string> ProgramNameOf(std::string_view hostName);

// ASCII letters compared without regard to case, as the Windows file system compares names.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace tidora::posix
