#pragma once

// The recycle bin on posix: the freedesktop.org Trash, so that a file manager can restore what
// the program moved there. Objects only ever move by rename: a move that cannot be a rename
// fails and the object stays where it was.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/HostConfig.h"
#include "platform/posix/Mounts.h"
#include "platform/posix/SystemCalls.h"

namespace tidora::posix {

class Trash {
public:
    Trash(SystemCalls& calls, const HostConfig& config, const MountTable& mounts,
          std::function<LocalTime()> clock);

    // Moves the entry `name` of the open folder `dir` - one file, link or empty folder, as
    // `object` describes it - into the trash of its file system. `hostPath` is where it is, for
    // the record. A folder moves
    // only while it is empty: its entry in the trash is made first and the original removed
    // after, which fails while anything lies inside - whatever the search did not list (names
    // it cannot address, unreadable folders, files made since) never goes along. A file that
    // turns into a folder during the move is put back.
    Status move(int dir, const std::string& name, const std::string& hostPath,
                const struct stat& object);

    // Between these calls (one cleanup) the trash folders are checked once per file system and
    // kept open, and the numbers given to repeated names are remembered; a move that fails
    // drops what was kept about its trash, so the next move checks the folders again.
    void beginSession();
    void endSession();

    // Empties the home trash and, where volume trashes are used, the trash folders of the
    // file systems below the given drive roots.
    Status empty(const std::vector<std::string>& fixedDriveRoots);

    ~Trash();
    Trash(const Trash&) = delete;
    Trash& operator=(const Trash&) = delete;

private:
    // A trash folder checked and held open: its files and info folders.
    struct OpenTrash {
        OpenTrash(SystemCalls& calls, dev_t device, int files, int info)
            : device(device), files(calls, files), info(calls, info) {}
        dev_t device;
        FileDescriptor files;
        FileDescriptor info;
        std::unordered_map<std::string, int> nextNumber;  // name -> the first number not tried
    };
    std::unique_ptr<OpenTrash> openTrash(const std::string& hostPath, dev_t device,
                                         Status& failure);
    std::optional<std::string> trashFor(const std::string& hostPath, dev_t device,
                                        std::string& error);
    std::optional<std::string> volumeTrash(const std::string& hostPath, dev_t device,
                                           std::string& error);
    bool ensureFolder(const std::string& path, bool createParents);
    // `trashGone` tells a failure that came from the trash's folders having gone.
    Status moveInto(OpenTrash& trash, int dir, const std::string& name, const std::string& hostPath,
                    bool folder, bool& trashGone);
    // One attempt to move an object under one name of the trash.
    struct Move {
        Status status;
        bool inTrash = false;    // the object is in the trash (its record must stay)
        bool nameTaken = false;  // the name is in use in the trash: try the next one
    };
    Move moveFile(int dir, const std::string& name, int files, const std::string& target);
    Move moveEmptyFolder(int dir, const std::string& name, int files, const std::string& target);
    Status emptyOne(int trash);
    int openVolumeTrash(const std::string& mountPoint, bool shared);
    bool removeEntry(int dir, const std::string& name, unsigned char type, std::string& error);
    bool removeTree(int dir, const std::string& name, std::string& error);

    SystemCalls& calls_;
    const HostConfig& config_;
    const MountTable& mounts_;
    std::function<LocalTime()> clock_;
    bool inSession_ = false;
    std::vector<std::unique_ptr<OpenTrash>> kept_;  // during a session
};

// The name in the trash's files folder that a record in its info folder describes
// ("a.txt.trashinfo" -> "a.txt"); nothing for a name that is no record or would name the files
// folder or the trash itself.
std::optional<std::string> TrashedNameOfRecord(std::string_view record);

// Percent-encodes a host path for the Path= line of a .trashinfo.
std::string EncodeTrashPath(std::string_view hostPath);

}  // namespace tidora::posix
