/*
 * Serves as a Platform whose Program folder lives in a map, so the settings tests run without a
 * disk. Each path goes through nameOf, which keeps only names directly under kFolder and turns
 * every other path into a name that matches no file. readFile checks the unreadable set, then the
 * map; writeFileAtomic replaces or adds a whole entry unless writesFail is set; listDirectory
 * reports each map entry as a file of its content's size. tickCount and localTime return the
 * public ticks and now fields, and every other member returns empty or "unsupported".
 */
#pragma once

// A platform whose Program folder is a map of files in memory, with a clock and a tick count the
// test sets, and reads or writes that fail on request. Everything else answers "nothing".

#include <map>
#include <set>

#include "platform/Platform.h"

namespace tidora::testing {

class ProgramFolderDouble : public Platform {
public:
    // Paths must start with exactly this text, trailing backslash included; the comparison is byte
    // for byte, so case matters.
    static constexpr char kFolder[] = "C:\\Tidora\\";

    // Keys are bare names with their case kept; std::map lists them in sorted, case-sensitive
    // order.
    std::map<std::string, std::vector<std::uint8_t>> files;  // name → content
    std::set<std::string> unreadable;                        // names whose reads fail
    bool writesFail = false;
    LocalTime now{2024, 5, 1, 0, 0, 0, 0};
    std::uint32_t ticks = 0;

    void put(const std::string& name, std::string_view text) {
        files[name] = std::vector<std::uint8_t>(text.begin(), text.end());
    }
    std::string text(const std::string& name) const {
        const auto& bytes = files.at(name);
        return std::string(bytes.begin(), bytes.end());
    }

    bool listDirectory(std::string_view folder, const DirectoryVisitor& visit) override {
        // Only the Program folder itself can be listed; any other folder reports failure.
        if (folder != kFolder) {
            return false;
        }
        for (const auto& [name, content] : files) {
            Entry entry(name, content.size());
            visit(entry);
        }
        return true;
    }
    Result<std::vector<std::uint8_t>> readFile(std::string_view path) override {
        const std::string name = nameOf(path);
        // Checked before existence, so a name can fail as "Permission denied" whether or not it
        // has content.
        if (unreadable.count(name) != 0) {
            return Result<std::vector<std::uint8_t>>::Failure("Permission denied");
        }
        const auto found = files.find(name);
        if (found == files.end()) {
            return Result<std::vector<std::uint8_t>>::Failure("No such file");
        }
        return Result<std::vector<std::uint8_t>>::Success(found->second);
    }
    Status writeFileAtomic(std::string_view path, const std::vector<std::uint8_t>& bytes) override {
        if (writesFail) {
            return Status::Failure("No space left on device");
        }
        files[nameOf(path)] = bytes;
        return Status::Success();
    }
    EntryKind entryKind(std::string_view path) override {
        // Only File or None; this double has no folders, so nothing here is ever reported as a
        // directory.
        return files.count(nameOf(path)) != 0 ? EntryKind::File : EntryKind::None;
    }
    std::uint32_t tickCount() override { return ticks; }
    LocalTime localTime() override { return now; }
    std::string programFolder() override { return kFolder; }

    // From here on every member returns nothing or failure, so code under test that reaches them
    // sees an empty system.
    std::optional<FoundEntry> findEntry(std::string_view) override { return std::nullopt; }
    void clearAttributes(std::string_view) override {}
    Status deleteFile(std::string_view) override { return Status::Failure("unsupported"); }
    Status removeDirectory(std::string_view) override { return Status::Failure("unsupported"); }
    Status renameFile(std::string_view, std::string_view) override {
        return Status::Failure("unsupported");
    }
    Status moveToRecycleBin(std::string_view) override { return Status::Failure("unsupported"); }
    Status emptyRecycleBin() override { return Status::Failure("unsupported"); }
    DriveType driveType(std::string_view) override { return DriveType::NoRootDir; }
    std::optional<std::string> windowsDirectory() override { return std::nullopt; }
    std::optional<std::string> systemDirectory() override { return std::nullopt; }
    std::optional<OsVersion> osVersion() override { return std::nullopt; }
    std::optional<std::string> expandEnvironmentStrings(std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> readUserRegistryString(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::string longTimeText(const LocalTime&) override { return {}; }
    Status shellOpen(std::string_view) override { return Status::Failure("unsupported"); }
    std::optional<std::string> hostPath(std::string_view) override { return std::nullopt; }

private:
    // name_ points into the map's key, so an Entry is valid only while that map entry lives, which
    // covers the visit call in listDirectory.
    class Entry : public DirectoryEntry {
    public:
        Entry(std::string_view name, std::uint64_t size) : name_(name), size_(size) {}
        std::string_view name() const override { return name_; }
        bool isDirectory() const override { return false; }
        std::uint64_t size() const override { return size_; }

    private:
        std::string_view name_;
        std::uint64_t size_;
    };

    // Files of other folders are not part of this world; their names never match.
    static std::string nameOf(std::string_view path) {
        // sizeof counts the terminating zero, hence the minus one; a path shorter than the prefix
        // compares unequal and goes elsewhere.
        if (path.substr(0, sizeof(kFolder) - 1) != kFolder) {
            return "<elsewhere>";
        }
        return std::string(path.substr(sizeof(kFolder) - 1));
    }
};

}  // namespace tidora::testing
