#pragma once

// Tests about missing rights run for real as an ordinary user. Root's rights make some of them
// meaningless (root reads a mode 000 file), and those skip with a reason when run as root.

#include <gtest/gtest.h>
#include <unistd.h>

namespace tidora {

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace tidora

// Skips the rest of a test when it runs as root, naming the right that root cannot lack.
#define SKIP_AS_ROOT(right)                                                               \
    if (::tidora::RunningAsRoot()) {                                                      \
        GTEST_SKIP() << "root has " << right << " whatever the mode; this case needs an " \
                     << "ordinary user";                                                  \
    }
