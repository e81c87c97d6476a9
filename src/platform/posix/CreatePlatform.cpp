/*
 * Builds the posix platform from the sandbox folder's configuration when TIDORA_SANDBOX is set and
 * not empty, and otherwise from the host's own configuration.
 */
#include <cstdlib>

#include "platform/Platform.h"
#include "platform/posix/HostConfig.h"
#include "platform/posix/PosixPlatform.h"

namespace tidora {

std::unique_ptr<Platform> CreatePlatform() {
    const char* sandbox = std::getenv("TIDORA_SANDBOX");
    if (sandbox && *sandbox) {
        return std::make_unique<posix::PosixPlatform>(posix::ReadSandboxConfig(sandbox));
    }
    return std::make_unique<posix::PosixPlatform>(posix::ReadHostConfig());
}

}  // namespace tidora
