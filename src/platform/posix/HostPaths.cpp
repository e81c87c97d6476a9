// Paths as a person on a Linux desktop sees and types them. The program keeps its drive form
// ("C:\tmp\a.log") everywhere, also in the files it writes, so schemes and protection rules move
// between machines unchanged; only the texts at the edges take the host's form ("/tmp/a.log").
// C: is the host's root, so the mapping is the same text change on the host and in a sandbox
// that plays the host's paths. Other drives have no host form and are shown as they are.

#include "platform/posix/PosixPlatform.h"
#include "text/Text.h"

namespace tidora::posix {

namespace {

// `text` with every separator byte `from` replaced by `to`, stepping over double-byte
// characters, whose second byte may equal "\".
std::string ReplaceSeparators(std::string_view text, char from, char to) {
    std::string replaced(text);
    for (std::size_t i = 0; i < replaced.size(); ++i) {
        if (IsLeadByte(replaced[i])) {
            ++i;
        } else if (replaced[i] == from) {
            replaced[i] = to;
        }
    }
    return replaced;
}

bool IsRootDrivePath(std::string_view path) {
    return path.size() >= 3 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':' &&
           path[2] == '\\';
}

}  // namespace

std::string PosixPlatform::displayPath(std::string_view path) {
    if (!config_.hostPaths || !IsRootDrivePath(path)) {
        return std::string(path);
    }
    return ReplaceSeparators(path.substr(2), '\\', '/');
}

// "/..." is below C:\, "~" and "~/..." below the home folder; in any other text (a drive path,
// "%TempDir%/cache/", a folder text) a typed "/" is a separator too. Location words hold no "/"
// and pass unchanged.
std::string PosixPlatform::pathFromUser(std::string_view text) {
    if (!config_.hostPaths) {
        return std::string(text);
    }
    if (text.starts_with('/')) {
        return "C:" + ReplaceSeparators(text, '/', '\\');
    }
    const bool inHome = text == "~" || text.starts_with("~/");
    if (inHome && config_.homeFolder) {
        std::string home = *config_.homeFolder;  // ends in "\"
        return home + ReplaceSeparators(text.substr(text.size() > 1 ? 2 : 1), '/', '\\');
    }
    return ReplaceSeparators(text, '/', '\\');
}

}  // namespace tidora::posix
