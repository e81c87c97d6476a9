// Feeds arbitrary text to the readers of /proc: the mount table (which mount points a walk
// skips, where a file system's trash lives) and a process's mappings (which files are in use).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/Mounts.h"
#include "platform/posix/OpenFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    tidora::posix::MountTable table(tidora::posix::ParseMountInfo(text));
    for (const std::string& point : table.reachableMountPoints()) {
        if (table.isExcluded(point)) {
            __builtin_trap();  // a walk would enter a mount it must skip
        }
        (void)table.mountPointOf(point + "/x");
        (void)table.holdsExcluded(point);
    }

    tidora::posix::OpenFileSet set;
    tidora::posix::ParseMappings(text, [&](dev_t device, ino_t inode, std::string_view path) {
        set.add(device, inode);
        if (inode == 0 || !set.contains(device, inode) ||
            path.find('\n') != std::string_view::npos) {
            __builtin_trap();
        }
    });
    return 0;
}
