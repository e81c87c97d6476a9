#include "platform/posix/HostNames.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace tidora::posix {

namespace {

// One conversion direction, opened once per thread: the walk converts every name it lists and
// the first-run walk runs in a thread of its own.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> convert(std::string_view input) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            return std::nullopt;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string output(input.size() * 2 + 8, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t done = 0;
        while (true) {
            char* out = output.data() + done;
            std::size_t outLeft = output.size() - done;
            std::size_t rc = iconv(cd_, &in, &inLeft, &out, &outLeft);
            done = output.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno != E2BIG) {
                return std::nullopt;  // an invalid or incomplete sequence
            }
            output.resize(output.size() * 2);
        }
        // Flush any shift state; neither encoding has one, but iconv asks for it.
        char* out = output.data() + done;
        std::size_t outLeft = output.size() - done;
        if (iconv(cd_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    iconv_t cd_;
};

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

}  // namespace

// ASCII is the same in both encodings, and most names are ASCII: they skip iconv.
std::optional<std::string> Utf8ToProgramText(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    thread_local Converter converter("GB18030", "UTF-8");
    return converter.convert(utf8);
}

std::optional<std::string> ProgramTextToUtf8(std::string_view text) {
    if (IsAscii(text)) {
        return std::string(text);
    }
    thread_local Converter converter("UTF-8", "GB18030");
    return converter.convert(text);
}

std::optional<std::string> ProgramNameOf(std::string_view hostName) {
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
