#pragma once

// The mounts of the host, read from /proc/self/mountinfo: which mount points a walk must not
// enter, and where a file system's top folder is (for its trash).

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tidora::posix {

struct Mount {
    std::string point;  // host path, escapes decoded
    std::string type;   // file system type, e.g. "ext4", "fuse.sshfs"
    std::string source;
    unsigned major = 0;
    unsigned minor = 0;
};

// Parses the text of a mountinfo file; malformed lines are skipped.
std::vector<Mount> ParseMountInfo(std::string_view text);

// Virtual, network and optical file system types, which a walk never enters.
bool IsExcludedFileSystemType(std::string_view type);

class MountTable {
public:
    // Reads /proc/self/mountinfo; without it, nothing is excluded.
    static MountTable ReadHost();
    explicit MountTable(std::vector<Mount> mounts);

    // Whether the folder `parent` (a host path without final "/", "/" for the root) holds
    // excluded mount points; only then must its entries be checked one by one.
    bool holdsExcluded(std::string_view parent) const;
    bool isExcluded(std::string_view path) const;

    // The mount points a walk reaches: not excluded and not below an excluded one.
    std::vector<std::string> reachableMountPoints() const;

    // The mount point whose file system holds `path` (the longest prefix), or "/".
    std::string mountPointOf(std::string_view path) const;

private:
    // Looked up by a string_view: the walk asks once per folder, and a copy of each path would
    // cost an allocation.
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const {
            return std::hash<std::string_view>{}(path);
        }
    };
    using PathSet = std::unordered_set<std::string, PathHash, std::equal_to<>>;

    std::vector<Mount> mounts_;
    PathSet excluded_;
    PathSet excludedParents_;
};

// Joins a host folder and a name.
std::string JoinHostPath(std::string_view folder, std::string_view name);
// The folder part of a host path ("/" for a top-level entry).
std::string HostParent(std::string_view path);

}  // namespace tidora::posix
