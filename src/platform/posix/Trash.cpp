#include "platform/posix/Trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace tidora::posix {

namespace {

const char kTrashInfoSuffix[] = ".trashinfo";

// How many objects of one name the trash takes: "a.txt", "a.txt.2", ... up to this. Junk
// such as Thumbs.db stands in tens of thousands of folders, and a cleanup keeps counting where
// it left off, so only a first move into a trash already holding very many copies of its name
// looks at many names; the limit just keeps a trash that answers "taken" to every name from
// holding the move up for ever.
constexpr int kMaxNumber = 10'000'000;

// The status for a failed call: "missing" only when the object does not exist.
Status SystemFailure(int error) {
    return error == ENOENT ? Status::Missing(ErrorText(error)) : Status::Failure(ErrorText(error));
}

bool IsRealFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode);
}

std::string TrashInfoText(const std::string& hostPath, const LocalTime& time) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return "[Trash Info]\nPath=" + EncodeTrashPath(hostPath) + "\nDeletionDate=" + date + "\n";
}

}  // namespace

std::optional<std::string> TrashedNameOfRecord(std::string_view record) {
    if (!record.ends_with(kTrashInfoSuffix)) {
        return std::nullopt;
    }
    std::string_view name = record.substr(0, record.size() - (sizeof kTrashInfoSuffix - 1));
    // "..trashinfo" and "...trashinfo" would name the files folder and the trash itself.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(name);
}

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

Trash::~Trash() {
    endSession();
}

void Trash::beginSession() {
    inSession_ = true;
}

void Trash::endSession() {
    inSession_ = false;
    kept_.clear();
}

Status Trash::move(int dir, const std::string& name, const std::string& hostPath,
                   const struct stat& object) {
    auto kept = std::find_if(kept_.begin(), kept_.end(),
                             [&](const auto& one) { return one->device == object.st_dev; });
    if (kept != kept_.end()) {
        bool trashGone = false;
        Status moved = moveInto(**kept, dir, name, hostPath, S_ISDIR(object.st_mode), trashGone);
        if (moved) {
            return moved;
        }
        // The trash may have changed since it was looked at: it is looked at afresh, and when
        // its folders are what failed, while the object still stands where it was, the move is
        // tried once more.
        kept_.erase(kept);
        if (!trashGone) {
            return moved;
        }
    }
    Status failure = Status::Success();
    std::unique_ptr<OpenTrash> trash = openTrash(hostPath, object.st_dev, failure);
    if (!trash) {
        return failure;
    }
    bool trashGone = false;
    Status moved = moveInto(*trash, dir, name, hostPath, S_ISDIR(object.st_mode), trashGone);
    if (moved && inSession_) {
        kept_.push_back(std::move(trash));
    }
    return moved;
}

// The trash is held open from here on, so it cannot be swapped for a link, and it is checked
// before anything is made inside it.
std::unique_ptr<Trash::OpenTrash> Trash::openTrash(const std::string& hostPath, dev_t device,
                                                   Status& failure) {
    std::string error;
    auto path = trashFor(hostPath, device, error);
    if (!path) {
        failure = Status::Failure(error);
        return nullptr;
    }
    failure = Status::Failure("the trash folder " + *path + " cannot be used");
    constexpr int kFolder = O_PATH | O_DIRECTORY | O_NOFOLLOW;
    FileDescriptor top(calls_, calls_.openAt(AT_FDCWD, path->c_str(), kFolder));
    struct stat owner;
    if (!top.valid() || calls_.statAt(top.get(), "", &owner, AT_EMPTY_PATH) != 0 ||
        owner.st_uid != ::getuid()) {
        return nullptr;  // a trash of someone else's making is no place for the user's files
    }
    for (const char* part : {"files", "info"}) {
        if (calls_.makeDirectoryAt(top.get(), part, 0700) != 0 && errno != EEXIST) {
            return nullptr;
        }
    }
    auto trash =
        std::make_unique<OpenTrash>(calls_, device, calls_.openAt(top.get(), "files", kFolder),
                                    calls_.openAt(top.get(), "info", kFolder));
    if (!trash->files.valid() || !trash->info.valid()) {
        return nullptr;
    }
    return trash;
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
        // Someone else's folder under our number is no trash of ours: the volume's own
        // .Trash-$uid is the fallback, as for a .Trash that fails the tests.
        std::string own = JoinHostPath(shared, uid);
        if (ensureFolder(own, false) &&
            calls_.statAt(AT_FDCWD, own.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_uid == ::getuid()) {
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

Status Trash::moveInto(OpenTrash& trash, int dir, const std::string& name,
                       const std::string& hostPath, bool folder, bool& trashGone) {
    std::string text = TrashInfoText(hostPath, clock_());
    int& next = trash.nextNumber[name];
    for (int n = std::max(next, 1); n < kMaxNumber; ++n) {
        next = n + 1;  // taken now, or found taken
        std::string target = n == 1 ? name : name + "." + std::to_string(n);
        std::string record = target + kTrashInfoSuffix;
        // The .trashinfo comes first and claims the name; two programs never share one. The
        // move below refuses a name that is taken in the files folder alone.
        FileDescriptor fd(calls_, calls_.openAt(trash.info.get(), record.c_str(),
                                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            trashGone = errno == ENOENT;  // the info folder is no more
            return Status::Failure(ErrorText(errno));
        }
        long count = calls_.write(fd.get(), text.data(), text.size());
        int writeError = count < 0 ? errno : EIO;
        bool written = count == static_cast<long>(text.size());
        if (!fd.reset() || !written) {
            int error = written ? errno : writeError;
            calls_.unlinkAt(trash.info.get(), record.c_str(), 0);
            return Status::Failure(ErrorText(error));
        }
        Move moved = folder ? moveEmptyFolder(dir, name, trash.files.get(), target)
                            : moveFile(dir, name, trash.files.get(), target);
        // The record stays only with an object in the trash that it describes.
        if (!moved.inTrash) {
            calls_.unlinkAt(trash.info.get(), record.c_str(), 0);
            struct stat st;
            trashGone = moved.status.missing &&
                        calls_.statAt(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        }
        if (!moved.nameTaken) {
            if (!moved.inTrash) {
                next = n;  // the name is free again
            }
            return moved.status;
        }
    }
    return Status::Failure(ErrorText(EEXIST));
}

// A file, a link or anything else that is no folder moves by one rename. Should a folder have
// taken its place since it was looked at, the rename has moved that folder with everything in
// it: it goes straight back.
Trash::Move Trash::moveFile(int dir, const std::string& name, int files,
                            const std::string& target) {
    if (RenameNoReplace(calls_, dir, name.c_str(), files, target.c_str()) != 0) {
        return errno == EEXIST ? Move{SystemFailure(errno), false, true}
                               : Move{SystemFailure(errno)};
    }
    struct stat moved;
    if (calls_.statAt(files, target.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(moved.st_mode)) {
        return {Status::Success(), true};
    }
    if (RenameNoReplace(calls_, files, target.c_str(), dir, name.c_str()) != 0) {
        // Its place has been taken again: in the trash with its record it can be restored.
        return {Status::Failure("a folder took the file's place and went to the trash; it could "
                                "not be put back"),
                true};
    }
    return {Status::Failure("a folder took the file's place; it was put back and left alone")};
}

// A folder leaves only when empty, in one step that fails otherwise: its place in the trash is
// made first, then the original is removed, which the system refuses while anything is inside.
Trash::Move Trash::moveEmptyFolder(int dir, const std::string& name, int files,
                                   const std::string& target) {
    struct stat original;
    if (calls_.statAt(dir, name.c_str(), &original, AT_SYMLINK_NOFOLLOW) != 0) {
        return {SystemFailure(errno)};
    }
    if (calls_.makeDirectoryAt(files, target.c_str(), 0700) != 0) {
        return errno == EEXIST ? Move{SystemFailure(errno), false, true}
                               : Move{SystemFailure(errno)};
    }
    if (calls_.unlinkAt(dir, name.c_str(), AT_REMOVEDIR) != 0) {
        int error = errno;
        calls_.unlinkAt(files, target.c_str(), AT_REMOVEDIR);
        if (error == ENOTEMPTY || error == EEXIST) {
            return {
                Status::Failure("the folder is not empty: what lies inside was not chosen "
                                "or never listed, so the folder stays")};
        }
        return {SystemFailure(error)};
    }
    (void)calls_.changeModeAt(files, target.c_str(), original.st_mode & 07777);
    return {Status::Success(), true};
}

Status Trash::empty(const std::vector<std::string>& fixedDriveRoots) {
    std::vector<int> trashes;
    trashes.push_back(
        calls_.openAt(AT_FDCWD, config_.homeTrash.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW));
    if (config_.volumeTrashes) {
        for (const std::string& point : mounts_.reachableMountPoints()) {
            bool onFixedDrive = false;
            for (const std::string& root : fixedDriveRoots) {
                onFixedDrive |= root == "/" || point == root || point.starts_with(root + "/");
            }
            if (onFixedDrive) {
                trashes.push_back(openVolumeTrash(point, false));
                trashes.push_back(openVolumeTrash(point, true));
            }
        }
    }
    Status result = Status::Success();
    for (int raw : trashes) {
        FileDescriptor trash(calls_, raw);
        if (!trash.valid()) {
            continue;  // no such trash, or none this user may trust: nothing to empty
        }
        Status one = emptyOne(trash.get());
        if (!one && result) {
            result = one;
        }
    }
    return result;
}

// A volume's trash for this user: $topdir/.Trash-$uid, or $topdir/.Trash/$uid when .Trash is a
// sticky folder. Every step is opened without following a link and must be a folder; the
// user's own trash folder must belong to the user. Anyone may create names in a shared top
// folder, so a trash that fails these tests is not emptied: it could lead anywhere.
int Trash::openVolumeTrash(const std::string& mountPoint, bool shared) {
    constexpr int kFolder = O_PATH | O_DIRECTORY | O_NOFOLLOW;
    const std::string uid = std::to_string(::getuid());
    FileDescriptor top(calls_, calls_.openAt(AT_FDCWD, mountPoint.c_str(), O_PATH | O_DIRECTORY));
    if (!top.valid()) {
        return -1;
    }
    struct stat st;
    int parent = top.get();
    FileDescriptor sharedFolder(calls_, shared ? calls_.openAt(parent, ".Trash", kFolder) : -1);
    if (shared) {
        if (!sharedFolder.valid() ||
            calls_.statAt(sharedFolder.get(), "", &st, AT_EMPTY_PATH) != 0 ||
            !(st.st_mode & S_ISVTX)) {
            return -1;
        }
        parent = sharedFolder.get();
    }
    const std::string own = shared ? uid : ".Trash-" + uid;
    int trash = calls_.openAt(parent, own.c_str(), kFolder);
    if (trash >= 0 &&
        (calls_.statAt(trash, "", &st, AT_EMPTY_PATH) != 0 || st.st_uid != ::getuid())) {
        calls_.close(trash);
        return -1;
    }
    return trash;
}

// Each entry's file goes first, then its .trashinfo, so an interrupted emptying never leaves a
// file without the record that makes it restorable. Files left without a record go last.
Status Trash::emptyOne(int trash) {
    constexpr int kFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
    std::string error;
    auto open = [&](const char* name) {
        int fd = calls_.openAt(trash, name, kFolder);
        if (fd < 0 && errno != ENOENT && error.empty()) {
            error = ErrorText(errno);
        }
        return fd;
    };
    FileDescriptor files(calls_, open("files"));
    FileDescriptor info(calls_, open("info"));
    if (info.valid() && files.valid()) {
        std::vector<std::pair<std::string, std::string>> records;  // record, trashed name
        ReadDirectoryEntries(calls_, info.get(), [&](std::string_view record, unsigned char) {
            if (auto name = TrashedNameOfRecord(record)) {
                records.emplace_back(record, std::move(*name));
            }
        });
        for (const auto& [record, name] : records) {
            if (removeEntry(files.get(), name, DT_UNKNOWN, error) &&
                calls_.unlinkAt(info.get(), record.c_str(), 0) != 0 && error.empty()) {
                error = ErrorText(errno);
            }
        }
    }
    if (files.valid()) {
        std::vector<std::pair<std::string, unsigned char>> leftovers;
        ReadDirectoryEntries(calls_, files.get(), [&](std::string_view name, unsigned char type) {
            leftovers.emplace_back(name, type);
        });
        for (const auto& [name, type] : leftovers) {
            removeEntry(files.get(), name, type, error);
        }
    }
    return error.empty() ? Status::Success() : Status::Failure(error);
}

// Removes the entry `name` of `dir` and, for a folder, everything in it; true when nothing is
// left at the name, also when nothing was there. Anything the listing did not call a folder
// goes by one unlinkat, which never follows a link and refuses a folder; only a folder is
// looked at more closely.
bool Trash::removeEntry(int dir, const std::string& name, unsigned char type, std::string& error) {
    if (type != DT_DIR) {
        if (calls_.unlinkAt(dir, name.c_str(), 0) == 0 || errno == ENOENT) {
            return true;
        }
        if (errno != EISDIR && errno != EPERM) {
            if (error.empty()) {
                error = ErrorText(errno);
            }
            return false;
        }
    }
    return removeTree(dir, name, error);
}

// Removes a folder with everything in it. Links are removed as links, never followed: every
// step opens relative to its parent with O_NOFOLLOW.
bool Trash::removeTree(int dir, const std::string& name, std::string& error) {
    auto fail = [&] {
        if (error.empty()) {
            error = ErrorText(errno);
        }
        return false;
    };
    struct stat st;
    if (calls_.statAt(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT || fail();
    }
    if (!S_ISDIR(st.st_mode)) {
        return calls_.unlinkAt(dir, name.c_str(), 0) == 0 || fail();
    }
    // A folder without read and write permission cannot be listed or lose its entries.
    if ((st.st_mode & S_IRWXU) != S_IRWXU) {
        (void)calls_.changeModeAt(dir, name.c_str(), (st.st_mode & 07777) | S_IRWXU);
    }
    FileDescriptor fd(calls_,
                      calls_.openAt(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!fd.valid()) {
        return fail();
    }
    std::vector<std::pair<std::string, unsigned char>> children;
    if (!ReadDirectoryEntries(calls_, fd.get(), [&](std::string_view child, unsigned char type) {
            children.emplace_back(child, type);
        })) {
        return fail();
    }
    bool all = true;
    for (const auto& [child, type] : children) {
        all &= removeEntry(fd.get(), child, type, error);
    }
    fd.reset();
    return (all && calls_.unlinkAt(dir, name.c_str(), AT_REMOVEDIR) == 0) || fail();
}

}  // namespace tidora::posix
