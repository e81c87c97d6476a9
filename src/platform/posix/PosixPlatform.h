#pragma once

// The platform on a posix host, answering from a HostConfig: the host's own values, or a
// sandbox's.

#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/HelperThreads.h"
#include "platform/posix/HostConfig.h"
#include "platform/posix/Mounts.h"
#include "platform/posix/OpenFiles.h"
#include "platform/posix/SystemCalls.h"
#include "platform/posix/Trash.h"

namespace tidora::posix {

// The file that makes the executable's folder the Program folder (a portable copy). The build
// puts one beside the executables it makes.
inline constexpr const char* kPortableMarker = "tidora.portable";

// What a folder beside the executable says about it (ProgramFolder.cpp): not the Program
// folder, marked as one but holding none of the program's files yet, or holding them.
enum class PortableFolderState { None, Marked, InUse };
PortableFolderState PortableFolder(const std::string& hostFolder);

class PosixPlatform : public Platform {
public:
    // `calls` defaults to the real system calls, `mounts` to the host's mount table.
    explicit PosixPlatform(HostConfig config, std::shared_ptr<SystemCalls> calls = nullptr,
                           std::optional<MountTable> mounts = std::nullopt);
    ~PosixPlatform() override { forgetAllKeptFolders(); }
    PosixPlatform(const PosixPlatform&) = delete;
    PosixPlatform& operator=(const PosixPlatform&) = delete;

    bool listDirectory(std::string_view folder, const DirectoryVisitor& visit) override;
    std::unique_ptr<FolderWalk> walkFolders(FolderWalkOptions options) override;
    EntryKind entryKind(std::string_view path) override;
    Result<EntryKind> entryKindIfKnown(std::string_view path) override;
    std::optional<FoundEntry> findEntry(std::string_view path) override;
    void clearAttributes(std::string_view path) override;
    Status deleteFile(std::string_view path) override;
    Status cleanFile(std::string_view path, bool toRecycleBin) override;
    std::vector<Status> cleanFiles(const std::vector<std::string_view>& paths,
                                   bool toRecycleBin) override;
    Status removeDirectory(std::string_view path) override;
    Status renameFile(std::string_view from, std::string_view to) override;
    Result<std::vector<std::uint8_t>> readFile(std::string_view path) override;
    Status writeFileAtomic(std::string_view path, const std::vector<std::uint8_t>& bytes) override;
    Status moveToRecycleBin(std::string_view path) override;
    Status emptyRecycleBin() override;
    void beginCleanup() override;
    void endCleanup() override;
    DriveType driveType(std::string_view root) override;
    std::optional<std::string> windowsDirectory() override;
    std::optional<std::string> systemDirectory() override;
    std::optional<OsVersion> osVersion() override;
    std::optional<std::string> expandEnvironmentStrings(std::string_view text) override;
    std::optional<std::string> readUserRegistryString(std::string_view key,
                                                      std::string_view value) override;
    std::uint32_t tickCount() override;
    LocalTime localTime() override;
    std::string longTimeText(const LocalTime& time) override;
    std::string programFolder() override;
    bool programFolderIsNew() override;
    std::optional<std::string> homeFolder() override { return config_.homeFolder; }
    Status shellOpen(std::string_view path) override;
    std::optional<std::string> hostPath(std::string_view path) override;
    // Drive paths of C: shown and typed as host paths, where the configuration asks for it
    // (HostPaths.cpp).
    std::string displayPath(std::string_view path) override;
    std::string pathFromUser(std::string_view text) override;

    // A program path for a host path on one of the drives; nothing when it lies on none or a
    // name in it cannot be expressed.
    std::optional<std::string> programPathOf(const std::string& hostPath) const;

private:
    struct Location {
        std::string path;  // host path
        int drive = 0;     // 0 for A:
        bool isRoot = false;
    };

    // Maps "X:\a\b" onto the drive's folder. Empty, "." and ".." components are refused, so no
    // path leaves its drive by name. With `caseless`, a component that does not exist as
    // written is matched against the folder's names without regard to ASCII case, as Windows
    // does, when exactly one name matches.
    std::optional<Location> locate(std::string_view path, bool caseless = true);

    // For the calls that remove, move or change an entry: opens the folder that holds the path's
    // last component by walking down from the drive's root one component at a time, never
    // following a link, and puts that component's name in `leaf`. A link anywhere in the path -
    // also one that replaced a real folder after the search listed it - stops the walk
    // (ENOTDIR), so nothing outside the folders the program listed is ever reached. Returns the
    // descriptor, or -1 with errno set; a drive root sets `isRoot` and EBUSY.
    // Names are taken as written. With LeafCase::Anywhere the last component may differ in
    // ASCII case from the one name that matches, as Windows allows; removals never do that, so
    // a file that vanished never takes another spelling's file with it.
    enum class LeafCase { Exact, Anywhere };
    int openParent(std::string_view path, LeafCase rule, Location& where, std::string& leaf);
    Status checkNotInUse(const struct stat& object) const;

    // The folder that holds a path's last component, for a removal. During a cleanup the folder
    // of the previous row is kept open and reused while the rows lie in it, so a row costs no
    // walk from the root; the kept descriptor was opened by that same no-follow walk, so it
    // still means the real folder the walk reached even if a link takes its place later. `dir`
    // is the descriptor to use, or -1 with errno set; the returned descriptor closes it when the
    // cleanup does not keep it.
    struct KeptFolders;
    FileDescriptor openParentForRemoval(std::string_view path, Location& where, std::string& leaf,
                                        int& dir, KeptFolders& kept);
    // The host path of the object `openParentForRemoval` found as `leaf` in its folder.
    std::string hostPathOf(const Location& where, const std::string& leaf,
                           const KeptFolders& kept) const;
    int keepFolders(KeptFolders& kept, int drive, std::string_view parent);
    void forgetKeptFolders(KeptFolders& kept);
    void forgetAllKeptFolders();
    // cleanFile with the folders kept in `kept`: each thread of a cleanup keeps its own.
    Status cleanFileIn(KeptFolders& kept, std::string_view path, bool toRecycleBin);
    void removeStaleTemporaries(const std::string& folder, const std::string& leaf);
    std::string caselessPath(const std::string& root, const std::vector<std::string>& names);
    std::optional<std::string> environmentValue(std::string_view name) const;

    HostConfig config_;
    std::shared_ptr<SystemCalls> calls_;
    MountTable mounts_;
    Trash trash_;
    std::optional<OpenFileSet> openFiles_;  // during a cleanup only
    // During a cleanup: the folders from a drive's root down to the last row's folder, each
    // opened relative to the one above it without following a link, kept open so that the next
    // rows in them or below them cost no walk from the root.
    struct KeptFolders {
        int drive = -1;
        std::string parent;              // the last row's path below the root, up to its last
                                         // separator (UTF-8)
        std::vector<std::string> names;  // the components of `parent`
        std::vector<int> fds;            // the root's descriptor, then one per name opened
        std::string hostFolder;          // the deepest folder's host path
    };
    KeptFolders kept_;
    std::unique_ptr<HelperThreads> helpers_;  // during a cleanup, once cleanFiles needs them
    std::vector<KeptFolders> helperKept_;     // one for each helper
    bool inCleanup_ = false;
    std::optional<std::string> programFolder_;
    bool programFolderIsNew_ = false;
};

}  // namespace tidora::posix
