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

    ListedFolderPtr root(std::string_view folder) override;
    ListedFolderPtr child(ListedFolder& parent, std::size_t index) override;

    class Folder;
    struct Listing;

private:
    void release(ListedFolder* folder) override;
    // A folder to fill: one the reader gave back, or a new one. From any of the walk's threads.
    Folder* freshFolder();
    std::unique_ptr<Listing> spareListing();
    // The reader let go of a folder before it took all its subfolders: nothing more is listed
    // or reused, and every folder waits for the end of the walk.
    void abandon();
    void listAndPublish(Folder& folder);
    void publish(Folder& folder);
    // The first folder in the reader's order still waiting, claimed for listing; nothing when
    // there is none or the pool is as far ahead as it may be. Called with the mutex held.
    Folder* takePending();
    // The reader took a folder the pool had listed.
    void tookListed();
    void work();
    // Once enough listings of the pool waited for the disk: the pool grows to the threads a cold
    // disk gets and lists further ahead, and the reader waits for the folders it needs rather
    // than list others itself. Called with the mutex held.
    void switchToColdDisk();

    SystemCalls& calls_;
    const MountTable& mounts_;
    HostFolderOf hostFolderOf_;
    FolderWalkOptions options_;
    // The descriptors the walk's open folders hold, and how many they may be.
    std::atomic<long> openDescriptors_ = 0;
    long descriptorLimit_ = 256;

    // Every folder the walk made; they are freed when it ends. A folder the reader gave back is
    // reused rather than freed, and so is its listing: freeing them on the reader's thread
    // would hand their memory back to the allocator of the thread that listed them, and
    // threads that take turns at each other's allocator wait for each other.
    std::mutex foldersMutex_;
    std::vector<std::unique_ptr<Folder>> folders_;
    std::vector<Folder*> reusable_;
    std::vector<std::unique_ptr<Listing>> spareListings_;
    // The reader's, passed on to the lists above a batch at a time.
    std::vector<Folder*> givenBack_;
    std::vector<std::unique_ptr<Listing>> givenBackListings_;

    // Folders found but not yet listed, and those being listed, chained in the order the
    // reader will ask for them (depth first), so that the pool lists the folders the reader
    // needs next.
    std::mutex mutex_;
    std::condition_variable workAvailable_;  // for the pool
    std::condition_variable listed_;         // for the reader, waiting for one folder
    bool readerWaiting_ = false;
    Folder* firstWaiting_ = nullptr;
    std::size_t pendingCount_ = 0;  // how many of them wait for a thread to list them
    bool abandoned_ = false;        // the reader left the walk; written by the reader only
    // Listed by the pool, not yet taken by the reader; the reader takes without the mutex.
    std::atomic<std::size_t> listedAhead_ = 0;
    // How many that may be: more once the disk is found cold.
    std::atomic<std::size_t> listedAheadLimit_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    // Whether the pool's threads look out for a cold disk: only with the default number of
    // threads, and only until they find one. Read without the mutex, written with it.
    std::atomic<bool> watchingDisk_ = false;
    int listingsThatWaited_ = 0;  // for the disk; guarded by the mutex, as coldDisk_ is
    bool coldDisk_ = false;
};

}  // namespace tidora::posix
