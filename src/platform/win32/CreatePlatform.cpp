/*
 * Hands the program its Platform as a Win32Platform owned by the caller.
 */
#include "platform/Platform.h"
#include "platform/win32/Win32Platform.h"

namespace tidora {

std::unique_ptr<Platform> CreatePlatform() {
    return std::make_unique<win32::Win32Platform>();
}

}  // namespace tidora
