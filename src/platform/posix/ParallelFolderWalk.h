#pragma once

// The walk over a folder tree on a posix host: a small pool of threads lists the folders the
// reader will ask for next, each opened relative to its parent's descriptor without following
// a link, while the reader takes the listings in its own depth-first order.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/Mounts.h"
#include "platform/posix/SystemCalls.h"

namespace tidora::posix {

class ParallelFolderWalk final : public FolderWalk {
public:
    // `hostFolderOf` finds the host folder of the root the reader asks for.
    using HostFolderOf = std::function<std::optional<std::string>(std::string_view folder)>;

    ParallelFolderWalk(SystemCalls& calls, const MountTable& mounts, HostFolderOf hostFolderOf,
                       FolderWalkOptions options);
    ParallelFolderWalk(const ParallelFolderWalk&) = delete;
    ParallelFolderWalk& operator=(const ParallelFolderWalk&) = delete;
    ~ParallelFolderWalk() override;

    std::shared_ptr<ListedFolder> root(std::string_view folder) override;
    std::shared_ptr<ListedFolder> child(ListedFolder& parent, std::size_t index) override;

    class Folder;

    // The descriptors the walk's open folders hold, and how many it may hold.
    struct DescriptorBudget {
        std::atomic<long> open = 0;
        long limit = 256;
    };

private:
    void listAndPublish(const std::shared_ptr<Folder>& folder);
    void publish(const std::shared_ptr<Folder>& folder);
    // The most recently found folder still waiting, claimed for listing; nothing when there is
    // none or the pool is as far ahead as it may be. Called with the mutex held.
    std::shared_ptr<Folder> takePending();
    void work();
    // Once enough listings of the pool waited for the disk: the pool grows to the threads a cold
    // disk gets and lists further ahead, and the reader waits for the folders it needs rather
    // than list others itself. Called with the mutex held.
    void switchToColdDisk();

    SystemCalls& calls_;
    const MountTable& mounts_;
    HostFolderOf hostFolderOf_;
    FolderWalkOptions options_;
    std::shared_ptr<DescriptorBudget> budget_ = std::make_shared<DescriptorBudget>();

    // Folders known but not yet listed: the most recently found on top, so the pool follows
    // the reader's depth-first order closely. A folder belongs to its parent until the reader
    // takes it; this list only points at it.
    std::mutex mutex_;
    std::condition_variable workAvailable_;  // for the pool
    std::condition_variable listed_;         // for the reader, waiting for one folder
    bool readerWaiting_ = false;
    std::vector<std::weak_ptr<Folder>> pending_;
    std::size_t listedAhead_ = 0;   // listed by the pool, not yet taken by the reader
    std::size_t listedAheadLimit_;  // how many it may be: more once the disk is found cold
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    // Whether the pool's threads look out for a cold disk: only with the default number of
    // threads, and only until they find one. Read without the mutex, written with it.
    std::atomic<bool> watchingDisk_ = false;
    int listingsThatWaited_ = 0;  // for the disk; guarded by the mutex, as coldDisk_ is
    bool coldDisk_ = false;
};

}  // namespace tidora::posix
