// Where the program keeps its files. A portable copy keeps them beside the executable: its folder
// holds the marker file or already holds the program's files. Any other executable was
// installed (/usr/bin, ~/.local/bin, any prefix), and the program never writes beside it: its
// files go to a folder of its own under the XDG data home.

#include <unistd.h>

#include <filesystem>

#include "platform/posix/HostNames.h"
#include "platform/posix/PosixPlatform.h"

namespace tidora::posix {

namespace {

bool IsProgramFile(std::string_view name) {
    if (EqualIgnoringAsciiCase(name, "kqs.ini") || EqualIgnoringAsciiCase(name, "Videra.dat")) {
        return true;
    }
    return name.size() > 4 && EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".kqs");
}

}  // namespace

PortableFolderState PortableFolder(const std::string& hostFolder) {
    std::error_code error;
    bool marked = false;
    for (std::filesystem::directory_iterator entry(hostFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (IsProgramFile(name)) {
            return PortableFolderState::InUse;
        }
        marked |= name == kPortableMarker;
    }
    return marked ? PortableFolderState::Marked : PortableFolderState::None;
}

std::string PosixPlatform::programFolder() {
    if (programFolder_) {
        return *programFolder_;
    }
    std::string folder;
    if (config_.programFolder) {
        folder = *config_.programFolder;
    } else {
        std::error_code error;
        auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
        std::string host = error ? std::string() : executable.parent_path().string();
        auto asProgramPath = host.empty() ? std::nullopt : programPathOf(host);
        const PortableFolderState portable =
            asProgramPath ? PortableFolder(host) : PortableFolderState::None;
        if (portable != PortableFolderState::None) {
            folder = *asProgramPath;
            // A copy just made portable holds none of the program's files yet: it starts with
            // the starter schemes, as a new folder does.
            programFolderIsNew_ = portable == PortableFolderState::Marked;
        } else {
            host = HostXdgDirectory("XDG_DATA_HOME", ".local/share") + "/tidora";
            // Spelled without links (a home folder may be one), so that the calls that remove
            // or rename the program's own files, which never pass a link, can reach them.
            programFolderIsNew_ = std::filesystem::create_directories(host, error);
            auto real = std::filesystem::canonical(host, error);
            folder = programPathOf(error ? host : real.string()).value_or("C:\\");
        }
    }
    if (folder.empty() || folder.back() != '\\') {
        folder += '\\';
    }
    if (auto location = locate(folder)) {
        std::error_code error;
        programFolderIsNew_ |= std::filesystem::create_directories(location->path, error);
    }
    programFolder_ = folder;
    return folder;
}

bool PosixPlatform::programFolderIsNew() {
    programFolder();
    return programFolderIsNew_;
}

}  // namespace tidora::posix
