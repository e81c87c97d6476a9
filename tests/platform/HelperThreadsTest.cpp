// The threads a cleanup keeps for removing rows side by side: each job's parts run once each,
// however many parts there are for the helpers at hand, and a job ends only when all are done.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/posix/HelperThreads.h"

namespace tidora::posix {
namespace {

TEST(HelperThreadsTest, EveryPartOfEveryJobRunsExactlyOnce) {
    for (std::size_t helpers : {0u, 1u, 3u}) {
        HelperThreads threads(helpers);
        ASSERT_EQ(threads.count(), helpers);
        threads.run(0, [](std::size_t) { FAIL() << "a job without parts ran one"; });
        for (std::size_t parts : {std::size_t{1}, std::size_t{2}, helpers + 1, helpers + 4}) {
            SCOPED_TRACE(testing::Message() << helpers << " helpers, " << parts << " parts");
            // Many jobs in a row: a helper that wakes late must neither miss a job nor run one
            // twice.
            for (int job = 0; job < 200; ++job) {
                std::vector<std::atomic<int>> runs(parts);
                threads.run(parts, [&](std::size_t part) { ++runs[part]; });
                for (std::size_t part = 0; part < parts; ++part) {
                    ASSERT_EQ(runs[part].load(), 1) << "part " << part << " of job " << job;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tidora::posix
