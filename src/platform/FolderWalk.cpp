/*
 * Lists each folder on the reader's thread when it is asked for, copying every entry out of
 * listDirectory so the listing outlives the visitor call, whose entries are valid only during that
 * call. Children get their path by appending the entry's name and "\" to the parent's path. Each
 * listing goes out through hold, so letting go of it reaches release, which deletes it.
 */
#include "platform/Platform.h"

namespace tidora {

namespace {

// A listing copied whole out of listDirectory.
class CopiedFolder final : public ListedFolder {
public:
    explicit CopiedFolder(std::string path) : path_(std::move(path)) {}
    void list(Platform& platform) {
        listed_ = platform.listDirectory(path_, [this](const DirectoryEntry& entry) {
            // A folder's size is stored as 0 without asking the entry; a file's size is fetched
            // now, during the listing.
            entries_.push_back({std::string(entry.name()), entry.isDirectory(),
                                entry.isDirectory() ? 0 : entry.size()});
        });
    }
    const std::string& path() const override { return path_; }
    bool listed() const override { return listed_; }
    std::size_t entryCount() const override { return entries_.size(); }
    std::string_view name(std::size_t index) const override { return entries_[index].name; }
    bool isDirectory(std::size_t index) const override { return entries_[index].directory; }
    std::uint64_t size(std::size_t index) override { return entries_[index].size; }

private:
    struct Entry {
        std::string name;
        bool directory;
        std::uint64_t size;
    };
    std::string path_;
    bool listed_ = false;
    std::vector<Entry> entries_;
};

class ListingFolderWalk final : public FolderWalk {
public:
    ListingFolderWalk(Platform& platform, FolderWalkOptions options)
        : platform_(platform), options_(std::move(options)) {}
    ListedFolderPtr root(std::string_view folder) override { return list(std::string(folder)); }
    ListedFolderPtr child(ListedFolder& parent, std::size_t index) override {
        std::string path = parent.path();
        path.append(parent.name(index)).push_back('\\');
        // Parent "C:\A\" with entry "b" gives "C:\A\b\", the form enter receives; a file or a
        // refused folder gives nothing.
        if (!parent.isDirectory(index) || (options_.enter && !options_.enter(path))) {
            return nullptr;
        }
        return list(std::move(path));
    }

private:
    ListedFolderPtr list(std::string path) {
        auto folder = std::make_unique<CopiedFolder>(std::move(path));
        folder->list(platform_);
        // The raw pointer passes to hold, whose deleter later calls release on this walk.
        return hold(folder.release());
    }
    void release(ListedFolder* folder) override { delete folder; }
    Platform& platform_;
    FolderWalkOptions options_;
};

}  // namespace

std::unique_ptr<FolderWalk> ListFoldersOnDemand(Platform& platform, FolderWalkOptions options) {
    return std::make_unique<ListingFolderWalk>(platform, std::move(options));
}

}  // namespace tidora
