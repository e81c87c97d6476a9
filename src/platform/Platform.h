#pragma once

// The one seam between the program and the operating system. Every path and text that crosses it
// is a code page 936 (GB18030) byte string in the program's Windows path model ("C:\Temp\a.log");
// each realisation maps that model onto its host.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidora {

// The outcome of an operation that can fail: success, or the system's error text.
struct [[nodiscard]] Status {
    bool ok = true;
    std::string error;     // the system's error text (code page 936) when !ok
    bool missing = false;  // the failure is that nothing exists at the path

    static Status Success() { return {}; }
    static Status Failure(std::string text) { return {false, std::move(text)}; }
    static Status Missing(std::string text) { return {false, std::move(text), true}; }
    explicit operator bool() const { return ok; }
};

// A value, or the system's error text when there is none.
template <class T>
struct [[nodiscard]] Result {
    std::optional<T> value;
    std::string error;
    bool missing = false;  // the failure is that nothing exists at the path

    static Result Success(T v) { return {std::move(v), {}}; }
    static Result Failure(std::string text) { return {std::nullopt, std::move(text)}; }
    static Result Missing(std::string text) { return {std::nullopt, std::move(text), true}; }
    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
};

// The numbers GetDriveTypeA answers with.
enum class DriveType : std::uint32_t {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// What GetVersionExA reports: platform id 1 is the Windows 9x family, 2 the NT family.
struct OsVersion {
    std::uint32_t platformId = 0;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

struct LocalTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// What is at a path, without following a link: a link is a File.
enum class EntryKind { None, File, Directory };

// One entry of a directory listing. Valid only during the visitor call that receives it.
class DirectoryEntry {
public:
    virtual ~DirectoryEntry() = default;
    virtual std::string_view name() const = 0;  // code page 936 / GB18030
    virtual bool isDirectory() const = 0;       // a link is never a directory
    virtual std::uint64_t size() const = 0;     // may be fetched on first call; 0 for folders
};

using DirectoryVisitor = std::function<void(const DirectoryEntry&)>;

// The stored form of an existing entry, as a FindFirstFileA on one path reports it.
struct FoundEntry {
    std::string name;  // the name as the file system keeps it
    bool isDirectory = false;
};

// One folder listed whole, for a walk that lists folders ahead of the one who reads them.
class ListedFolder {
public:
    virtual ~ListedFolder() = default;

    // The folder's path, ending in "\".
    virtual const std::string& path() const = 0;
    // False when the folder could not be listed; it then has no entries.
    virtual bool listed() const = 0;
    // The entries as listDirectory gives them, in the same order.
    virtual std::size_t entryCount() const = 0;
    virtual std::string_view name(std::size_t index) const = 0;
    virtual bool isDirectory(std::size_t index) const = 0;
    // May be fetched on first call; 0 for folders.
    virtual std::uint64_t size(std::size_t index) = 0;
    // True for a file that `wantsSize` said the reader will not ask about: the reader passes it
    // by without testing it again. False when the walk did not ask.
    virtual bool passedBy(std::size_t) const { return false; }
};

// What a walk enters, and with how many threads it lists.
struct FolderWalkOptions {
    // How many threads list folders, the reader's own included. 1: every folder is listed on
    // the reader's thread when it asks for it; more: the others list ahead of the reader.
    // 0: one thread per core.
    unsigned threads = 0;
    // Whether a subfolder (its path, ending in "\") is to be listed at all. Called from any
    // of the walk's threads, so it must be safe to call concurrently.
    std::function<bool(std::string_view folder)> enter;
    // Whether the reader will ask for the size of file `name` in `folder`, which it does for
    // every file it records: the walk may then fetch it while listing, on its own threads, and
    // tell the reader of the others (ListedFolder::passedBy). Called like `enter`.
    std::function<bool(std::string_view folder, std::string_view name)> wantsSize;
};

class FolderWalk;

// Gives a listing back to its walk when the reader lets go of it.
struct ListedFolderRelease {
    FolderWalk* walk = nullptr;
    void operator()(ListedFolder* folder) const;
};

// A listing the reader holds. Its walk may reuse it once it is given back, so every listing
// goes back before its walk ends.
using ListedFolderPtr = std::unique_ptr<ListedFolder, ListedFolderRelease>;

// A depth-first walk whose folders may be listed ahead on other threads. The reader asks for
// the root, then for the subfolders of each listing it holds, in the order it wants them; it
// gets exactly what listDirectory would list at that moment, however many threads list.
class FolderWalk {
public:
    virtual ~FolderWalk() = default;
    virtual ListedFolderPtr root(std::string_view folder) = 0;
    // The listing of entry `index` of `parent`, a folder; nothing when the walk does not enter
    // it. A reader that lets go of a listing before it asked for each of its subfolders
    // leaves the walk: the walk lists nothing more.
    virtual ListedFolderPtr child(ListedFolder& parent, std::size_t index) = 0;

protected:
    friend struct ListedFolderRelease;
    ListedFolderPtr hold(ListedFolder* folder) { return ListedFolderPtr(folder, {this}); }
    // Called on the reader's thread when it lets go of `folder`.
    virtual void release(ListedFolder* folder) = 0;
};

inline void ListedFolderRelease::operator()(ListedFolder* folder) const {
    walk->release(folder);
}

class Platform {
public:
    virtual ~Platform() = default;

    // --- File system -------------------------------------------------------------------------

    // Lists a folder (path ending in "\") like FindFirstFileA/FindNextFileA with "*.*": hidden
    // and system entries included, "." and ".." left out, links listed as files and never
    // followed, sockets/FIFOs/devices and names the path model cannot address left out.
    // The visitor may list other folders (a recursive walk); the realisation holds no open
    // descriptor across visitor calls. Returns false when the folder cannot be listed.
    virtual bool listDirectory(std::string_view folder, const DirectoryVisitor& visit) = 0;

    // A walk over folder trees, listing ahead where the realisation can. The default lists
    // each folder through listDirectory when it is asked for.
    virtual std::unique_ptr<FolderWalk> walkFolders(FolderWalkOptions options);

    // GetFileAttributesA-style existence test. Never follows a link.
    virtual EntryKind entryKind(std::string_view path) = 0;

    // The same test for deciding whether something still stands at a path: nothing (with
    // `missing` set) only when the path certainly does not exist; a failure when the system
    // cannot tell (no search permission, a name too long), which a caller must take as "still
    // there".
    virtual Result<EntryKind> entryKindIfKnown(std::string_view path) {
        EntryKind kind = entryKind(path);
        return kind == EntryKind::None ? Result<EntryKind>::Missing("not found")
                                       : Result<EntryKind>::Success(kind);
    }

    // FindFirstFileA on one path: the entry's stored name and kind, or nothing.
    virtual std::optional<FoundEntry> findEntry(std::string_view path) = 0;

    // Removes read-only/hidden/system. Never follows a link; failures are ignored, as the
    // callers ignore them. Where a file's own attributes never keep it from being removed (posix)
    // this changes nothing.
    virtual void clearAttributes(std::string_view path) = 0;

    // DeleteFileA: removes a non-directory (a link is removed as a link).
    virtual Status deleteFile(std::string_view path) = 0;

    // One file row of a cleanup: deletes the file (as deleteFile) or moves it to the recycle bin
    // (as moveToRecycleBin) after clearing its attributes. A folder standing at the path now is
    // not the file that was chosen: it is left alone, its attributes included, and the call
    // fails. A platform may do all of it in fewer steps than these calls take one by one.
    virtual Status cleanFile(std::string_view path, bool toRecycleBin) {
        if (entryKind(path) == EntryKind::Directory) {
            return Status::Failure("a folder stands where the file was");
        }
        clearAttributes(path);
        return toRecycleBin ? moveToRecycleBin(path) : deleteFile(path);
    }

    // Many file rows of a cleanup, each cleaned as cleanFile cleans it; the statuses come back
    // in the rows' order. A platform may clean rows in different folders side by side.
    virtual std::vector<Status> cleanFiles(const std::vector<std::string_view>& paths,
                                           bool toRecycleBin) {
        std::vector<Status> statuses;
        statuses.reserve(paths.size());
        for (std::string_view path : paths) {
            statuses.push_back(cleanFile(path, toRecycleBin));
        }
        return statuses;
    }

    // RemoveDirectoryA: removes an empty folder; never a link.
    virtual Status removeDirectory(std::string_view path) = 0;

    // Renames a file within its folder or elsewhere on the same drive.
    virtual Status renameFile(std::string_view from, std::string_view to) = 0;

    // The whole content of a regular file. Anything else (a folder, a FIFO, a device) and a file
    // beyond a sane size are refused with a reason, never waited for. `missing` is set on the
    // failure only when the file does not exist.
    virtual Result<std::vector<std::uint8_t>> readFile(std::string_view path) = 0;

    // Writes a whole file atomically: a temporary file beside the target, flushed, then renamed
    // over it. On failure the old file is untouched and no temporary file is left behind. A
    // read-only target is refused, as Windows refuses to replace it.
    virtual Status writeFileAtomic(std::string_view path,
                                   const std::vector<std::uint8_t>& bytes) = 0;

    // --- Recycle bin -------------------------------------------------------------------------

    // Moves one file or one folder to the recycle bin, restorable. Never turns into a permanent
    // deletion: when the move cannot be done the object stays. Where the platform can make it so
    // (posix), a folder moves only while it is empty, and a path that held a file when the call
    // began never moves a folder, so nothing that was never listed goes along.
    virtual Status moveToRecycleBin(std::string_view path) = 0;

    // Empties the recycle bins of all fixed drives without asking.
    virtual Status emptyRecycleBin() = 0;

    // --- Cleanup -----------------------------------------------------------------------------

    // A cleanup of many rows starts and ends. Between the two calls the platform may answer from
    // what it learnt once at the start: on posix, which regular files running processes hold
    // open or mapped, so that deleteFile and moveToRecycleBin refuse them ("in use") as Windows
    // does. Outside a cleanup no such refusal happens. It may also keep open what the rows share
    // (on posix the folders down to the last row's folder, and the trash folders), so that a row
    // costs only its own removal.
    virtual void beginCleanup() {}
    virtual void endCleanup() {}

    // --- System ------------------------------------------------------------------------------

    // GetDriveTypeA for a root such as "c:\".
    virtual DriveType driveType(std::string_view root) = 0;

    // GetWindowsDirectoryA / GetSystemDirectoryA; nothing when there is none.
    virtual std::optional<std::string> windowsDirectory() = 0;
    virtual std::optional<std::string> systemDirectory() = 0;

    // GetVersionExA; nothing when the call fails.
    virtual std::optional<OsVersion> osVersion() = 0;

    // ExpandEnvironmentStringsA: %name% references replaced from the process environment
    // (names compared without regard to case, unknown references left as they are).
    virtual std::optional<std::string> expandEnvironmentStrings(std::string_view text) = 0;

    // Reads a string value under HKEY_CURRENT_USER. Nothing when the key cannot be opened;
    // the empty string when the key opens but the value does not exist.
    virtual std::optional<std::string> readUserRegistryString(std::string_view key,
                                                              std::string_view value) = 0;

    // GetTickCount: milliseconds since the system started, wrapping at 32 bits.
    virtual std::uint32_t tickCount() = 0;

    // The local date and time now.
    virtual LocalTime localTime() = 0;

    // The time of day of `time` in the system's long time format (for log lines).
    virtual std::string longTimeText(const LocalTime& time) = 0;

    // The Program folder, ending in "\": where schemes, kqs.ini and Videra.dat live.
    virtual std::string programFolder() = 0;

    // Whether this process created the Program folder (it did not exist before), so that a new
    // folder can be given its starter schemes exactly once.
    virtual bool programFolderIsNew() { return false; }

    // The user's home folder as a program path ending in "\"; nothing when there is none.
    virtual std::optional<std::string> homeFolder() { return std::nullopt; }

    // --- Shell -------------------------------------------------------------------------------

    // Opens a file with its associated program, or a folder in the file manager.
    virtual Status shellOpen(std::string_view path) = 0;

    // The host's own spelling of a path (UTF-8 on posix), for the windows' icon lookups.
    virtual std::optional<std::string> hostPath(std::string_view path) = 0;

    // --- Paths a person sees and types -------------------------------------------------------
    // The core and the stored files keep the drive form ("C:\tmp\"); a person on a host whose
    // paths look otherwise sees and types the host's form ("/tmp/"). Both texts are program
    // texts (code page 936 / GB18030). Where the host is Windows, or a sandbox plays Windows,
    // both conversions are the identity.

    // The path as a person should see it. A path the host cannot express is shown as it is.
    virtual std::string displayPath(std::string_view path) { return std::string(path); }

    // A path as a person typed it, in the drive form; the text as it is when it is not a host
    // path (a drive path, a variable such as %TempDir%, a location word).
    virtual std::string pathFromUser(std::string_view text) { return std::string(text); }
};

// A registry key as the registry names it: without the backslashes it may begin or end with.
inline std::string_view TrimRegistryKey(std::string_view key) {
    while (!key.empty() && key.front() == '\\') {
        key.remove_prefix(1);
    }
    while (!key.empty() && key.back() == '\\') {
        key.remove_suffix(1);
    }
    return key;
}

// The walk of a realisation that cannot list ahead: each folder listed through listDirectory on
// the reader's thread when it is asked for.
std::unique_ptr<FolderWalk> ListFoldersOnDemand(Platform& platform, FolderWalkOptions options);

// Defined here rather than in a source file, so that the interface has no key function and every
// user of it, linked with the platform or not, has its type information.
inline std::unique_ptr<FolderWalk> Platform::walkFolders(FolderWalkOptions options) {
    return ListFoldersOnDemand(*this, std::move(options));
}

// The platform for this process: the sandbox named by TIDORA_SANDBOX when that is set,
// otherwise the host.
std::unique_ptr<Platform> CreatePlatform();

}  // namespace tidora
