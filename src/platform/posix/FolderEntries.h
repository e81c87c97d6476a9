#pragma once

// The entries of one folder as the program sees them, read once from an open descriptor: "."
// and ".." left out, links listed as files, sockets, FIFOs and devices left out, excluded mount
// points left out, and names the program could not address again left out. The listing and the
// parallel walk both read folders through it, so they list exactly the same entries.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/Mounts.h"
#include "platform/posix/SystemCalls.h"

namespace tidora::posix {

// One entry, with its host name and its program name kept in the listing's shared buffer.
struct FolderEntry {
    std::uint32_t hostOffset = 0;
    std::uint32_t hostLength = 0;
    std::uint32_t nameOffset = 0;
    std::uint32_t nameLength = 0;
    bool directory = false;
    bool sizeKnown = false;  // the type had to be asked for, which gave the size too
    bool passedBy = false;   // a file the walk's reader said it will not record
    std::uint64_t size = 0;
};

class FolderEntries {
public:
    // Room for this many entries, and their names, is kept from folder to folder; more is let
    // go of by dropLargeBuffers.
    static constexpr std::size_t kUsualEntries = 256;

    // Reads the folder open at `fd`, whose host path is `hostPath`. False when it cannot be
    // read; it then holds nothing.
    bool read(SystemCalls& calls, int fd, const std::string& hostPath, const MountTable& mounts);

    std::vector<FolderEntry>& entries() { return entries_; }
    const std::vector<FolderEntry>& entries() const { return entries_; }
    const std::string& names() const { return names_; }

    std::string_view name(const FolderEntry& entry) const {
        return std::string_view(names_).substr(entry.nameOffset, entry.nameLength);
    }
    std::string_view hostName(const FolderEntry& entry) const {
        return std::string_view(names_).substr(entry.hostOffset, entry.hostLength);
    }

    // Lets go of the buffers of an unusually large folder; a listing reused for many folders
    // keeps only what most folders need.
    void dropLargeBuffers();

private:
    std::string names_;
    std::vector<FolderEntry> entries_;
};

}  // namespace tidora::posix
