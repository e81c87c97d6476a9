/*
 * Runs one job at a time across long-lived helper threads. run publishes the job under the mutex
 * and bumps job_, which wakes the helpers on wake_. Helper n takes part n + 1, and the last helper
 * to finish signals done_ while the caller runs part 0 and any parts beyond the helpers. The
 * destructor sets stopping_ and joins every thread.
 */
#include "platform/posix/HelperThreads.h"

#include <algorithm>
#include <system_error>

namespace tidora::posix {

HelperThreads::HelperThreads(std::size_t count) {
    try {
        for (std::size_t helper = 0; helper < count; ++helper) {
            threads_.emplace_back(&HelperThreads::serve, this, helper);
        }
    } catch (const std::system_error&) {
        // The threads that did start are enough: the caller runs the rest of each job.
    }
}

HelperThreads::~HelperThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void HelperThreads::run(std::size_t parts, const std::function<void(std::size_t)>& part) {
    if (parts == 0) {
        return;
    }
    // With 3 helpers and 10 parts, helped is 4: helpers run parts 1 to 3, and the caller runs 0
    // and 4 to 9. With 1 part, nothing is published and busy_ stays 0, so the wait below returns
    // at once.
    const std::size_t helped = std::min(parts, count() + 1);  // parts 1 to helped - 1
    if (helped > 1) {
        std::lock_guard lock(mutex_);
        part_ = &part;
        parts_ = helped;
        busy_ = helped - 1;
        ++job_;
    }
    wake_.notify_all();
    part(0);
    for (std::size_t index = helped; index < parts; ++index) {
        part(index);
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
}

void HelperThreads::serve(std::size_t helper) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
        if (stopping_) {
            return;
        }
        seen = job_;
        const std::size_t index = helper + 1;
        // busy_ counted only helped - 1 helpers, so a helper without a part must not decrement it.
        if (index >= parts_) {
            continue;  // this job has fewer parts than there are helpers
        }
        const std::function<void(std::size_t)>& part = *part_;
        lock.unlock();
        part(index);
        lock.lock();
        if (--busy_ == 0) {
            done_.notify_one();
        }
    }
}

}  // namespace tidora::posix
