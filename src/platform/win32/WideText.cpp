/*
 * Converts between the program's code page 936 byte texts and the UTF-16 of the Win32 calls,
 * giving nothing instead of a replaced character. ToFilePath checks a drive path one component at
 * a time, rebuilds it without a trailing backslash except on the root, converts it through ToWide
 * and puts the long-path prefix in front. WithoutLongPrefix takes that prefix off again. ErrorText
 * turns a system error code into program text through FromWide.
 */
#include "platform/win32/WideText.h"

#include "text/Encoding.h"

namespace tidora::win32 {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAcceptableComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/:\0", 3)) == std::string_view::npos;
}

}  // namespace

// ToWide and FromWide read UTF-16 units as wchar_t and back by reinterpreting the buffer, which
// holds only while both types are two bytes wide.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::optional<std::wstring> ToWide(std::string_view text) {
    auto utf16 = Cp936ToUtf16Strictly(text);
    if (!utf16) {
        return std::nullopt;
    }
    return std::wstring(reinterpret_cast<const wchar_t*>(utf16->data()), utf16->size());
}

std::optional<std::string> FromWide(std::wstring_view text) {
    return Utf16ToCp936(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::optional<std::wstring> ToFilePath(std::string_view path) {
    if (path.size() < 3 || !IsDriveLetter(path[0]) || path[1] != ':' || path[2] != '\\') {
        return std::nullopt;
    }
    std::string_view rest = path.substr(3);
    if (!rest.empty() && rest.back() == '\\') {
        rest.remove_suffix(1);
    }
    std::string normal(path.substr(0, 3));
    while (!rest.empty()) {
        // Trail bytes of a double-byte character may be 0x5C, so split on whole characters.
        std::size_t end = 0;
        // A lead byte from 0x81 to 0xFE takes the next byte with it, so in the pair 81 5C the 5C
        // is a trail byte and not a separator; a lead byte that is the last byte counts alone.
        while (end < rest.size() && rest[end] != '\\') {
            const unsigned char lead = static_cast<unsigned char>(rest[end]);
            end += (lead >= 0x81 && lead <= 0xFE && end + 1 < rest.size()) ? 2 : 1;
        }
        end = std::min(end, rest.size());
        const std::string_view name = rest.substr(0, end);
        if (!IsAcceptableComponent(name)) {
            return std::nullopt;
        }
        // Only the components after the first need a separator: "C:\a\b\" becomes "C:\a", then
        // "C:\a\b".
        if (normal.size() > 3) {
            normal += '\\';
        }
        normal += name;
        // Drops the component and the backslash after it; the last component has no backslash
        // after it, hence the min.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    auto wide = ToWide(normal);
    if (!wide) {
        return std::nullopt;
    }
    return std::wstring(kLongPrefix) + *wide;
}

std::wstring WithoutLongPrefix(const std::wstring& path) {
    if (path.compare(0, kLongPrefix.size(), kLongPrefix) == 0) {
        return path.substr(kLongPrefix.size());
    }
    return path;
}

std::string ErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    // Trailing CR, LF and spaces are taken off the system's message.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    if (text.empty()) {
        return "Error " + std::to_string(code);
    }
    // The code number stands in when the message cannot be put into program text.
    return FromWide(text).value_or("Error " + std::to_string(code));
}

}  // namespace tidora::win32
