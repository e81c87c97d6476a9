#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/posix/PosixPlatform.h"
#include "platform/posix/SystemCalls.h"
#include "support/SandboxFixture.h"

namespace tidora {

struct Listed {
    bool directory = false;
    std::uint64_t size = 0;
};

// The listing of a folder by name, or nothing when it cannot be listed.
inline std::optional<std::map<std::string, Listed>> List(Platform& platform,
                                                         std::string_view folder) {
    std::map<std::string, Listed> entries;
    bool ok = platform.listDirectory(folder, [&](const DirectoryEntry& entry) {
        entries[std::string(entry.name())] = {entry.isDirectory(), entry.size()};
    });
    if (!ok) {
        return std::nullopt;
    }
    return entries;
}

// System calls that fail on request, to prove what a failure leaves behind.
class FailingCalls : public posix::SystemCalls {
public:
    int renameError = 0;
    int writeError = 0;
    std::string unremovable;  // a name whose removal fails with EBUSY, as a mount point's does

    int unlinkAt(int dir, const char* path, int flags) override {
        if (!unremovable.empty() && unremovable == path) {
            errno = EBUSY;
            return -1;
        }
        return SystemCalls::unlinkAt(dir, path, flags);
    }

    int renameAt(int fromDir, const char* from, int toDir, const char* to,
                 unsigned flags) override {
        if (renameError) {
            errno = renameError;
            return -1;
        }
        return SystemCalls::renameAt(fromDir, from, toDir, to, flags);
    }
    long write(int fd, const void* buffer, std::size_t size) override {
        if (writeError) {
            errno = writeError;
            return -1;
        }
        return SystemCalls::write(fd, buffer, size);
    }
};

// A sandbox platform whose system calls the test controls.
inline std::unique_ptr<posix::PosixPlatform> WithCalls(Sandbox& sandbox,
                                                       std::shared_ptr<posix::SystemCalls> calls) {
    sandbox.writeConfig();
    return std::make_unique<posix::PosixPlatform>(posix::ReadSandboxConfig(sandbox.root()),
                                                  std::move(calls));
}

inline std::vector<std::string> HostNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace tidora
