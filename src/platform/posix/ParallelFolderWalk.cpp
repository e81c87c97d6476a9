#include "platform/posix/ParallelFolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include "platform/posix/FolderEntries.h"
#include "platform/posix/HostNames.h"
#include "platform/posix/PosixPlatform.h"

namespace tidora::posix {

namespace {

// How many listings the pool may hold that the reader has not taken yet: enough to keep the
// threads busy, few enough that a walk of millions of folders stays small and that the open
// folders (one descriptor each) stay far below the usual limit of 1,024. On a cold disk the
// pool goes much further ahead: each listing waits for the device, and only many in flight
// keep it busy (past the descriptor budget, folders give their descriptors back).
constexpr std::size_t kListedAheadLimit = 256;
constexpr std::size_t kColdDiskListedAheadLimit = 4096;

// A cold disk answers each listing after a wait for the device, which uses no processor: more
// listings in flight then finish sooner, however few the cores. A listing this slow may have
// waited; the blocks the thread read from a disk tell whether it did. A few listings wait on a
// warm disk too, for blocks the cache gave back, so it takes several to call the disk cold.
constexpr std::size_t kColdDiskThreads = 8;
constexpr auto kSlowListing = std::chrono::microseconds(200);
constexpr int kListingsThatMakeADiskCold = 8;

long BlocksReadByThisThread() {
    rusage usage{};
    return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_inblock : 0;
}

enum class FolderState : std::uint8_t { Pending, Listing, Listed };

}  // namespace

class ParallelFolderWalk::Folder final : public ListedFolder,
                                         public std::enable_shared_from_this<Folder> {
public:
    Folder(SystemCalls& calls, std::shared_ptr<DescriptorBudget> budget, std::string path,
           std::string hostPath)
        : calls_(calls),
          budget_(std::move(budget)),
          path_(std::move(path)),
          hostPath_(std::move(hostPath)) {}
    ~Folder() override { closeDescriptor(); }

    const std::string& path() const override { return path_; }
    bool listed() const override { return listed_; }
    std::size_t entryCount() const override { return listing_.entries().size(); }
    std::string_view name(std::size_t index) const override {
        return listing_.name(listing_.entries()[index]);
    }
    bool isDirectory(std::size_t index) const override {
        return listing_.entries()[index].directory;
    }
    bool passedBy(std::size_t index) const override { return listing_.entries()[index].passedBy; }

    // Most entries are never asked for their size, so the stat waits until one is.
    std::uint64_t size(std::size_t index) override {
        FolderEntry& entry = listing_.entries()[index];
        if (entry.directory) {
            return 0;
        }
        if (!entry.sizeKnown) {
            entry.sizeKnown = true;
            const std::string host = descriptor_ >= 0 ? std::string(hostName(entry))
                                                      : JoinHostPath(hostPath_, hostName(entry));
            struct stat st;
            if (calls_.statAt(descriptor_ >= 0 ? descriptor_ : AT_FDCWD, host.c_str(), &st,
                              AT_SYMLINK_NOFOLLOW) == 0) {
                entry.size = static_cast<std::uint64_t>(st.st_size);
            }
        }
        return entry.size;
    }

    std::string_view hostName(const FolderEntry& entry) const { return listing_.hostName(entry); }

    // Opens this folder: relative to its parent's descriptor, never through a link. A root,
    // and a folder whose parent had to give its descriptor back, by the host path, refusing a
    // link in its last step as the listing always has.
    void open() {
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        if (hostName_.empty()) {
            descriptor_ = calls_.openAt(AT_FDCWD, hostPath_.c_str(), kFlags);
        } else if (std::shared_ptr<Folder> parent = parent_.lock()) {
            descriptor_ = parent->descriptor_ >= 0
                              ? calls_.openAt(parent->descriptor_, hostName_.c_str(), kFlags)
                              : calls_.openAt(AT_FDCWD, hostPath_.c_str(), kFlags);
        }  // else the reader has left the walk
        if (descriptor_ >= 0) {
            ++budget_->open;
        }
    }

    void read(const MountTable& mounts, const FolderWalkOptions& options) {
        if (descriptor_ < 0) {
            return;
        }
        listed_ = listing_.read(calls_, descriptor_, hostPath_, mounts);
        if (options.wantsSize) {
            fetchSizes(options);
        }
        findChildren(options);
    }

    // Which files the reader will record, asked here so that the reader passes the others by
    // untested, and their sizes fetched: on a cold disk each costs a read, and the pool's
    // threads make those reads side by side.
    void fetchSizes(const FolderWalkOptions& options) {
        for (std::size_t index = 0; index < listing_.entries().size(); ++index) {
            FolderEntry& entry = listing_.entries()[index];
            if (entry.directory) {
                continue;
            }
            entry.passedBy = !options.wantsSize(path_, name(index));
            if (!entry.passedBy) {
                size(index);
            }
        }
    }

    // The subfolders the walk enters. This folder stays open while it lives, for its
    // subfolders to open relative to it and for the sizes the reader asks for.
    void findChildren(const FolderWalkOptions& options) {
        std::string childPath;
        for (std::size_t index = 0; index < listing_.entries().size(); ++index) {
            const FolderEntry& entry = listing_.entries()[index];
            if (!entry.directory) {
                continue;
            }
            childPath.assign(path_).append(name(index)).push_back('\\');
            if (options.enter && !options.enter(childPath)) {
                continue;
            }
            if (children_.empty()) {
                children_.resize(listing_.entries().size());
            }
            auto child = std::make_shared<Folder>(calls_, budget_, childPath,
                                                  JoinHostPath(hostPath_, hostName(entry)));
            child->hostName_ = hostName(entry);
            children_[index] = child;
        }
        // A deep tree holds one folder open per level: past the budget, a folder gives its
        // descriptor back at once and its subfolders and sizes go by path.
        if (budget_->open > budget_->limit) {
            closeDescriptor();
        }
        for (const auto& child : children_) {
            if (child) {
                child->parent_ = shared_from_this();
            }
        }
    }

    void closeDescriptor() {
        if (descriptor_ >= 0) {
            calls_.close(descriptor_);
            descriptor_ = -1;
            --budget_->open;
        }
    }

    SystemCalls& calls_;
    std::shared_ptr<DescriptorBudget> budget_;
    std::string path_;
    std::string hostPath_;
    std::string hostName_;  // the name in the parent, for the openat; empty for the root
    // The reader holds a folder until every subfolder it enters has been taken, so a parent
    // outlives its children's opening unless the walk is abandoned.
    std::weak_ptr<Folder> parent_;
    int descriptor_ = -1;
    bool listed_ = false;
    FolderEntries listing_;
    std::vector<std::shared_ptr<Folder>> children_;  // by entry index; empty when none entered
    FolderState state = FolderState::Pending;        // guarded by the walk's mutex
};

ParallelFolderWalk::ParallelFolderWalk(SystemCalls& calls, const MountTable& mounts,
                                       HostFolderOf hostFolderOf, FolderWalkOptions options)
    : calls_(calls),
      mounts_(mounts),
      hostFolderOf_(std::move(hostFolderOf)),
      options_(std::move(options)),
      listedAheadLimit_(kListedAheadLimit) {
    // A quarter of the descriptors this process may have; the rest of the program needs few.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        budget_->limit = std::max<long>(16, static_cast<long>(limit.rlim_cur / 4));
    }
    unsigned threads = options_.threads;
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
        watchingDisk_ = threads > 1;
    }
    if (threads > 1) {
        for (unsigned i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { work(); });
        }
    }
}

ParallelFolderWalk::~ParallelFolderWalk() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

std::shared_ptr<ListedFolder> ParallelFolderWalk::root(std::string_view folder) {
    std::optional<std::string> host = hostFolderOf_(folder);
    auto root = std::make_shared<Folder>(calls_, budget_, std::string(folder), host.value_or(""));
    if (host) {
        listAndPublish(root);
    }
    return root;
}

std::shared_ptr<ListedFolder> ParallelFolderWalk::child(ListedFolder& parent, std::size_t index) {
    auto& folder = static_cast<Folder&>(parent);
    std::unique_lock lock(mutex_);
    if (index >= folder.children_.size() || !folder.children_[index]) {
        return nullptr;
    }
    // Taken out, so a folder the reader is done with is freed with everything below it.
    std::shared_ptr<Folder> child = std::move(folder.children_[index]);
    if (child->state == FolderState::Pending) {
        child->state = FolderState::Listing;
        lock.unlock();
        listAndPublish(child);
        return child;
    }
    // While a thread of the pool lists it, the reader lists the next folder waiting rather
    // than sleep: on a busy machine a wake-up costs more than a small folder. Not on a cold
    // disk: there the reader would wait for the disk on a folder it does not need yet, while
    // the one it needs is ready.
    while (child->state != FolderState::Listed) {
        std::shared_ptr<Folder> next = coldDisk_ ? nullptr : takePending();
        if (!next) {
            readerWaiting_ = true;
            listed_.wait(lock, [&] { return child->state == FolderState::Listed; });
            readerWaiting_ = false;
            break;
        }
        lock.unlock();
        next->open();
        next->read(mounts_, options_);
        lock.lock();
        ++listedAhead_;
        publish(next);
    }
    // The pool sleeps once it is as far ahead as it may be, and wakes when half of that is
    // taken, not for every folder the reader takes.
    if (--listedAhead_ == listedAheadLimit_ / 2) {
        lock.unlock();
        workAvailable_.notify_all();
    }
    return child;
}

void ParallelFolderWalk::listAndPublish(const std::shared_ptr<Folder>& folder) {
    folder->open();
    folder->read(mounts_, options_);
    std::lock_guard lock(mutex_);
    publish(folder);
}

void ParallelFolderWalk::publish(const std::shared_ptr<Folder>& folder) {
    folder->state = FolderState::Listed;
    if (readerWaiting_) {
        listed_.notify_one();
    }
    if (threads_.empty()) {
        return;
    }
    std::size_t found = 0;
    for (auto child = folder->children_.rbegin(); child != folder->children_.rend(); ++child) {
        if (*child) {
            pending_.push_back(*child);
            ++found;
        }
    }
    if (found > 1) {
        workAvailable_.notify_all();
    } else if (found == 1) {
        workAvailable_.notify_one();
    }
}

std::shared_ptr<ParallelFolderWalk::Folder> ParallelFolderWalk::takePending() {
    while (!pending_.empty() && listedAhead_ < listedAheadLimit_) {
        std::shared_ptr<Folder> folder = pending_.back().lock();
        pending_.pop_back();
        // Gone when the reader left the walk; listed when the reader came first.
        if (folder && folder->state == FolderState::Pending) {
            folder->state = FolderState::Listing;
            return folder;
        }
    }
    return nullptr;
}

void ParallelFolderWalk::work() {
    long blocksRead = BlocksReadByThisThread();
    std::unique_lock lock(mutex_);
    while (true) {
        workAvailable_.wait(lock, [&] {
            return stopping_ || (!pending_.empty() && listedAhead_ < listedAheadLimit_);
        });
        if (stopping_) {
            return;
        }
        std::shared_ptr<Folder> folder = takePending();
        if (!folder) {
            continue;
        }
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        folder->open();
        folder->read(mounts_, options_);
        bool waitedForDisk = false;
        if (watchingDisk_.load(std::memory_order_relaxed) &&
            std::chrono::steady_clock::now() - start >= kSlowListing) {
            const long before = std::exchange(blocksRead, BlocksReadByThisThread());
            waitedForDisk = blocksRead > before;
        }
        lock.lock();
        ++listedAhead_;
        publish(folder);
        if (waitedForDisk && !coldDisk_ && ++listingsThatWaited_ == kListingsThatMakeADiskCold) {
            switchToColdDisk();
        }
    }
}

void ParallelFolderWalk::switchToColdDisk() {
    coldDisk_ = true;
    watchingDisk_ = false;
    listedAheadLimit_ = kColdDiskListedAheadLimit;
    try {
        while (!stopping_ && threads_.size() < kColdDiskThreads) {
            threads_.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
        // The threads there are will do.
    }
    workAvailable_.notify_all();  // also those that stopped at the old limit
}

std::unique_ptr<FolderWalk> PosixPlatform::walkFolders(FolderWalkOptions options) {
    auto hostFolderOf = [this](std::string_view folder) -> std::optional<std::string> {
        auto location = locate(folder, false);
        if (location) {
            struct stat st;
            if (calls_->statAt(AT_FDCWD, location->path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
                errno == ENOENT) {
                location = locate(folder, true);
            }
        }
        return location ? std::optional<std::string>(location->path) : std::nullopt;
    };
    return std::make_unique<ParallelFolderWalk>(*calls_, mounts_, std::move(hostFolderOf),
                                                std::move(options));
}

}  // namespace tidora::posix
