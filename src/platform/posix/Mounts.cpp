/*
 * Reads the host's mounts from mountinfo text and decides which mount points a folder walk must
 * skip: virtual, network and optical file system types, and block devices that sysfs marks
 * removable or that are optical drives. The constructor records each excluded point and also its
 * parent folder, so a walk asks holdsExcluded once per folder and isExcluded only for entries of
 * such folders. reachableMountPoints and mountPointOf answer from the full mount list. The path
 * helpers at the end join and split host paths on "/".
 */
#include "platform/posix/Mounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tidora::posix {

namespace {

// mountinfo writes space, tab, newline and backslash as three octal digits after a backslash.
std::string DecodeMountField(std::string_view field) {
    auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // i + 3 < size guarantees all three digits exist; a backslash without three octal digits
        // after it is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) &&

            isOctal(field[i + 3])) {
            // "\040" gives 0*64 + 4*8 + 0 = 32, a space; "\134" gives 64 + 24 + 4 = 92, a
            // backslash.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Runs of spaces produce no empty fields, so field positions depend only on the words.
std::vector<std::string_view> SplitSpaces(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        if (end > pos) {
            fields.push_back(line.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return fields;
}

// A file that cannot be opened gives an empty text, which parses to no mounts.
std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A block device the kernel reports as removable (a USB stick, a card reader) or an optical drive.
bool IsRemovableDevice(unsigned major, unsigned minor) {
    if (major == 0) {
        return false;  // not a block device
    }
    // The sysfs link for major:minor resolves to the device's own folder.
    std::string link = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char* real = ::realpath(link.c_str(), nullptr);
    if (!real) {
        return false;
    }
    std::string device = real;
    std::free(real);
    // A partition keeps the flag in its disk's folder.
    if (::access((device + "/partition").c_str(), F_OK) == 0) {
        // A partition folder such as ".../sda/sda1" becomes its disk's ".../sda".
        device = HostParent(device);
    }
    if (device.find("/block/sr") != std::string::npos) {
        return true;
    }
    // A missing removable file reads as empty text and counts as not removable.
    return ReadSmallFile(device + "/removable").starts_with("1");
}

// "/mnt" covers "/mnt" and "/mnt/usb" but not "/mntx".
bool IsUnder(std::string_view path, std::string_view folder) {
    if (folder == "/") {
        return path.starts_with("/");
    }
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

std::vector<Mount> ParseMountInfo(std::string_view text) {
    std::vector<Mount> mounts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        auto fields = SplitSpaces(text.substr(pos, end - pos));
        pos = end + 1;
        // id parent major:minor root point options [optional...] - type source superoptions
        auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 6 || dash == fields.end() || fields.end() - dash < 3) {
            continue;
        }
        Mount mount;
        mount.point = DecodeMountField(fields[4]);
        mount.type = DecodeMountField(dash[1]);
        mount.source = DecodeMountField(dash[2]);
        std::string_view device = fields[2];
        std::size_t colon = device.find(':');
        if (colon != std::string_view::npos) {
            // A part without digits gives 0, which IsRemovableDevice treats as no block device.
            mount.major = std::strtoul(std::string(device.substr(0, colon)).c_str(), nullptr, 10);
            mount.minor = std::strtoul(std::string(device.substr(colon + 1)).c_str(), nullptr, 10);
        }
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

bool IsExcludedFileSystemType(std::string_view type) {
    // The size must equal the 40 names listed, or the array would be padded with empty names.
    static constexpr std::array<std::string_view, 40> kExcluded = {
        // virtual
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs",
        "tracefs", "pstore", "bpf", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs",
        "binfmt_misc", "efivarfs", "nsfs", "rpc_pipefs", "selinuxfs", "ramfs.proc", "rootfs.proc",
        // network
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "9p", "davfs",
        "lustre", "gfs2", "ocfs2",
        // optical
        "iso9660", "udf", "cd9660"};
    if (std::find(kExcluded.begin(), kExcluded.end(), type) != kExcluded.end()) {
        return true;
    }
    // FUSE mounts of remote or virtual kinds: sshfs, the desktop's gvfs, rclone and the like.
    return type.starts_with("fuse.sshfs") || type == "fuse.gvfsd-fuse" || type == "fuse.rclone" ||
           type == "fuse.portal" || type == "fuse.davfs2" || type == "fuse.s3fs";
}

MountTable MountTable::ReadHost() {
    return MountTable(ParseMountInfo(ReadSmallFile("/proc/self/mountinfo")));
}

MountTable::MountTable(std::vector<Mount> mounts) : mounts_(std::move(mounts)) {
    for (const Mount& mount : mounts_) {
        if (mount.point == "/") {
            continue;  // the root is the drive itself
        }
        // Each excluded point's parent is kept too, so FolderEntries checks entries one by one
        // only in folders that hold one.
        if (IsExcludedFileSystemType(mount.type) || IsRemovableDevice(mount.major, mount.minor)) {
            excluded_.insert(mount.point);
            excludedParents_.insert(HostParent(mount.point));
        }
    }
}

bool MountTable::holdsExcluded(std::string_view parent) const {
    return excludedParents_.contains(parent);
}

bool MountTable::isExcluded(std::string_view path) const {
    return excluded_.contains(path);
}

std::vector<std::string> MountTable::reachableMountPoints() const {
    std::vector<std::string> points;
    for (const Mount& mount : mounts_) {
        // An excluded point is under itself, so it is dropped along with everything below it; a
        // repeated point is kept once.
        bool blocked = std::any_of(excluded_.begin(), excluded_.end(),
                                   [&](const std::string& ex) { return IsUnder(mount.point, ex); });
        if (!blocked && std::find(points.begin(), points.end(), mount.point) == points.end()) {
            points.push_back(mount.point);
        }
    }
    return points;
}

std::string MountTable::mountPointOf(std::string_view path) const {
    // For "/home/a/x" with mounts "/" and "/home", the longest match is "/home"; with no match the
    // answer is "/".
    std::string best = "/";
    for (const Mount& mount : mounts_) {
        if (IsUnder(path, mount.point) && mount.point.size() > best.size()) {
            best = mount.point;
        }
    }
    return best;
}

// "/" and "a" give "/a", "/b" and "a" give "/b/a", and an empty folder gives "/a".
std::string JoinHostPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// "/a/b" gives "/a", while "/a" and a name without "/" both give "/".
std::string HostParent(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) {
        return "/";
    }
    return std::string(path.substr(0, slash));
}

}  // namespace tidora::posix
