// Feeds arbitrary text to the sandbox.conf reader. It either refuses the text with a message
// naming the line, or yields a world whose drives all lie inside the sandbox.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/posix/HostConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = "/sandbox";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const tidora::posix::HostConfig config =
            tidora::posix::ParseSandboxConfigText(folder, text);
        for (const tidora::posix::DriveConfig& drive : config.drives) {
            if (!drive.root.empty() && !drive.root.starts_with(folder + "/")) {
                __builtin_trap();  // a drive outside the sandbox
            }
        }
    } catch (const std::runtime_error& error) {
        if (std::string_view(error.what()).find("sandbox.conf:") == std::string_view::npos) {
            __builtin_trap();  // a refusal that does not say where
        }
    }
    return 0;
}
