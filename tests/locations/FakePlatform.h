/*
 * Lets a test play the operating system for the location code: the test assigns the public fields,
 * then passes the object wherever a Platform is expected. Each query reads those fields at the
 * moment it is called, so a test may change them between calls. Environment names and entry paths
 * are matched after ASCII upper-casing. findEntry also notes every path it is asked about in
 * lookups, so a test can check the walk as well as its answer.
 */
#pragma once

// A platform that answers the system questions of the locations from tables a test fills in.
// Everything the locations never ask fails or answers nothing.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace tidora {

class FakePlatform : public Platform {
public:
    std::map<std::string, DriveType> driveTypes;  // by root as probed, e.g. "c:\"
    std::optional<std::string> windowsDir;
    std::optional<std::string> systemDir;
    std::optional<OsVersion> version;
    // expandEnvironmentStrings upper-cases the name before looking it up but leaves these keys as
    // stored, so a key holding a lower-case letter is never found.
    std::map<std::string, std::string> environment;  // names in upper case
    // Keys that open, each with its values; a key missing here does not open.
    std::map<std::string, std::map<std::string, std::string>> registry;
    // findEntry answers, by the path looked up with ASCII letters in upper case.
    std::map<std::string, FoundEntry> entries;
    // A path is appended before the table is consulted, so paths that find nothing are listed too,
    // in call order and with the letter case they were asked in.
    std::vector<std::string> lookups;  // every path findEntry was asked about

    void addEntry(std::string_view path, std::string storedName, bool isDirectory) {
        // Only the key is upper-cased; the stored name keeps its spelling and is what findEntry
        // hands back, so a lookup in any ASCII case returns the spelling given here.
        entries[Upper(path)] = FoundEntry{std::move(storedName), isDirectory};
    }

    // The probed root must match a key exactly, letter case included; any root absent from
    // driveTypes answers NoRootDir.
    DriveType driveType(std::string_view root) override {
        const auto it = driveTypes.find(std::string(root));
        return it == driveTypes.end() ? DriveType::NoRootDir : it->second;
    }
    std::optional<std::string> windowsDirectory() override { return windowsDir; }
    std::optional<std::string> systemDirectory() override { return systemDir; }
    std::optional<OsVersion> osVersion() override { return version; }

    // Replaces each %name% found in the environment; unknown references stay as they are.
    std::optional<std::string> expandEnvironmentStrings(std::string_view text) override {
        std::string result;
        while (!text.empty()) {
            const std::size_t open = text.find('%');
            const std::size_t close =
                open == std::string_view::npos ? open : text.find('%', open + 1);
            if (close == std::string_view::npos) {
                result += text;
                break;
            }
            const auto it = environment.find(Upper(text.substr(open + 1, close - open - 1)));
            result += text.substr(0, open);
            if (it == environment.end()) {
                // An unknown name is copied with its opening sign only, and the walk resumes at
                // the closing sign so that sign can open the next reference: "%X%B%" with only B
                // known gives "%X" followed by B's value.
                result += text.substr(open, close - open);
                text.remove_prefix(close);
            } else {
                result += it->second;
                text.remove_prefix(close + 1);
            }
        }
        return result;
    }

    std::optional<std::string> readUserRegistryString(std::string_view key,
                                                      std::string_view value) override {
        const auto k = registry.find(std::string(key));
        // An absent key answers nothing, while a present key without the value answers an empty
        // string, so a caller can tell the two cases apart.
        if (k == registry.end()) {
            return std::nullopt;
        }
        const auto v = k->second.find(std::string(value));
        return v == k->second.end() ? std::string() : v->second;
    }

    std::optional<FoundEntry> findEntry(std::string_view path) override {
        lookups.emplace_back(path);
        const auto it = entries.find(Upper(path));
        return it == entries.end() ? std::nullopt : std::optional<FoundEntry>(it->second);
    }

    bool listDirectory(std::string_view, const DirectoryVisitor&) override { return false; }
    EntryKind entryKind(std::string_view) override { return EntryKind::None; }
    void clearAttributes(std::string_view) override {}
    Status deleteFile(std::string_view) override { return Refused(); }
    Status removeDirectory(std::string_view) override { return Refused(); }
    Status renameFile(std::string_view, std::string_view) override { return Refused(); }
    Result<std::vector<std::uint8_t>> readFile(std::string_view) override {
        return Result<std::vector<std::uint8_t>>::Failure("not available");
    }
    Status writeFileAtomic(std::string_view, const std::vector<std::uint8_t>&) override {
        return Refused();
    }
    Status moveToRecycleBin(std::string_view) override { return Refused(); }
    Status emptyRecycleBin() override { return Refused(); }
    std::uint32_t tickCount() override { return 0; }
    LocalTime localTime() override { return {}; }
    std::string longTimeText(const LocalTime&) override { return {}; }
    std::string programFolder() override { return "C:\\"; }
    Status shellOpen(std::string_view) override { return Refused(); }
    std::optional<std::string> hostPath(std::string_view) override { return std::nullopt; }

private:
    static Status Refused() { return Status::Failure("not available"); }
    // Changes only the bytes a to z; every other byte, including any above 0x7F, passes through
    // unchanged.
    static std::string Upper(std::string_view s) {
        std::string upper(s);
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') {
                c = char(c - 'a' + 'A');
            }
        }
        return upper;
    }
};

}  // namespace tidora
