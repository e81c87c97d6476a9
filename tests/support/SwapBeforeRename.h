#pragma once

// System calls that let a test change the disk at the last moment: right before the next
// rename, as another program might between the platform's look at a path and its move.

#include <functional>
#include <utility>

#include "platform/posix/SystemCalls.h"

namespace tidora {

class SwapBeforeRename : public posix::SystemCalls {
public:
    std::function<void()> swap;  // runs once, before the first rename after it is set

    int renameAt(int fromDir, const char* from, int toDir, const char* to,
                 unsigned flags) override {
        if (swap) {
            std::exchange(swap, nullptr)();
        }
        return SystemCalls::renameAt(fromDir, from, toDir, to, flags);
    }
};

}  // namespace tidora
