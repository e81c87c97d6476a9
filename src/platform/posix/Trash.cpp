#include "platform/posix/Trash.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tidora::posix {

namespace {

const char kTrashInfoSuffix[] = ".trashinfo";

bool IsRealFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode);
}

std::string BaseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::string TrashInfoText(const std::string& hostPath, const LocalTime& time) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return "[Trash Info]\nPath=" + EncodeTrashPath(hostPath) + "\nDeletionDate=" + date + "\n";
}

}  // namespace

std::string EncodeTrashPath(std::string_view hostPath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : hostPath) {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                     (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '_' ||
                     byte == '.' || byte == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

Trash::Trash(SystemCalls& calls, const HostConfig& config, const MountTable& mounts,
             std::function<LocalTime()> clock)
    : calls_(calls), config_(config), mounts_(mounts), clock_(std::move(clock)) {}

Status Trash::move(const std::string& hostPath) {
    struct stat object;
    if (calls_.statAt(AT_FDCWD, hostPath.c_str(), &object, AT_SYMLINK_NOFOLLOW) != 0) {
        return Status::Failure(ErrorText(errno));
    }
    std::string error;
    auto trash = trashFor(hostPath, object.st_dev, error);
    if (!trash) {
        return Status::Failure(error);
    }
    return moveInto(*trash, hostPath);
}

std::optional<std::string> Trash::trashFor(const std::string& hostPath, dev_t device,
                                           std::string& error) {
    const std::string& home = config_.homeTrash;
    struct stat st;
    if (ensureFolder(home, true) &&
        calls_.statAt(AT_FDCWD, home.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == device) {
        return home;
    }
    if (config_.volumeTrashes) {
        return volumeTrash(hostPath, device, error);
    }
    error = "no usable trash on this file system";
    return std::nullopt;
}

// The trash of another file system lives in its top folder: $topdir/.Trash/$uid when an
// administrator has prepared .Trash (a sticky folder, not a link), otherwise $topdir/.Trash-$uid.
std::optional<std::string> Trash::volumeTrash(const std::string& hostPath, dev_t device,
                                              std::string& error) {
    error = "no usable trash on this file system";
    std::string top = mounts_.mountPointOf(HostParent(hostPath));
    struct stat st;
    if (calls_.statAt(AT_FDCWD, top.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        st.st_dev != device) {
        return std::nullopt;
    }
    std::string uid = std::to_string(::getuid());
    std::string shared = JoinHostPath(top, ".Trash");
    if (calls_.statAt(AT_FDCWD, shared.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        IsRealFolder(st) && (st.st_mode & S_ISVTX)) {
        std::string own = JoinHostPath(shared, uid);
        if (ensureFolder(own, false)) {
            return own;
        }
    }
    std::string own = JoinHostPath(top, ".Trash-" + uid);
    if (ensureFolder(own, false) &&
        calls_.statAt(AT_FDCWD, own.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_uid == ::getuid() && st.st_dev == device) {
        return own;
    }
    return std::nullopt;
}

// Creates a folder (mode 700) unless it exists; a link in its place is not accepted.
bool Trash::ensureFolder(const std::string& path, bool createParents) {
    struct stat st;
    if (calls_.statAt(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return IsRealFolder(st);
    }
    if (errno != ENOENT) {
        return false;
    }
    if (createParents && path != "/" && !ensureFolder(HostParent(path), true)) {
        return false;
    }
    if (calls_.makeDirectoryAt(AT_FDCWD, path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return calls_.statAt(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && IsRealFolder(st);
}

Status Trash::moveInto(const std::string& trash, const std::string& hostPath) {
    std::string files = JoinHostPath(trash, "files");
    std::string info = JoinHostPath(trash, "info");
    if (!ensureFolder(files, false) || !ensureFolder(info, false)) {
        return Status::Failure("the trash folder " + trash + " cannot be used");
    }
    std::string text = TrashInfoText(hostPath, clock_());
    std::string base = BaseName(hostPath);
    for (int n = 1; n < 10000; ++n) {
        std::string name = n == 1 ? base : base + "." + std::to_string(n);
        std::string target = JoinHostPath(files, name);
        std::string infoPath = JoinHostPath(info, name + kTrashInfoSuffix);
        struct stat st;
        if (calls_.statAt(AT_FDCWD, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            continue;
        }
        // The .trashinfo comes first and claims the name; two programs never share one.
        FileDescriptor fd(calls_, calls_.openAt(AT_FDCWD, infoPath.c_str(),
                                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return Status::Failure(ErrorText(errno));
        }
        bool written =
            calls_.write(fd.get(), text.data(), text.size()) == static_cast<long>(text.size());
        int writeError = errno;
        if (!fd.reset() || !written) {
            calls_.unlinkAt(AT_FDCWD, infoPath.c_str(), 0);
            return Status::Failure(ErrorText(written ? errno : writeError));
        }
        if (RenameNoReplace(calls_, hostPath.c_str(), target.c_str()) == 0) {
            return Status::Success();
        }
        int renameError = errno;
        calls_.unlinkAt(AT_FDCWD, infoPath.c_str(), 0);
        if (renameError != EEXIST) {
            return Status::Failure(ErrorText(renameError));
        }
    }
    return Status::Failure(ErrorText(EEXIST));
}

Status Trash::empty(const std::vector<std::string>& fixedDriveRoots) {
    std::vector<std::string> trashes = {config_.homeTrash};
    if (config_.volumeTrashes) {
        std::string uid = std::to_string(::getuid());
        for (const std::string& point : mounts_.reachableMountPoints()) {
            bool onFixedDrive = false;
            for (const std::string& root : fixedDriveRoots) {
                onFixedDrive |= root == "/" || point == root || point.starts_with(root + "/");
            }
            if (onFixedDrive) {
                trashes.push_back(JoinHostPath(point, ".Trash-" + uid));
                trashes.push_back(JoinHostPath(JoinHostPath(point, ".Trash"), uid));
            }
        }
    }
    Status result = Status::Success();
    for (const std::string& trash : trashes) {
        struct stat st;
        if (calls_.statAt(AT_FDCWD, trash.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !IsRealFolder(st)) {
            continue;  // no such trash: nothing to empty
        }
        Status one = emptyOne(trash);
        if (!one && result) {
            result = one;
        }
    }
    return result;
}

// Each entry's file goes first, then its .trashinfo, so an interrupted emptying never leaves a
// file without the record that makes it restorable. Files left without a record go last.
Status Trash::emptyOne(const std::string& trash) {
    FileDescriptor trashFd(
        calls_, calls_.openAt(AT_FDCWD, trash.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!trashFd.valid()) {
        return Status::Failure(ErrorText(errno));
    }
    FileDescriptor files(
        calls_, calls_.openAt(trashFd.get(), "files", O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    FileDescriptor info(calls_,
                        calls_.openAt(trashFd.get(), "info", O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    std::string error;
    if (info.valid() && files.valid()) {
        std::vector<std::string> records;
        ReadDirectoryEntries(calls_, info.get(), [&](std::string_view name, unsigned char) {
            if (name.ends_with(kTrashInfoSuffix)) {
                records.emplace_back(name);
            }
        });
        for (const std::string& record : records) {
            std::string name = record.substr(0, record.size() - (sizeof kTrashInfoSuffix - 1));
            struct stat st;
            bool present = calls_.statAt(files.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if ((!present || removeTree(files.get(), name, error)) &&
                calls_.unlinkAt(info.get(), record.c_str(), 0) != 0 && error.empty()) {
                error = ErrorText(errno);
            }
        }
    }
    if (files.valid()) {
        std::vector<std::string> leftovers;
        ReadDirectoryEntries(calls_, files.get(), [&](std::string_view name, unsigned char) {
            leftovers.emplace_back(name);
        });
        for (const std::string& name : leftovers) {
            removeTree(files.get(), name, error);
        }
    }
    return error.empty() ? Status::Success() : Status::Failure(error);
}

// Removes an entry and, for a folder, everything in it. Links are removed as links, never
// followed: every step opens relative to its parent with O_NOFOLLOW.
bool Trash::removeTree(int dir, const std::string& name, std::string& error) {
    auto fail = [&] {
        if (error.empty()) {
            error = ErrorText(errno);
        }
        return false;
    };
    struct stat st;
    if (calls_.statAt(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return fail();
    }
    if (!S_ISDIR(st.st_mode)) {
        return calls_.unlinkAt(dir, name.c_str(), 0) == 0 || fail();
    }
    FileDescriptor fd(calls_,
                      calls_.openAt(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!fd.valid()) {
        return fail();
    }
    // A folder without write permission cannot lose its entries.
    ::fchmod(fd.get(), (st.st_mode & 07777) | S_IRWXU);
    std::vector<std::string> children;
    if (!ReadDirectoryEntries(calls_, fd.get(), [&](std::string_view child, unsigned char) {
            children.emplace_back(child);
        })) {
        return fail();
    }
    bool all = true;
    for (const std::string& child : children) {
        all &= removeTree(fd.get(), child, error);
    }
    fd.reset();
    return (all && calls_.unlinkAt(dir, name.c_str(), AT_REMOVEDIR) == 0) || fail();
}

}  // namespace tidora::posix
