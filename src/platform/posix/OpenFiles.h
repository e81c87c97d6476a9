#pragma once

// The regular files that running processes hold open or mapped, as far as /proc lets this user
// see (all of the user's own processes). Windows refuses to delete such a file; the posix
// platform refuses it too during a cleanup, from one snapshot taken when the cleanup begins.

#include <sys/sysmacros.h>
#include <sys/types.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/posix/SystemCalls.h"

namespace tidora::posix {

// The reason a removal or a move of such a file fails with.
inline constexpr std::string_view kFileInUseText = "the file is in use by a running program";

class OpenFileSet {
public:
    // Reads every process's open descriptors (`proc`/PID/fd) and mappings (`proc`/PID/maps).
    // Processes that end meanwhile or hide their entries are passed over.
    static OpenFileSet Read(SystemCalls& calls, const std::string& proc = "/proc");

    bool contains(dev_t device, ino_t inode) const;
    std::size_t size() const { return files_.size(); }
    std::size_t processCount() const { return processes_; }

    void add(dev_t device, ino_t inode);

private:
    struct Key {
        std::uint64_t device;
        std::uint64_t inode;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::uint64_t>()(key.inode * 1000003u ^ key.device);
        }
    };

    std::unordered_set<Key, KeyHash> files_;
    std::size_t processes_ = 0;
};

// The (device, inode) pairs of the file mappings in the text of a /proc/PID/maps file, handed
// to `found` with the mapped path (empty for anonymous mappings). The device is as the kernel
// writes it there ("fd:01"), which on a layered file system may differ from what stat reports.
// One line: "start-end perms offset major:minor inode   path"; malformed lines are skipped.
template <class Found>
void ParseMappings(std::string_view text, Found found) {
    auto nextField = [](std::string_view& line) {
        std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            line = {};
            return std::string_view();
        }
        line.remove_prefix(start);
        std::size_t end = line.find(' ');
        std::string_view field = line.substr(0, end);
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);
        return field;
    };
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        nextField(line);  // addresses
        nextField(line);  // permissions
        nextField(line);  // offset
        std::string_view device = nextField(line);
        std::string_view inodeText = nextField(line);
        std::size_t colon = device.find(':');
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (colon == std::string_view::npos ||
            std::from_chars(device.data(), device.data() + colon, major, 16).ec != std::errc() ||
            std::from_chars(device.data() + colon + 1, device.data() + device.size(), minor, 16)
                    .ec != std::errc() ||
            std::from_chars(inodeText.data(), inodeText.data() + inodeText.size(), inode).ec !=
                std::errc() ||
            inode == 0) {
            continue;
        }
        std::size_t pathStart = line.find_first_not_of(' ');
        std::string_view path =
            pathStart == std::string_view::npos ? std::string_view() : line.substr(pathStart);
        found(makedev(major, minor), static_cast<ino_t>(inode), path);
    }
}

}  // namespace tidora::posix
