#include "platform/posix/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/posix/HostNames.h"

namespace tidora::posix {

namespace {

enum class HostNameKind { Ascii, Other, Unaddressable };

// One pass over a name: most names are plain ASCII, the program's name for them is the host
// name itself, and they need neither a conversion nor a copy of their own. A name holding "\"
// or ":" could not be addressed again, whatever else it holds.
HostNameKind ScanHostName(std::string_view host) {
    bool ascii = true;
    for (char c : host) {
        if (c == '\\' || c == ':') {
            return HostNameKind::Unaddressable;
        }
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    return ascii ? HostNameKind::Ascii : HostNameKind::Other;
}

}  // namespace

bool FolderEntries::read(SystemCalls& calls, int fd, const std::string& hostPath,
                         const MountTable& mounts) {
    names_.clear();
    entries_.clear();
    const bool checkMounts = mounts.holdsExcluded(hostPath);
    const bool read =
        ReadDirectoryEntries(calls, fd, [&](std::string_view host, unsigned char type) {
            FolderEntry entry;
            if (type == DT_UNKNOWN) {
                struct stat st;
                if (calls.statAt(fd, std::string(host).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                    !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))) {
                    return;
                }
                entry.directory = S_ISDIR(st.st_mode);
                entry.sizeKnown = true;
                entry.size = static_cast<std::uint64_t>(st.st_size);
            } else if (type == DT_DIR) {
                entry.directory = true;
            } else if (type != DT_REG && type != DT_LNK) {
                return;  // sockets, FIFOs and devices are not files to the program
            }
            if (entry.directory && checkMounts && mounts.isExcluded(JoinHostPath(hostPath, host))) {
                return;
            }
            entry.hostOffset = static_cast<std::uint32_t>(names_.size());
            entry.hostLength = static_cast<std::uint32_t>(host.size());
            entry.nameOffset = entry.hostOffset;
            entry.nameLength = entry.hostLength;
            switch (ScanHostName(host)) {
                case HostNameKind::Unaddressable:
                    return;
                case HostNameKind::Ascii:
                    names_ += host;
                    break;
                case HostNameKind::Other: {
                    auto name = ProgramNameOf(host);
                    if (!name) {
                        return;  // a name the program could not address again
                    }
                    names_ += host;
                    if (*name != host) {
                        entry.nameOffset = static_cast<std::uint32_t>(names_.size());
                        entry.nameLength = static_cast<std::uint32_t>(name->size());
                        names_ += *name;
                    }
                    break;
                }
            }
            entries_.push_back(entry);
        });
    if (!read) {
        names_.clear();
        entries_.clear();
    }
    return read;
}

void FolderEntries::dropLargeBuffers() {
    // Names average far below 64 bytes; a folder of usual size never comes near this.
    constexpr std::size_t kUsualNameBytes = kUsualEntries * 64;
    if (entries_.capacity() > kUsualEntries) {
        entries_ = {};
    }
    if (names_.capacity() > kUsualNameBytes) {
        names_ = {};
    }
}

}  // namespace tidora::posix
