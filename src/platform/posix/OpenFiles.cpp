#include "platform/posix/OpenFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <set>
#include <vector>

namespace tidora::posix {

namespace {

// What a descriptor or a mapped path leads to, from the attributes the kernel already holds:
// a file on a network file system whose server hangs must not hang the cleanup.
bool RegularFileAt(int dir, const char* path, dev_t& device, ino_t& inode) {
    struct statx st;
    if (::statx(dir, path, AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &st) != 0 ||
        !S_ISREG(st.stx_mode)) {
        return false;
    }
    device = makedev(st.stx_dev_major, st.stx_dev_minor);
    inode = static_cast<ino_t>(st.stx_ino);
    return true;
}

bool IsProcessNumber(std::string_view name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

void OpenFileSet::add(dev_t device, ino_t inode) {
    files_.insert({static_cast<std::uint64_t>(device), static_cast<std::uint64_t>(inode)});
}

bool OpenFileSet::contains(dev_t device, ino_t inode) const {
    return files_.count({static_cast<std::uint64_t>(device), static_cast<std::uint64_t>(inode)}) !=
           0;
}

OpenFileSet OpenFileSet::Read(SystemCalls& calls, const std::string& proc) {
    OpenFileSet set;
    FileDescriptor root(calls, calls.openAt(AT_FDCWD, proc.c_str(), O_RDONLY | O_DIRECTORY));
    if (!root.valid()) {
        return set;
    }
    std::vector<std::string> processes;
    ReadDirectoryEntries(calls, root.get(), [&](std::string_view name, unsigned char) {
        if (IsProcessNumber(name)) {
            processes.emplace_back(name);
        }
    });
    // Many processes map the same libraries: each mapped path is looked at once.
    std::set<std::string, std::less<>> mappedPathsSeen;
    std::vector<std::uint8_t> maps;
    for (const std::string& pid : processes) {
        FileDescriptor process(calls, calls.openAt(root.get(), pid.c_str(), O_PATH | O_DIRECTORY));
        if (!process.valid()) {
            continue;
        }
        ++set.processes_;
        // Each descriptor link leads to what it holds; stat follows it there. Our own scan's
        // descriptors are folders and never count.
        FileDescriptor fds(calls, calls.openAt(process.get(), "fd", O_RDONLY | O_DIRECTORY));
        if (fds.valid()) {
            ReadDirectoryEntries(calls, fds.get(), [&](std::string_view fd, unsigned char) {
                dev_t device;
                ino_t inode;
                if (RegularFileAt(fds.get(), std::string(fd).c_str(), device, inode)) {
                    set.add(device, inode);
                }
            });
        }
        if (!ReadRegularFile(calls, process.get(), "maps", maps).ok) {
            continue;
        }
        std::string_view text(reinterpret_cast<const char*>(maps.data()), maps.size());
        ParseMappings(text, [&](dev_t device, ino_t inode, std::string_view path) {
            set.add(device, inode);
            // On a layered file system the kernel names the lower file's device; stat of the
            // path gives the one that a removal sees.
            if (path.empty() || path.front() != '/' || mappedPathsSeen.count(path)) {
                return;
            }
            mappedPathsSeen.emplace(path);
            dev_t pathDevice;
            ino_t pathInode;
            if (RegularFileAt(AT_FDCWD, std::string(path).c_str(), pathDevice, pathInode) &&
                pathInode == inode) {
                set.add(pathDevice, pathInode);
            }
        });
    }
    return set;
}

}  // namespace tidora::posix
