#include "text/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace tidora {

namespace {

constexpr const char* kProgramCharset = "GB18030";

// One iconv conversion direction, opened once per thread: iconv descriptors keep shift state
// and must not be shared between the user-interface thread and the drive walk.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    enum class Stop { Done, Invalid, Incomplete };

    // Converts as much of `in` as it can, appending to `out`; advances `in` past what it took.
    Stop Convert(std::string_view& in, std::string& out) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        char buffer[1024];
        while (!in.empty()) {
            char* inPtr = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            out.append(buffer, std::size_t(outPtr - buffer));
            in.remove_prefix(in.size() - inLeft);
            if (rc != std::size_t(-1)) {
                continue;
            }
            if (error == E2BIG) {
                continue;
            }
            return error == EINVAL ? Stop::Incomplete : Stop::Invalid;
        }
        return Stop::Done;
    }

private:
    iconv_t handle_;
};

Converter& FromProgramToUtf16() {
    thread_local Converter converter("UTF-16LE", kProgramCharset);
    return converter;
}

Converter& FromProgramToUtf8() {
    thread_local Converter converter("UTF-8", kProgramCharset);
    return converter;
}

Converter& FromUtf16ToProgram() {
    thread_local Converter converter(kProgramCharset, "UTF-16LE");
    return converter;
}

Converter& FromUtf8ToProgram() {
    thread_local Converter converter(kProgramCharset, "UTF-8");
    return converter;
}

// Decodes program text, putting `replacement` for every byte that starts no valid character.
std::string DecodeLeniently(Converter& converter, std::string_view text,
                            std::string_view replacement) {
    std::string out;
    while (!text.empty()) {
        const Converter::Stop stop = converter.Convert(text, out);
        if (stop == Converter::Stop::Done) {
            break;
        }
        out.append(replacement);
        if (stop == Converter::Stop::Incomplete) {
            break;  // a character cut off at the end of the text
        }
        text.remove_prefix(1);
    }
    return out;
}

std::string Utf16ToLittleEndianBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    return bytes;
}

std::u16string LittleEndianBytesToUtf16(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(char16_t(static_cast<unsigned char>(bytes[i]) |
                                static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return text;
}

// Converts the whole of `text`, or nothing when any of it is invalid.
std::optional<std::string> ConvertStrictly(Converter& converter, std::string_view text) {
    std::string out;
    if (converter.Convert(text, out) != Converter::Stop::Done) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::u16string Cp936ToUtf16(std::string_view text) {
    return LittleEndianBytesToUtf16(
        DecodeLeniently(FromProgramToUtf16(), text, std::string_view("\xFD\xFF", 2)));
}

std::string Cp936ToUtf8(std::string_view text) {
    return DecodeLeniently(FromProgramToUtf8(), text, "\xEF\xBF\xBD");
}

std::optional<std::string> Cp936ToUtf8Strictly(std::string_view text) {
    return ConvertStrictly(FromProgramToUtf8(), text);
}

std::optional<std::u16string> Cp936ToUtf16Strictly(std::string_view text) {
    auto bytes = ConvertStrictly(FromProgramToUtf16(), text);
    if (!bytes) {
        return std::nullopt;
    }
    return LittleEndianBytesToUtf16(*bytes);
}

std::optional<std::string> Utf16ToCp936(std::u16string_view text) {
    return ConvertStrictly(FromUtf16ToProgram(), Utf16ToLittleEndianBytes(text));
}

std::optional<std::string> Utf8ToCp936(std::string_view text) {
    return ConvertStrictly(FromUtf8ToProgram(), text);
}

}  // namespace tidora
