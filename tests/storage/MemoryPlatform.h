/*
 * Tests preload `files` and set `failWritesWith` directly, run the code under test, then read
 * `files` and `writes` to see what happened. `writeFileAtomic` is the only member that changes the
 * map. `readFile` and `entryKind` look paths up in it. All other calls return fixed failures,
 * empty answers or constants.
 */
#pragma once

// A platform whose files live in memory, for the storage tests: files are read and written
// whole, a write can be made to fail, and everything else answers "nothing there".

#include <map>
#include <string>

#include "platform/Platform.h"

namespace tidora::test {

class MemoryPlatform : public Platform {
public:
    // Keyed by the exact path string, with no case folding and no separator handling, so "C:\\a"
    // and "c:\\a" are two different files.
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::string failWritesWith;  // non-empty: every write fails with this system text
    // Incremented before the failure check, so it counts refused writes too; tests reset it to 0
    // to prove that no write was even attempted.
    int writes = 0;

    bool listDirectory(std::string_view, const DirectoryVisitor&) override { return false; }
    // A path is a File only if it is a key in the map; no path is ever reported as a folder.
    EntryKind entryKind(std::string_view path) override {
        return files.count(std::string(path)) ? EntryKind::File : EntryKind::None;
    }
    std::optional<FoundEntry> findEntry(std::string_view) override { return std::nullopt; }
    void clearAttributes(std::string_view) override {}
    Status deleteFile(std::string_view) override { return Status::Failure("unsupported"); }
    Status removeDirectory(std::string_view) override { return Status::Failure("unsupported"); }
    Status renameFile(std::string_view, std::string_view) override {
        return Status::Failure("unsupported");
    }
    Result<std::vector<std::uint8_t>> readFile(std::string_view path) override {
        const auto found = files.find(std::string(path));
        if (found == files.end()) {
            // This text is what appears after the quoted path in open-failure messages that tests
            // compare.
            return Result<std::vector<std::uint8_t>>::Failure("The system cannot find the file.");
        }
        return Result<std::vector<std::uint8_t>>::Success(found->second);
    }
    Status writeFileAtomic(std::string_view path, const std::vector<std::uint8_t>& bytes) override {
        ++writes;
        // A refused write returns before touching the map, so the file keeps its earlier bytes
        // whole.
        if (!failWritesWith.empty()) {
            return Status::Failure(failWritesWith);
        }
        files[std::string(path)] = bytes;
        return Status::Success();
    }
    Status moveToRecycleBin(std::string_view) override { return Status::Failure("unsupported"); }
    Status emptyRecycleBin() override { return Status::Failure("unsupported"); }
    DriveType driveType(std::string_view) override { return DriveType::NoRootDir; }
    std::optional<std::string> windowsDirectory() override { return std::nullopt; }
    std::optional<std::string> systemDirectory() override { return std::nullopt; }
    std::optional<OsVersion> osVersion() override { return std::nullopt; }
    // Returns the text unchanged, so no variable inside it is ever expanded.
    std::optional<std::string> expandEnvironmentStrings(std::string_view text) override {
        return std::string(text);
    }
    std::optional<std::string> readUserRegistryString(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::uint32_t tickCount() override { return 0; }
    LocalTime localTime() override { return {}; }
    std::string longTimeText(const LocalTime&) override { return {}; }
    // Ends in a backslash, so callers can append a file name directly.
    std::string programFolder() override { return "C:\\Tidora\\"; }
    Status shellOpen(std::string_view) override { return Status::Failure("unsupported"); }
    std::optional<std::string> hostPath(std::string_view) override { return std::nullopt; }
};

}  // namespace tidora::test
