#include "platform/posix/ParallelFolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <iterator>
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

// How many folders the reader gives back at a time: fewer trips to the shared list.
constexpr std::size_t kGivenBackBatch = 64;

// Unused: being filled, or waiting to be reused. Pending: found in a listed folder, waiting to
// be listed itself. A folder becomes pending and is claimed for listing with the walk's mutex
// held; the reader may see it listed without the mutex.
enum class FolderState : std::uint8_t { Unused, Pending, Listing, Listed };

}  // namespace

// What listing a folder gave. Kept apart from the folder, so that the many folders waiting to
// be listed hold none, and reused from folder to folder.
struct ParallelFolderWalk::Listing {
    FolderEntries entries;
    std::vector<Folder*> children;  // by entry index; empty when none entered
};

class ParallelFolderWalk::Folder final : public ListedFolder {
public:
    explicit Folder(ParallelFolderWalk& walk) : walk_(walk) {}
    ~Folder() override { closeDescriptor(); }

    const std::string& path() const override { return path_; }
    bool listed() const override { return listed_; }
    std::size_t entryCount() const override { return entries().entries().size(); }
    std::string_view name(std::size_t index) const override {
        return entries().name(entries().entries()[index]);
    }
    bool isDirectory(std::size_t index) const override {
        return entries().entries()[index].directory;
    }
    bool passedBy(std::size_t index) const override { return entries().entries()[index].passedBy; }

    // Most entries are never asked for their size, so the stat waits until one is.
    std::uint64_t size(std::size_t index) override {
        FolderEntry& entry = listing_->entries.entries()[index];
        if (entry.directory) {
            return 0;
        }
        if (!entry.sizeKnown) {
            entry.sizeKnown = true;
            const std::string host = descriptor_ >= 0 ? std::string(hostName(entry))
                                                      : JoinHostPath(hostPath_, hostName(entry));
            struct stat st;
            if (walk_.calls_.statAt(descriptor_ >= 0 ? descriptor_ : AT_FDCWD, host.c_str(), &st,
                                    AT_SYMLINK_NOFOLLOW) == 0) {
                entry.size = static_cast<std::uint64_t>(st.st_size);
            }
        }
        return entry.size;
    }

    const FolderEntries& entries() const { return listing_->entries; }
    std::vector<Folder*>& children() { return listing_->children; }
    std::string_view hostName(const FolderEntry& entry) const { return entries().hostName(entry); }

    // Makes this the walk's root: `path` is the reader's name for it, `hostPath` the host's.
    void becomeRoot(std::string_view path, std::string_view hostPath) {
        path_.assign(path);
        hostPath_.assign(hostPath);
        hostName_.clear();
        parent_ = nullptr;
        forgetListing();
    }

    // Makes this the subfolder `hostName` of `parent`; path_ holds its path already.
    void becomeChildOf(const Folder& parent, std::string_view hostName) {
        hostName_.assign(hostName);
        hostPath_.assign(parent.hostPath_);
        if (hostPath_.empty() || hostPath_.back() != '/') {
            hostPath_.push_back('/');
        }
        hostPath_.append(hostName);
        parent_ = &parent;
        forgetListing();
    }

    // Opens this folder: relative to its parent's descriptor, never through a link. A root,
    // and a folder whose parent had to give its descriptor back, by the host path, refusing a
    // link in its last step as the listing always has. A parent stays open until the reader
    // has taken all its subfolders, listed by then, or until the walk ends.
    void open() {
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        const bool relative = parent_ && parent_->descriptor_ >= 0;
        descriptor_ = relative
                          ? walk_.calls_.openAt(parent_->descriptor_, hostName_.c_str(), kFlags)
                          : walk_.calls_.openAt(AT_FDCWD, hostPath_.c_str(), kFlags);
        if (descriptor_ >= 0) {
            ++walk_.openDescriptors_;
        }
    }

    void list() {
        listing_ = walk_.spareListing();
        open();
        if (descriptor_ < 0) {
            return;
        }
        listed_ = listing_->entries.read(walk_.calls_, descriptor_, hostPath_, walk_.mounts_);
        if (walk_.options_.wantsSize) {
            fetchSizes();
        }
        findChildren();
    }

    // Which files the reader will record, asked here so that the reader passes the others by
    // untested, and their sizes fetched: on a cold disk each costs a read, and the pool's
    // threads make those reads side by side.
    void fetchSizes() {
        for (std::size_t index = 0; index < entryCount(); ++index) {
            FolderEntry& entry = listing_->entries.entries()[index];
            if (entry.directory) {
                continue;
            }
            entry.passedBy = !walk_.options_.wantsSize(path_, name(index));
            if (!entry.passedBy) {
                size(index);
            }
        }
    }

    // The subfolders the walk enters. This folder stays open while they wait, for them to open
    // relative to it, and for the sizes the reader asks for.
    void findChildren() {
        Folder* spare = nullptr;  // made for a subfolder the walk does not enter
        for (std::size_t index = 0; index < entryCount(); ++index) {
            const FolderEntry& entry = entries().entries()[index];
            if (!entry.directory) {
                continue;
            }
            Folder* child = spare ? std::exchange(spare, nullptr) : walk_.freshFolder();
            child->path_.assign(path_).append(name(index)).push_back('\\');
            if (walk_.options_.enter && !walk_.options_.enter(child->path_)) {
                spare = child;
                continue;
            }
            child->becomeChildOf(*this, hostName(entry));
            if (children().empty()) {
                children().resize(entryCount());
            }
            children()[index] = child;
            ++childrenLeft_;
        }
        if (spare) {
            std::lock_guard lock(walk_.foldersMutex_);
            walk_.reusable_.push_back(spare);
        }
        // A deep tree holds one folder open per level: past the limit, a folder gives its
        // descriptor back at once and its subfolders and sizes go by path.
        if (walk_.openDescriptors_ > walk_.descriptorLimit_) {
            closeDescriptor();
        }
    }

    void closeDescriptor() {
        if (descriptor_ >= 0) {
            walk_.calls_.close(descriptor_);
            descriptor_ = -1;
            --walk_.openDescriptors_;
        }
    }

    // Done with, for reuse: the descriptor closed, and the listing's buffers, when far larger
    // than most folders need, let go of.
    std::unique_ptr<Listing> retire() {
        closeDescriptor();
        state.store(FolderState::Unused, std::memory_order_relaxed);
        listing_->entries.dropLargeBuffers();
        listing_->children.clear();
        if (listing_->children.capacity() > FolderEntries::kUsualEntries) {
            listing_->children.shrink_to_fit();
        }
        return std::move(listing_);
    }

    ParallelFolderWalk& walk_;
    std::string path_;
    std::string hostPath_;
    std::string hostName_;  // the name in the parent, for the openat; empty for the root
    const Folder* parent_ = nullptr;
    int descriptor_ = -1;
    bool listed_ = false;
    std::unique_ptr<Listing> listing_;  // from the listing on
    std::size_t childrenLeft_ = 0;      // entered, and not yet taken by the reader
    std::atomic<FolderState> state = FolderState::Unused;
    // Its place among the folders waiting to be listed or being listed; guarded by the walk's
    // mutex.
    Folder* previousWaiting_ = nullptr;
    Folder* nextWaiting_ = nullptr;
    bool waiting_ = false;

private:
    void forgetListing() {
        closeDescriptor();
        listed_ = false;
        childrenLeft_ = 0;
    }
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
        descriptorLimit_ = std::max<long>(16, static_cast<long>(limit.rlim_cur / 4));
    }
    unsigned threads = options_.threads;
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
        watchingDisk_ = threads > 1;
    }
    // The reader lists too, when the folder it needs next is not listed yet: the pool has one
    // thread fewer. More threads than cores would take turns, and the reader, whom everything
    // waits for, would wait for a core. Threads the system refuses are not needed: the reader
    // lists whatever no other thread has.
    try {
        for (unsigned i = 1; i < threads; ++i) {
            threads_.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
        // The threads there are will do.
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

ListedFolderPtr ParallelFolderWalk::root(std::string_view folder) {
    std::optional<std::string> host = hostFolderOf_(folder);
    Folder* root = freshFolder();
    root->becomeRoot(folder, host.value_or(""));
    if (host) {
        listAndPublish(*root);
    } else {
        root->listing_ = spareListing();
        root->state = FolderState::Listed;
    }
    return hold(root);
}

ListedFolderPtr ParallelFolderWalk::child(ListedFolder& parent, std::size_t index) {
    auto& folder = static_cast<Folder&>(parent);
    std::vector<Folder*>& children = folder.children();
    if (index >= children.size() || !children[index]) {
        return nullptr;
    }
    Folder* child = std::exchange(children[index], nullptr);
    --folder.childrenLeft_;
    if (child->state.load(std::memory_order_acquire) == FolderState::Listed) {
        tookListed();
        return hold(child);
    }
    std::unique_lock lock(mutex_);
    if (child->state == FolderState::Pending) {
        child->state = FolderState::Listing;
        --pendingCount_;
        lock.unlock();
        listAndPublish(*child);
        return hold(child);
    }
    // While a thread of the pool lists it, the reader lists the next folder waiting rather
    // than sleep: on a busy machine a wake-up costs more than a small folder. Not on a cold
    // disk: there the reader would wait for the disk on a folder it does not need yet, while
    // the one it needs is ready.
    while (child->state != FolderState::Listed) {
        Folder* next = coldDisk_ ? nullptr : takePending();
        if (!next) {
            readerWaiting_ = true;
            listed_.wait(lock, [&] { return child->state == FolderState::Listed; });
            readerWaiting_ = false;
            break;
        }
        lock.unlock();
        next->list();
        lock.lock();
        ++listedAhead_;
        publish(*next);
    }
    lock.unlock();
    tookListed();
    return hold(child);
}

void ParallelFolderWalk::tookListed() {
    // The pool sleeps once it is as far ahead as it may be, and wakes when half of that is
    // taken, not for every folder the reader takes. The mutex, taken before the call, keeps
    // a thread from missing it between its test and its wait.
    if (listedAhead_.fetch_sub(1) - 1 == listedAheadLimit_.load(std::memory_order_relaxed) / 2) {
        { std::lock_guard lock(mutex_); }
        workAvailable_.notify_all();
    }
}

void ParallelFolderWalk::release(ListedFolder* listing) {
    auto* folder = static_cast<Folder*>(listing);
    if (folder->childrenLeft_ > 0 || abandoned_) {
        abandon();
        return;
    }
    // Every subfolder was taken, so listed: none needs this folder's descriptor any more.
    givenBackListings_.push_back(folder->retire());
    givenBack_.push_back(folder);
    if (givenBack_.size() == kGivenBackBatch) {
        std::lock_guard lock(foldersMutex_);
        reusable_.insert(reusable_.end(), givenBack_.begin(), givenBack_.end());
        std::move(givenBackListings_.begin(), givenBackListings_.end(),
                  std::back_inserter(spareListings_));
        givenBack_.clear();
        givenBackListings_.clear();
    }
}

void ParallelFolderWalk::abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
}

ParallelFolderWalk::Folder* ParallelFolderWalk::freshFolder() {
    {
        std::lock_guard lock(foldersMutex_);
        if (!reusable_.empty()) {
            Folder* folder = reusable_.back();
            reusable_.pop_back();
            return folder;
        }
    }
    auto made = std::make_unique<Folder>(*this);
    Folder* folder = made.get();
    std::lock_guard lock(foldersMutex_);
    folders_.push_back(std::move(made));
    return folder;
}

std::unique_ptr<ParallelFolderWalk::Listing> ParallelFolderWalk::spareListing() {
    {
        std::lock_guard lock(foldersMutex_);
        if (!spareListings_.empty()) {
            std::unique_ptr<Listing> listing = std::move(spareListings_.back());
            spareListings_.pop_back();
            return listing;
        }
    }
    return std::make_unique<Listing>();
}

void ParallelFolderWalk::listAndPublish(Folder& folder) {
    folder.list();
    std::lock_guard lock(mutex_);
    publish(folder);
}

void ParallelFolderWalk::publish(Folder& folder) {
    // The subfolders take the folder's place among those waiting, in their own order: the
    // waiting folders stay in the order the reader will ask for them.
    Folder* before = folder.waiting_ ? folder.previousWaiting_ : nullptr;
    Folder* after = folder.waiting_ ? folder.nextWaiting_ : firstWaiting_;
    folder.waiting_ = false;
    std::size_t found = 0;
    for (Folder* child : folder.children()) {
        if (child) {
            child->state.store(FolderState::Pending, std::memory_order_relaxed);
            child->waiting_ = true;
            child->previousWaiting_ = before;
            (before ? before->nextWaiting_ : firstWaiting_) = child;
            before = child;
            ++found;
        }
    }
    (before ? before->nextWaiting_ : firstWaiting_) = after;
    if (after) {
        after->previousWaiting_ = before;
    }
    pendingCount_ += found;
    // Last: from here on the reader may take the folder without the mutex, and give it back.
    folder.state.store(FolderState::Listed, std::memory_order_release);
    if (readerWaiting_) {
        listed_.notify_one();
    }
    if (threads_.empty()) {
        return;
    }
    if (found > 1) {
        workAvailable_.notify_all();
    } else if (found == 1) {
        workAvailable_.notify_one();
    }
}

ParallelFolderWalk::Folder* ParallelFolderWalk::takePending() {
    if (abandoned_ || pendingCount_ == 0 || listedAhead_ >= listedAheadLimit_) {
        return nullptr;
    }
    // Before the first pending folder lie only those being listed, one per thread at most.
    Folder* folder = firstWaiting_;
    while (folder->state != FolderState::Pending) {
        folder = folder->nextWaiting_;
    }
    folder->state = FolderState::Listing;
    --pendingCount_;
    return folder;
}

void ParallelFolderWalk::work() {
    long blocksRead = BlocksReadByThisThread();
    std::unique_lock lock(mutex_);
    while (true) {
        workAvailable_.wait(lock, [&] {
            return stopping_ ||
                   (!abandoned_ && pendingCount_ > 0 && listedAhead_ < listedAheadLimit_);
        });
        if (stopping_) {
            return;
        }
        Folder* folder = takePending();
        if (!folder) {
            continue;
        }
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        folder->list();
        bool waitedForDisk = false;
        if (watchingDisk_.load(std::memory_order_relaxed) &&
            std::chrono::steady_clock::now() - start >= kSlowListing) {
            const long before = std::exchange(blocksRead, BlocksReadByThisThread());
            waitedForDisk = blocksRead > before;
        }
        lock.lock();
        ++listedAhead_;
        publish(*folder);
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
