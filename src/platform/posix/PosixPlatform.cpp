#include "platform/posix/PosixPlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/posix/FolderEntries.h"
#include "platform/posix/HostNames.h"

extern char** environ;

namespace tidora::posix {

namespace {

// The status for the failed call that set errno: "missing" only when the object does not exist.
Status Errno() {
    return errno == ENOENT ? Status::Missing(ErrorText(errno)) : Status::Failure(ErrorText(errno));
}
Status NotFound() {
    return Status::Missing(ErrorText(ENOENT));
}

// A cleanup thread pays for itself only with enough rows to remove.
constexpr std::size_t kRowsPerThread = 32;
constexpr std::size_t kMaxCleanupThreads = 4;

// Where each of at most `parts` runs of `paths` begins: near equal lengths, each cut moved on to
// where the folder changes, so that no folder is split between two runs.
std::vector<std::size_t> RunStarts(const std::vector<std::string_view>& paths, std::size_t parts) {
    auto folderOf = [&](std::size_t row) {
        std::string_view path = paths[row];
        return path.substr(0, path.rfind('\\') + 1);
    };
    std::vector<std::size_t> starts{0};
    for (std::size_t part = 1; part < parts; ++part) {
        std::size_t cut = std::max(starts.back() + 1, paths.size() * part / parts);
        while (cut < paths.size() && folderOf(cut) == folderOf(cut - 1)) {
            ++cut;
        }
        if (cut >= paths.size()) {
            break;
        }
        starts.push_back(cut);
    }
    return starts;
}

bool IsAddressableKind(mode_t mode) {
    return S_ISREG(mode) || S_ISDIR(mode) || S_ISLNK(mode);
}

class ListedDirectoryEntry : public DirectoryEntry {
public:
    ListedDirectoryEntry(SystemCalls& calls, const std::string& folder, const std::string& names)
        : calls_(calls), folder_(folder), names_(names) {}

    void set(FolderEntry& entry) { entry_ = &entry; }

    std::string_view name() const override {
        return std::string_view(names_).substr(entry_->nameOffset, entry_->nameLength);
    }
    bool isDirectory() const override { return entry_->directory; }

    // Most entries are never asked for their size, so the stat waits until one is.
    std::uint64_t size() const override {
        if (!entry_->sizeKnown) {
            entry_->sizeKnown = true;
            std::string path = JoinHostPath(
                folder_, std::string_view(names_).substr(entry_->hostOffset, entry_->hostLength));
            struct stat st;
            if (calls_.statAt(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                entry_->size = static_cast<std::uint64_t>(st.st_size);
            }
        }
        return entry_->directory ? 0 : entry_->size;
    }

private:
    SystemCalls& calls_;
    const std::string& folder_;
    const std::string& names_;
    FolderEntry* entry_ = nullptr;
};

// A name that stays inside its folder: no empty, "." or ".." name, no "/", ":" or NUL in it.
// One pass over the name: a cleanup asks this once per row.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == ':' || c == '\0'; });
}

std::vector<std::string> SplitComponents(std::string_view text, bool& valid) {
    std::vector<std::string> parts;
    valid = true;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\\', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view part = text.substr(pos, end - pos);
        if (!IsPlainName(part)) {
            valid = false;
            return {};
        }
        parts.emplace_back(part);
        pos = end + 1;
    }
    return parts;
}

int DriveIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a';
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A';
    }
    return -1;
}

// The drive of a path "X:\rest" (UTF-8) and its rest without a final "\"; -1 when the path
// names no drive.
int DriveAndRest(const std::optional<std::string>& utf8, std::string_view& rest) {
    if (!utf8 || utf8->size() < 3 || (*utf8)[1] != ':' || (*utf8)[2] != '\\') {
        return -1;
    }
    rest = std::string_view(*utf8).substr(3);
    if (!rest.empty() && rest.back() == '\\') {
        rest.remove_suffix(1);
    }
    return DriveIndex((*utf8)[0]);
}

LocalTime HostLocalTime() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    ::localtime_r(&now.tv_sec, &parts);
    return {parts.tm_year + 1900,
            parts.tm_mon + 1,
            parts.tm_mday,
            parts.tm_hour,
            parts.tm_min,
            parts.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000)};
}

}  // namespace

PosixPlatform::PosixPlatform(HostConfig config, std::shared_ptr<SystemCalls> calls,
                             std::optional<MountTable> mounts)
    : config_(std::move(config)),
      calls_(calls ? std::move(calls) : std::make_shared<SystemCalls>()),
      mounts_(mounts ? std::move(*mounts) : MountTable::ReadHost()),
      trash_(*calls_, config_, mounts_, [this] { return localTime(); }) {}

std::optional<PosixPlatform::Location> PosixPlatform::locate(std::string_view path, bool caseless) {
    auto utf8 = ProgramTextToUtf8(path);
    if (!utf8 || utf8->size() < 3 || (*utf8)[1] != ':' || (*utf8)[2] != '\\') {
        return std::nullopt;
    }
    int drive = DriveIndex((*utf8)[0]);
    if (drive < 0 || config_.drives[drive].root.empty()) {
        return std::nullopt;
    }
    const std::string& root = config_.drives[drive].root;
    std::string_view rest = std::string_view(*utf8).substr(3);
    if (!rest.empty() && rest.back() == '\\') {
        rest.remove_suffix(1);  // a folder path
    }
    if (rest.empty()) {
        return Location{root, drive, true};
    }
    bool valid = false;
    std::vector<std::string> names = SplitComponents(rest, valid);
    if (!valid) {
        return std::nullopt;
    }
    std::string exact = root;
    for (const std::string& name : names) {
        exact = JoinHostPath(exact, name);
    }
    struct stat st;
    if (caseless && calls_->statAt(AT_FDCWD, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno == ENOENT) {
        return Location{caselessPath(root, names), drive, false};
    }
    return Location{exact, drive, false};
}

std::string PosixPlatform::caselessPath(const std::string& root,
                                        const std::vector<std::string>& names) {
    std::string path = root;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string exact = JoinHostPath(path, names[i]);
        struct stat st;
        if (calls_->statAt(AT_FDCWD, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            path = exact;
            continue;
        }
        std::vector<std::string> matches;
        FileDescriptor fd(*calls_, calls_->openAt(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY));
        if (fd.valid()) {
            ReadDirectoryEntries(*calls_, fd.get(), [&](std::string_view name, unsigned char) {
                if (EqualIgnoringAsciiCase(name, names[i])) {
                    matches.emplace_back(name);
                }
            });
        }
        // Several spellings of one name: none of them is meant more than another.
        path = JoinHostPath(path, matches.size() == 1 ? matches[0] : names[i]);
    }
    return path;
}

bool PosixPlatform::listDirectory(std::string_view folder, const DirectoryVisitor& visit) {
    auto location = locate(folder, false);
    if (!location) {
        return false;
    }
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
    int raw = calls_->openAt(AT_FDCWD, location->path.c_str(), kFlags);
    if (raw < 0 && errno == ENOENT) {
        location = locate(folder, true);
        raw = calls_->openAt(AT_FDCWD, location->path.c_str(), kFlags);
    }
    FileDescriptor fd(*calls_, raw);
    if (!fd.valid()) {
        return false;
    }

    const std::string& here = location->path;
    FolderEntries listing;
    const bool read = listing.read(*calls_, fd.get(), here, mounts_);
    fd.reset();  // a deep walk holds no descriptor while it visits
    if (!read) {
        return false;
    }
    ListedDirectoryEntry current(*calls_, here, listing.names());
    for (FolderEntry& entry : listing.entries()) {
        current.set(entry);
        visit(current);
    }
    return true;
}

EntryKind PosixPlatform::entryKind(std::string_view path) {
    auto location = locate(path);
    struct stat st;
    if (!location ||
        calls_->statAt(AT_FDCWD, location->path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsAddressableKind(st.st_mode)) {
        return EntryKind::None;
    }
    return S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::File;
}

std::optional<FoundEntry> PosixPlatform::findEntry(std::string_view path) {
    auto location = locate(path);
    struct stat st;
    if (!location || location->isRoot ||
        calls_->statAt(AT_FDCWD, location->path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsAddressableKind(st.st_mode)) {
        return std::nullopt;
    }
    auto name = ProgramNameOf(location->path.substr(location->path.rfind('/') + 1));
    if (!name) {
        return std::nullopt;
    }
    return FoundEntry{*name, S_ISDIR(st.st_mode)};
}

int PosixPlatform::openParent(std::string_view path, LeafCase rule, Location& where,
                              std::string& leaf) {
    auto utf8 = ProgramTextToUtf8(path);
    std::string_view rest;
    int drive = DriveAndRest(utf8, rest);
    if (drive < 0 || config_.drives[drive].root.empty()) {
        errno = ENOENT;
        return -1;
    }
    const std::string& root = config_.drives[drive].root;
    where = Location{root, drive, rest.empty()};
    if (where.isRoot) {
        errno = EBUSY;
        return -1;
    }
    bool valid = false;
    std::vector<std::string> names = SplitComponents(rest, valid);
    if (!valid) {
        errno = ENOENT;
        return -1;
    }
    // The drive's own folder is where the program's world begins, and it is no link either: a
    // drive folder swapped for one would lead the whole cleanup elsewhere. Below it, every step
    // is taken relative to the folder opened before, and a link is never a step.
    constexpr int kStep = O_PATH | O_DIRECTORY | O_NOFOLLOW;
    int dir = calls_->openAt(AT_FDCWD, root.c_str(), kStep);
    for (std::size_t i = 0; dir >= 0 && i + 1 < names.size(); ++i) {
        int next = calls_->openAt(dir, names[i].c_str(), kStep);
        int error = errno;
        calls_->close(dir);
        errno = error;
        dir = next;
        where.path = JoinHostPath(where.path, names[i]);
    }
    if (dir < 0) {
        return -1;
    }
    leaf = names.back();
    struct stat st;
    if (rule == LeafCase::Anywhere &&
        calls_->statAt(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        std::vector<std::string> matches;
        FileDescriptor listing(*calls_, calls_->openAt(dir, ".", O_RDONLY | O_DIRECTORY));
        if (listing.valid()) {
            ReadDirectoryEntries(*calls_, listing.get(), [&](std::string_view name, unsigned char) {
                if (EqualIgnoringAsciiCase(name, leaf)) {
                    matches.emplace_back(name);
                }
            });
        }
        if (matches.size() == 1) {
            leaf = matches[0];
        }
    }
    where.path = JoinHostPath(where.path, leaf);
    return dir;
}

Result<EntryKind> PosixPlatform::entryKindIfKnown(std::string_view path) {
    Location where;
    std::string leaf;
    FileDescriptor dir(*calls_, openParent(path, LeafCase::Exact, where, leaf));
    struct stat st;
    if (dir.valid() && calls_->statAt(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!IsAddressableKind(st.st_mode)) {
            return Result<EntryKind>::Failure(ErrorText(EINVAL));  // a FIFO still stands there
        }
        return Result<EntryKind>::Success(S_ISDIR(st.st_mode) ? EntryKind::Directory
                                                              : EntryKind::File);
    }
    if (!dir.valid() && where.isRoot) {
        return Result<EntryKind>::Success(EntryKind::Directory);
    }
    // Only "does not exist" is an answer; a folder without search permission, a name too long
    // or a link in the way say nothing about what stands there.
    return errno == ENOENT ? Result<EntryKind>::Missing(ErrorText(ENOENT))
                           : Result<EntryKind>::Failure(ErrorText(errno));
}

// During a cleanup, a regular file that a running process holds open or mapped is in use and
// stays, as Windows refuses to delete it.
Status PosixPlatform::checkNotInUse(const struct stat& object) const {
    if (!openFiles_ || !S_ISREG(object.st_mode) ||
        !openFiles_->contains(object.st_dev, object.st_ino)) {
        return Status::Success();
    }
    return Status::Failure(std::string(kFileInUseText));
}

FileDescriptor PosixPlatform::openParentForRemoval(std::string_view path, Location& where,
                                                   std::string& leaf, int& dir, KeptFolders& kept) {
    if (!inCleanup_) {
        dir = openParent(path, LeafCase::Exact, where, leaf);
        return FileDescriptor(*calls_, dir);
    }
    dir = -1;
    FileDescriptor none(*calls_, -1);
    auto utf8 = ProgramTextToUtf8(path);
    std::string_view rest;
    int drive = DriveAndRest(utf8, rest);
    if (drive < 0 || config_.drives[drive].root.empty()) {
        errno = ENOENT;
        return none;
    }
    // The host path is left empty: most rows are removed by descriptor and name alone, and a
    // move to the trash builds it from the kept folder (hostPathOf).
    where.drive = drive;
    where.isRoot = rest.empty();
    if (where.isRoot) {
        errno = EBUSY;
        return none;
    }
    std::size_t separator = rest.rfind('\\');
    std::string_view parent =
        separator == std::string_view::npos ? std::string_view() : rest.substr(0, separator);
    std::string_view name = separator == std::string_view::npos ? rest : rest.substr(separator + 1);
    if (!IsPlainName(name)) {
        errno = ENOENT;
        return none;
    }
    dir = keepFolders(kept, drive, parent);
    if (dir >= 0) {
        leaf = name;
    }
    return none;
}

std::string PosixPlatform::hostPathOf(const Location& where, const std::string& leaf,
                                      const KeptFolders& kept) const {
    return inCleanup_ ? JoinHostPath(kept.hostFolder, leaf) : where.path;
}

// Makes the kept folders those from the drive's root down to `parent` (components separated by
// "\", empty for the root itself) and returns the deepest one's descriptor, or -1 with errno
// set. Folders already kept on the way are reused; the others are opened as openParent opens
// them, one step at a time from the one above, never through a link. After a failure the
// folders that could be opened stay kept: each is still a real folder on the way.
int PosixPlatform::keepFolders(KeptFolders& kept, int drive, std::string_view parent) {
    if (kept.drive == drive && kept.fds.size() == kept.names.size() + 1 && parent == kept.parent) {
        return kept.fds.back();
    }
    bool valid = true;
    std::vector<std::string> names;
    if (!parent.empty()) {
        names = SplitComponents(parent, valid);
    }
    if (!valid) {
        errno = ENOENT;
        return -1;
    }
    std::size_t same = 0;  // how many kept descriptors lie on the new way
    if (kept.drive == drive && !kept.fds.empty()) {
        same = 1;
        while (same < kept.fds.size() && same - 1 < names.size() &&
               kept.names[same - 1] == names[same - 1]) {
            ++same;
        }
    }
    while (kept.fds.size() > same) {
        calls_->close(kept.fds.back());
        kept.fds.pop_back();
    }
    kept.drive = drive;
    kept.names = std::move(names);
    kept.parent = parent;
    constexpr int kStep = O_PATH | O_DIRECTORY | O_NOFOLLOW;
    if (kept.fds.empty()) {
        int root = calls_->openAt(AT_FDCWD, config_.drives[drive].root.c_str(), kStep);
        if (root < 0) {
            return -1;
        }
        kept.fds.push_back(root);
    }
    while (kept.fds.size() < kept.names.size() + 1) {
        int next = calls_->openAt(kept.fds.back(), kept.names[kept.fds.size() - 1].c_str(), kStep);
        if (next < 0) {
            return -1;
        }
        kept.fds.push_back(next);
    }
    // Joined in place, as JoinHostPath joins, without a new string per level.
    kept.hostFolder = config_.drives[drive].root;
    for (const std::string& name : kept.names) {
        if (kept.hostFolder.empty() || kept.hostFolder.back() != '/') {
            kept.hostFolder += '/';
        }
        kept.hostFolder += name;
    }
    return kept.fds.back();
}

void PosixPlatform::forgetKeptFolders(KeptFolders& kept) {
    for (int fd : kept.fds) {
        calls_->close(fd);
    }
    kept = KeptFolders{};
}

void PosixPlatform::beginCleanup() {
    openFiles_ = OpenFileSet::Read(*calls_);
    inCleanup_ = true;
    trash_.beginSession();
}

void PosixPlatform::forgetAllKeptFolders() {
    forgetKeptFolders(kept_);
    for (KeptFolders& helper : helperKept_) {
        forgetKeptFolders(helper);
    }
    helperKept_.clear();
}

void PosixPlatform::endCleanup() {
    trash_.endSession();
    helpers_.reset();
    forgetAllKeptFolders();
    inCleanup_ = false;
    openFiles_.reset();
}

// A file's own mode never keeps it from being removed on posix (its folder's write permission
// does), so there is nothing to clear; changing it would change a file that may stay, or a
// hard link's twin outside the drive.
void PosixPlatform::clearAttributes(std::string_view) {}

Status PosixPlatform::deleteFile(std::string_view path) {
    return cleanFile(path, false);
}

// One row's file: one look at what stands there (no folder, nothing but a file or a link, not in
// use), then one removal or one move, both relative to the row's folder.
Status PosixPlatform::cleanFile(std::string_view path, bool toRecycleBin) {
    return cleanFileIn(kept_, path, toRecycleBin);
}

Status PosixPlatform::cleanFileIn(KeptFolders& kept, std::string_view path, bool toRecycleBin) {
    Location where;
    std::string leaf;
    int dir = -1;
    FileDescriptor own = openParentForRemoval(path, where, leaf, dir, kept);
    if (dir < 0) {
        return where.isRoot ? Status::Failure(ErrorText(EISDIR)) : Errno();
    }
    struct stat st;
    if (calls_->statAt(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return Errno();
    }
    if (S_ISDIR(st.st_mode)) {
        return Status::Failure(ErrorText(EISDIR));
    }
    if (!IsAddressableKind(st.st_mode)) {
        return Status::Failure(ErrorText(EINVAL));  // not a file the program could have listed
    }
    if (Status free = checkNotInUse(st); !free) {
        return free;
    }
    if (toRecycleBin) {
        return trash_.move(dir, leaf, hostPathOf(where, leaf, kept), st);
    }
    return calls_->unlinkAt(dir, leaf.c_str(), 0) == 0 ? Status::Success() : Errno();
}

// Removals in different folders do not wait for each other in the kernel, while removals in
// one folder do; so the rows are cut into runs of whole folders, and the runs are removed side
// by side, one thread each. Every thread reaches its folders through folders kept for it alone,
// opened by the same no-follow walk, so each row is refused or removed exactly as cleanFile
// would do it. Moves to the trash share the trash's folders and names, and stay on one thread.
std::vector<Status> PosixPlatform::cleanFiles(const std::vector<std::string_view>& paths,
                                              bool toRecycleBin) {
    if (!inCleanup_ || toRecycleBin || paths.size() < 2 * kRowsPerThread) {
        return Platform::cleanFiles(paths, toRecycleBin);
    }
    if (!helpers_) {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        helpers_ = std::make_unique<HelperThreads>(std::min(cores, kMaxCleanupThreads) - 1);
        helperKept_.resize(helpers_->count());
    }
    const std::vector<std::size_t> starts =
        RunStarts(paths, std::min(helpers_->count() + 1, paths.size() / kRowsPerThread));
    std::vector<Status> statuses(paths.size());
    helpers_->run(starts.size(), [&](std::size_t run) {
        KeptFolders& kept = run == 0 ? kept_ : helperKept_[run - 1];
        const std::size_t end = run + 1 < starts.size() ? starts[run + 1] : paths.size();
        for (std::size_t row = starts[run]; row < end; ++row) {
            statuses[row] = cleanFileIn(kept, paths[row], false);
        }
    });
    return statuses;
}

Status PosixPlatform::removeDirectory(std::string_view path) {
    Location where;
    std::string leaf;
    int dir = -1;
    FileDescriptor own = openParentForRemoval(path, where, leaf, dir, kept_);
    if (dir < 0) {
        return Errno();
    }
    return calls_->unlinkAt(dir, leaf.c_str(), AT_REMOVEDIR) == 0 ? Status::Success() : Errno();
}

Status PosixPlatform::renameFile(std::string_view from, std::string_view to) {
    Location source, target;
    std::string sourceLeaf, targetLeaf;
    FileDescriptor sourceDir(*calls_, openParent(from, LeafCase::Anywhere, source, sourceLeaf));
    if (!sourceDir.valid()) {
        return source.isRoot ? NotFound() : Errno();
    }
    FileDescriptor targetDir(*calls_, openParent(to, LeafCase::Anywhere, target, targetLeaf));
    if (!targetDir.valid()) {
        return target.isRoot ? NotFound() : Errno();
    }
    if (source.drive != target.drive) {
        return Status::Failure(ErrorText(EXDEV));
    }
    if (target.path == source.path) {
        // Only the letter case changes: the target is the source itself.
        auto written = ProgramTextToUtf8(to);
        if (written && !written->empty() && written->back() == '\\') {
            written->pop_back();
        }
        if (!written || written->substr(written->rfind('\\') + 1) == sourceLeaf) {
            return Status::Success();
        }
        auto name = written->substr(written->rfind('\\') + 1);
        return calls_->renameAt(sourceDir.get(), sourceLeaf.c_str(), targetDir.get(), name.c_str(),
                                0) == 0
                   ? Status::Success()
                   : Errno();
    }
    return RenameNoReplace(*calls_, sourceDir.get(), sourceLeaf.c_str(), targetDir.get(),
                           targetLeaf.c_str()) == 0
               ? Status::Success()
               : Errno();
}

Result<std::vector<std::uint8_t>> PosixPlatform::readFile(std::string_view path) {
    using Bytes = Result<std::vector<std::uint8_t>>;
    auto location = locate(path);
    if (!location) {
        return Bytes::Missing(ErrorText(ENOENT));
    }
    std::vector<std::uint8_t> bytes;
    FileRead read = ReadRegularFile(*calls_, AT_FDCWD, location->path.c_str(), bytes);
    if (!read.ok) {
        return read.missing ? Bytes::Missing(read.error) : Bytes::Failure(read.error);
    }
    return Bytes::Success(std::move(bytes));
}

Status PosixPlatform::writeFileAtomic(std::string_view path,
                                      const std::vector<std::uint8_t>& bytes) {
    auto location = locate(path);
    if (!location || location->isRoot) {
        return NotFound();
    }
    const std::string& target = location->path;
    std::string leaf = target.substr(target.rfind('/') + 1);
    // A file without its owner's write permission is read-only, as the user made it: Windows
    // refuses to replace a read-only file, and so does this.
    struct stat old;
    const bool exists = calls_->statAt(AT_FDCWD, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISREG(old.st_mode);
    if (exists && !(old.st_mode & S_IWUSR)) {
        return Status::Failure("the file is read-only");
    }
    removeStaleTemporaries(HostParent(target), leaf);
    std::string temporary;
    static std::atomic<unsigned> counter{0};
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary =
            JoinHostPath(HostParent(target), "." + leaf + ".tmp-" + std::to_string(::getpid()) +
                                                 "-" + std::to_string(counter++));
        raw = calls_->openAt(AT_FDCWD, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                             0666);
        if (raw < 0 && errno != EEXIST) {
            return Errno();
        }
    }
    if (raw < 0) {
        return Errno();
    }
    FileDescriptor fd(*calls_, raw);
    // The new file keeps the old one's permissions: a settings file the user made private
    // stays private.
    if (exists) {
        (void)calls_->changeModeAt(AT_FDCWD, temporary.c_str(), old.st_mode & 07777);
    }
    auto fail = [&](int error) {
        fd.reset();
        calls_->unlinkAt(AT_FDCWD, temporary.c_str(), 0);
        return Status::Failure(ErrorText(error));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        long count = calls_->write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (count <= 0) {
            return fail(count < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(count);
    }
    if (calls_->sync(fd.get()) != 0) {
        return fail(errno);
    }
    if (!fd.reset()) {
        return fail(errno);
    }
    if (calls_->renameAt(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), 0) != 0) {
        return fail(errno);
    }
    // The rename itself reaches the disk with its folder. The file is in place whatever this
    // answers, so a failure here is not reported as a failed save.
    FileDescriptor folder(
        *calls_, calls_->openAt(AT_FDCWD, HostParent(target).c_str(), O_RDONLY | O_DIRECTORY));
    if (folder.valid()) {
        (void)calls_->sync(folder.get());
    }
    return Status::Success();
}

// A save interrupted by a kill leaves its ".NAME.tmp-PID-N"; the next save of the same file
// removes those whose process is gone. A live process's file may be a save in progress.
void PosixPlatform::removeStaleTemporaries(const std::string& folder, const std::string& leaf) {
    const std::string prefix = "." + leaf + ".tmp-";
    FileDescriptor dir(*calls_, calls_->openAt(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (!dir.valid()) {
        return;
    }
    std::vector<std::string> stale;
    ReadDirectoryEntries(*calls_, dir.get(), [&](std::string_view name, unsigned char) {
        if (!name.starts_with(prefix)) {
            return;
        }
        std::string_view rest = name.substr(prefix.size());
        std::size_t dash = rest.find('-');
        std::string_view pid = rest.substr(0, dash);
        std::string_view count = dash == std::string_view::npos ? "" : rest.substr(dash + 1);
        auto digits = [](std::string_view text) {
            return !text.empty() && text.size() < 11 &&
                   text.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (!digits(pid) || !digits(count)) {
            return;
        }
        auto process = static_cast<pid_t>(std::stol(std::string(pid)));
        if (process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH) {
            stale.emplace_back(name);
        }
    });
    for (const std::string& name : stale) {
        struct stat st;
        if (calls_->statAt(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            (void)calls_->unlinkAt(dir.get(), name.c_str(), 0);
        }
    }
}

Status PosixPlatform::moveToRecycleBin(std::string_view path) {
    Location where;
    std::string leaf;
    int dir = -1;
    FileDescriptor own = openParentForRemoval(path, where, leaf, dir, kept_);
    if (dir < 0) {
        return Errno();
    }
    struct stat st;
    if (calls_->statAt(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return Errno();
    }
    if (Status free = checkNotInUse(st); !free) {
        return free;
    }
    return trash_.move(dir, leaf, hostPathOf(where, leaf, kept_), st);
}

Status PosixPlatform::emptyRecycleBin() {
    std::vector<std::string> fixedRoots;
    for (const DriveConfig& drive : config_.drives) {
        if (drive.type == DriveType::Fixed && !drive.root.empty()) {
            fixedRoots.push_back(drive.root);
        }
    }
    return trash_.empty(fixedRoots);
}

DriveType PosixPlatform::driveType(std::string_view root) {
    bool rootForm = (root.size() == 2 || (root.size() == 3 && root[2] == '\\')) && root[1] == ':';
    int drive = rootForm ? DriveIndex(root[0]) : -1;
    return drive < 0 ? DriveType::NoRootDir : config_.drives[drive].type;
}

std::optional<std::string> PosixPlatform::windowsDirectory() {
    return config_.windowsDirectory;
}

std::optional<std::string> PosixPlatform::systemDirectory() {
    return config_.systemDirectory;
}

std::optional<OsVersion> PosixPlatform::osVersion() {
    return config_.osVersion;
}

std::optional<std::string> PosixPlatform::environmentValue(std::string_view name) const {
    for (const auto& [key, value] : config_.environment) {
        if (EqualIgnoringAsciiCase(key, name)) {
            return value;
        }
    }
    if (!config_.useProcessEnvironment) {
        return std::nullopt;
    }
    auto hostName = ProgramTextToUtf8(name);
    for (char** variable = environ; hostName && variable && *variable; ++variable) {
        std::string_view entry(*variable);
        std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos &&
            EqualIgnoringAsciiCase(entry.substr(0, equals), *hostName)) {
            return Utf8ToProgramText(entry.substr(equals + 1));
        }
    }
    return std::nullopt;
}

// "%name%" is replaced by the variable's value; an unknown name, or a "%" without a partner,
// stays as written.
std::optional<std::string> PosixPlatform::expandEnvironmentStrings(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t open = text.find('%', pos);
        if (open == std::string_view::npos) {
            break;
        }
        std::size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        out += text.substr(pos, open - pos);
        std::string_view name = text.substr(open + 1, close - open - 1);
        auto value = name.empty() ? std::nullopt : environmentValue(name);
        if (value) {
            out += *value;
            pos = close + 1;
        } else {
            out += text.substr(open, close - open);  // the closing "%" may open the next name
            pos = close;
        }
    }
    out += text.substr(pos);
    return out;
}

std::optional<std::string> PosixPlatform::readUserRegistryString(std::string_view key,
                                                                 std::string_view value) {
    const std::string_view wanted = TrimRegistryKey(key);
    for (const auto& [name, values] : config_.registry) {
        if (!EqualIgnoringAsciiCase(name, wanted)) {
            continue;
        }
        for (const auto& [valueName, text] : values) {
            if (EqualIgnoringAsciiCase(valueName, value)) {
                return text;
            }
        }
        return std::string();
    }
    return std::nullopt;
}

std::uint32_t PosixPlatform::tickCount() {
    if (config_.fixedTickCount) {
        return *config_.fixedTickCount;
    }
    timespec uptime{};
    ::clock_gettime(CLOCK_BOOTTIME, &uptime);
    auto ms = static_cast<std::uint64_t>(uptime.tv_sec) * 1000 +
              static_cast<std::uint64_t>(uptime.tv_nsec / 1000000);
    return static_cast<std::uint32_t>(ms);
}

LocalTime PosixPlatform::localTime() {
    return config_.fixedLocalTime ? *config_.fixedLocalTime : HostLocalTime();
}

// The long time format of a Simplified Chinese system: hour without a leading zero.
std::string PosixPlatform::longTimeText(const LocalTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

std::optional<std::string> PosixPlatform::programPathOf(const std::string& hostPath) const {
    int best = -1;
    for (int drive = 0; drive < 26; ++drive) {
        const std::string& root = config_.drives[drive].root;
        bool under =
            !root.empty() && (root == "/" || hostPath == root || hostPath.starts_with(root + "/"));
        if (under && (best < 0 || root.size() > config_.drives[best].root.size())) {
            best = drive;
        }
    }
    if (best < 0) {
        return std::nullopt;
    }
    const std::string& root = config_.drives[best].root;
    std::string rest =
        hostPath.substr(root == "/" ? 1 : std::min(hostPath.size(), root.size() + 1));
    std::string utf8 = std::string(1, static_cast<char>('A' + best)) + ":\\";
    for (char c : rest) {
        if (c == '\\' || c == ':') {
            return std::nullopt;
        }
        utf8 += c == '/' ? '\\' : c;
    }
    return Utf8ToProgramText(utf8);
}

Status PosixPlatform::shellOpen(std::string_view path) {
    auto location = locate(path);
    if (!location) {
        return NotFound();
    }
    if (config_.shellOpenLog) {
        std::ofstream log(*config_.shellOpenLog, std::ios::app);
        log << location->path << '\n';
        return log ? Status::Success() : Errno();
    }
    // Detached: the opener's child is adopted by init, so nothing is left to reap.
    pid_t child = ::fork();
    if (child < 0) {
        return Errno();
    }
    if (child == 0) {
        ::setsid();
        if (::fork() == 0) {
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("xdg-open", "xdg-open", location->path.c_str(), static_cast<char*>(nullptr));
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return Status::Success();
}

std::optional<std::string> PosixPlatform::hostPath(std::string_view path) {
    auto location = locate(path);
    if (!location) {
        return std::nullopt;
    }
    return location->path;
}

}  // namespace tidora::posix
