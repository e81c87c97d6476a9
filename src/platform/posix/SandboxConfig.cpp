// Reads a sandbox: a folder holding sandbox.conf and the folders of its drives. The file format
// is described in docs/platform.md.

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/posix/HostConfig.h"
#include "platform/posix/HostNames.h"
#include "platform/posix/SystemCalls.h"

namespace tidora::posix {

namespace {

// A sandbox.conf is a page of settings; anything near this size is not one.
constexpr std::size_t kMaxConfigSize = std::size_t{1} << 20;

// Strips spaces, tabs and carriage returns from both ends, so lines of a file with CRLF endings
// parse too. Example: "  drives \r" gives "drives". All-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
    const char* spaces = " \t\r";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// Reads one sandbox.conf line by line into a HostConfig. The current section, registry key and
// line number are carried from line to line, so fail() can name the file and the line. parse
// resets the settings it owns but not lineNumber_ or anyDrive_.
class SandboxReader {
public:
    // `makeDriveFolders` is true for a real sandbox, whose drive folders are created and checked
    // on disk. It is false for text alone, where drive roots are only joined by spelling.
    SandboxReader(std::string folder, bool makeDriveFolders)
        : folder_(std::move(folder)),
          file_(folder_ + "/sandbox.conf"),
          makeDriveFolders_(makeDriveFolders) {}

    // The folder must exist before anything is read. A missing sandbox.conf then gives the same
    // result as parsing empty text.
    HostConfig read() {
        std::error_code error;
        if (!std::filesystem::is_directory(folder_, error)) {
            throw std::runtime_error("sandbox folder " + folder_ + " does not exist");
        }
        // No sandbox.conf is the default world; one that cannot be read is an error, never the
        // default world in its place. It is never waited for (a FIFO) nor read without end.
        SystemCalls calls;
        std::vector<std::uint8_t> bytes;
        FileRead read = ReadRegularFile(calls, AT_FDCWD, file_.c_str(), bytes, kMaxConfigSize);
        // Only a missing file goes on to parse, with empty bytes. Any other failure, such as a
        // folder, a FIFO or a file over 1 MiB, is thrown.
        if (!read.ok && !read.missing) {
            throw std::runtime_error("cannot read " + file_ + ": " + read.error);
        }
        return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // The sandbox defaults are set first and each line may override them. The defaults are: no
    // process environment, OS version 2.10.0, program folder C:\Tidora\, a trash and a shell-open
    // log inside the sandbox, and no volume trashes.
    HostConfig parse(std::string_view text) {
        config_.environment.clear();
        config_.useProcessEnvironment = false;
        config_.osVersion = OsVersion{2, 10, 0};
        config_.programFolder = "C:\\Tidora\\";
        config_.homeTrash = folder_ + "/Trash";
        config_.volumeTrashes = false;
        config_.shellOpenLog = folder_ + "/shell-open.log";
        std::istringstream in{std::string(text)};
        std::string line;
        while (std::getline(in, line)) {
            // Counted before the line is read, so fail() reports the 1-based number of the line at
            // fault.
            ++lineNumber_;
            readLine(Trim(line));
        }
        // A file with no drive line, an empty or missing file included, gets a fixed drive C: in
        // the sandbox folder "C".
        if (!anyDrive_) {
            setDrive('C', DriveType::Fixed, "C");
        }
        return config_;
    }

private:
    [[noreturn]] void fail(const std::string& message) const {
        // Every error becomes a runtime_error shaped "<folder>/sandbox.conf:<line>: <message>",
        // with the number of the line last read.
        throw std::runtime_error(file_ + ":" + std::to_string(lineNumber_) + ": " + message);
    }

    std::string programText(std::string_view utf8) const {
        // A name or value that is not valid UTF-8 stops the read rather than being kept as raw
        // bytes.
        auto text = Utf8ToProgramText(utf8);
        if (!text) {
            fail("the text is not valid UTF-8");
        }
        return *text;
    }

    void readLine(std::string_view line) {
        // Lines arrive trimmed. A comment must start the line, so "a = b # c" keeps "b # c" as its
        // value.
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            return;
        }
        if (line.front() == '[') {
            if (line.back() != ']') {
                fail("a section header must end with ]");
            }
            // The brackets and the spaces inside them are dropped, so "[ drives ]" names the
            // drives section.
            readSection(Trim(line.substr(1, line.size() - 2)));
            return;
        }
        // Only the first '=' splits the line, so "PATH = a=b" gives the name PATH and the value
        // "a=b".
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            fail("expected name = value");
        }
        std::string_view name = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        switch (section_) {
            case Section::None:
                // fail never returns, so this case cannot fall through into Drives.
                fail("a setting must follow a section header such as [drives]");
            case Section::Drives:
                readDrive(name, value);
                break;
            case Section::System:
                readSystem(name, value);
                break;
            case Section::Environment:
                setVariable(programText(name), programText(value));
                break;
            case Section::Registry:
                // The setting goes under the key of the latest registry header. A repeated name
                // overwrites the earlier value.
                config_.registry[registryKey_][programText(name)] = programText(value);
                break;
        }
    }

    // A later line for the same name replaces the earlier one.
    void setVariable(std::string name, std::string value) {
        // Names compare without regard to ASCII case, so "path" after "PATH" replaces the value
        // but keeps the first spelling and its place in the order.
        for (auto& [existing, text] : config_.environment) {
            if (EqualIgnoringAsciiCase(existing, name)) {
                text = std::move(value);
                return;
            }
        }
        config_.environment.emplace_back(std::move(name), std::move(value));
    }

    void readSection(std::string_view header) {
        if (header == "drives") {
            section_ = Section::Drives;
        } else if (header == "system") {
            section_ = Section::System;
        } else if (header == "environment") {
            section_ = Section::Environment;
        } else if (header.starts_with("registry ")) {
            section_ = Section::Registry;
            // substr(9) drops the 9 characters of "registry ". Section names are otherwise matched
            // exactly, case included.
            registryKey_ = TrimRegistryKey(programText(Trim(header.substr(9))));
            config_.registry[registryKey_];  // the key opens even when it holds no value
        } else {
            fail("unknown section [" + std::string(header) + "]");
        }
    }

    void readDrive(std::string_view name, std::string_view value) {
        // Example: "d = removable media/stick" gives letter D, kind "removable" and folder
        // "media/stick".
        if (name.size() != 1 || !std::isalpha(static_cast<unsigned char>(name[0]))) {
            fail("a drive is named by one letter");
        }
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        std::size_t space = value.find_first_of(" \t");
        std::string_view kind = value.substr(0, space);
        std::string_view folder =
            space == std::string_view::npos ? std::string_view() : Trim(value.substr(space));
        static const std::pair<std::string_view, DriveType> kKinds[] = {
            {"fixed", DriveType::Fixed},     {"removable", DriveType::Removable},
            {"remote", DriveType::Remote},   {"cdrom", DriveType::CdRom},
            {"ramdisk", DriveType::RamDisk}, {"absent", DriveType::NoRootDir},
            {"unknown", DriveType::Unknown}};
        for (const auto& [text, type] : kKinds) {
            if (kind == text) {
                // With no folder given, the folder is named by the upper-case letter, so "e =
                // fixed" uses "<sandbox>/E".
                setDrive(letter, type, folder.empty() ? std::string(1, letter) : folder);
                return;
            }
        }
        fail("unknown drive kind \"" + std::string(kind) +
             "\" (fixed, removable, remote, cdrom, ramdisk, absent or unknown)");
    }

    void setDrive(char letter, DriveType type, std::string_view folder) {
        anyDrive_ = true;
        // The letter is upper case here, so index 0 is A: and 25 is Z:. Each drive line resets its
        // entry, so a later line for the same letter replaces the earlier one.
        DriveConfig& drive = config_.drives[letter - 'A'];
        drive = {type, {}};
        // Absent and unknown drives keep an empty root, and no folder is checked or made for them.
        if (type == DriveType::NoRootDir || type == DriveType::Unknown) {
            return;
        }
        std::filesystem::path relative(folder);
        // Any ".." substring is refused, even inside a name such as "a..b". Together with refusing
        // absolute paths, this keeps the joined root spelled below folder_.
        if (relative.is_absolute() || folder.find("..") != std::string_view::npos) {
            fail("a drive folder must lie inside the sandbox");
        }
        std::filesystem::path root = std::filesystem::path(folder_) / relative;
        if (!makeDriveFolders_) {
            // Parsing text only: the root is normalised by spelling, and nothing on disk is
            // touched.
            drive.root = root.lexically_normal().string();
            return;
        }
        std::error_code error;
        // The creation error is not checked here; canonical below fails if the folder still does
        // not exist.
        std::filesystem::create_directories(root, error);
        // A drive is a real folder of the sandbox: a link, here or on the way, could make the
        // cleanup of a made-up world reach the real one.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(root, error))) {
            fail("the drive folder " + root.string() + " is a link");
        }
        auto canonical = std::filesystem::canonical(root, error);
        if (error) {
            fail("cannot create the drive folder " + root.string());
        }
        // The trailing "/" keeps a sibling folder such as "<sandbox>2" from passing for the
        // sandbox.
        if (!canonical.string().starts_with(folder_ + "/")) {
            fail("the drive folder " + root.string() + " leads outside the sandbox");
        }
        drive.root = canonical.string();
    }

    void readSystem(std::string_view name, std::string_view value) {
        if (name == "windows") {
            config_.windowsDirectory = programText(value);
        } else if (name == "system") {
            config_.systemDirectory = programText(value);
        } else if (name == "version") {
            readVersion(value);
        } else if (name == "tick") {
            // number() bounds the value to 32 bits, so the cast never truncates.
            config_.fixedTickCount = static_cast<std::uint32_t>(number(value, 0xFFFFFFFFu));
        } else if (name == "time") {
            readTime(value);
        } else if (name == "program") {
            config_.programFolder = programText(value);
        } else if (name == "home") {
            config_.homeFolder = programText(value);
            // A home folder always ends in a backslash. An empty value becomes "\".
            if (config_.homeFolder->empty() || config_.homeFolder->back() != '\\') {
                *config_.homeFolder += '\\';
            }
        } else if (name == "trash") {
            // The trash is joined below folder_ as written. It is refused when empty, absolute or
            // holding "..", and unlike a drive it is neither made nor checked on disk.
            if (value.empty() || value.front() == '/' || value.find("..") != std::string::npos) {
                fail("the trash folder must lie inside the sandbox");
            }
            config_.homeTrash = folder_ + "/" + std::string(value);
        } else if (name == "hostpaths") {
            if (value != "yes" && value != "no") {
                fail("hostpaths is yes or no");
            }
            config_.hostPaths = value == "yes";
        } else {
            fail("unknown setting \"" + std::string(name) + "\" in [system]");
        }
    }

    void readVersion(std::string_view value) {
        if (value == "fail") {
            // "fail" leaves osVersion empty, so no version is reported.
            config_.osVersion.reset();
            return;
        }
        unsigned id = 0, major = 0, minor = 0;
        char extra = 0;
        // The trailing %c catches text after the third number: "2 10 0" assigns 3 fields and is
        // taken, while "2 10 0 x" assigns 4 and is refused.
        if (std::sscanf(std::string(value).c_str(), "%u %u %u %c", &id, &major, &minor, &extra) !=
            3) {
            fail("version is \"<platform id> <major> <minor>\" or \"fail\"");
        }
        config_.osVersion = OsVersion{id, major, minor};
    }

    void readTime(std::string_view value) {
        LocalTime time;
        char extra = 0;
        // A time without a ".ms" part fills 6 fields and leaves millisecond as LocalTime sets it.
        // With that part it fills 7, and any further text fills an 8th and is refused.
        int fields = std::sscanf(std::string(value).c_str(), "%d-%d-%d %d:%d:%d.%d %c", &time.year,
                                 &time.month, &time.day, &time.hour, &time.minute, &time.second,
                                 &time.millisecond, &extra);
        // Only ranges are checked: day 31 passes for every month, and year and millisecond are not
        // bounded.
        if ((fields != 6 && fields != 7) || time.month < 1 || time.month > 12 || time.day < 1 ||
            time.day > 31 || time.hour > 23 || time.minute > 59 || time.second > 59) {
            fail("time is \"YYYY-MM-DD hh:mm:ss\"");
        }
        config_.fixedLocalTime = time;
    }

    std::uint64_t number(std::string_view value, std::uint64_t max) const {
        std::string text(value);
        char* end = nullptr;
        errno = 0;
        unsigned long long n = std::strtoull(text.c_str(), &end, 10);
        // strtoull accepts a leading minus and wraps it, so '-' is refused by hand. errno catches
        // overflow, and *end catches trailing text. Example: "4294967296" against 0xFFFFFFFF fails
        // on n > max.
        if (text.empty() || *end != '\0' || errno != 0 || n > max || text[0] == '-') {
            fail("\"" + text + "\" is not a number up to " + std::to_string(max));
        }
        return n;
    }

    enum class Section { None, Drives, System, Environment, Registry };

    std::string folder_;
    std::string file_;
    HostConfig config_;
    Section section_ = Section::None;
    std::string registryKey_;
    int lineNumber_ = 0;
    bool anyDrive_ = false;
    bool makeDriveFolders_ = true;
};

}  // namespace

HostConfig ReadSandboxConfig(const std::string& folder) {
    std::error_code error;
    // Links in the sandbox's own path are resolved first, so setDrive compares canonical paths. If
    // resolving fails, the folder is used as given, and read() reports it when it does not exist.
    auto canonical = std::filesystem::canonical(folder, error);
    return SandboxReader(error ? folder : canonical.string(), true).read();
}

HostConfig ParseSandboxConfigText(const std::string& folder, std::string_view text) {
    // Parses text without touching the disk: drive roots are joined by spelling only, and
    // sandbox.conf is not read.
    return SandboxReader(folder, false).parse(text);
}

}  // namespace tidora::posix
