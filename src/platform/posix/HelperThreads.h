#pragma once

// Threads that stay for a while and run the parts of one job at a time beside the thread that
// hands it out, so that a job of a few milliseconds does not pay for starting threads.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tidora::posix {

class HelperThreads {
public:
    // Starts up to `count` threads; fewer when the system will not start more.
    explicit HelperThreads(std::size_t count);
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    std::size_t count() const { return threads_.size(); }

    // Runs part(0) to part(parts - 1), one on the calling thread and the others on the helpers
    // (the calling thread also takes those beyond count()), and returns when every part is done.
    void run(std::size_t parts, const std::function<void(std::size_t)>& part);

private:
    void serve(std::size_t helper);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* part_ = nullptr;
    std::size_t parts_ = 0;
    std::uint64_t job_ = 0;  // counts the jobs handed out, so a helper sees each one once
    std::size_t busy_ = 0;   // helpers still running a part of the current job
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tidora::posix
