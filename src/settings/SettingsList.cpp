#include "settings/SettingsList.h"

#include <algorithm>

#include "settings/SettingsKeys.h"

namespace tidora {

namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

std::string SettingsFilePath(Platform& platform) {
    const std::string folder = platform.programFolder();
    std::string name = FindFileNameIgnoringCase(platform, folder, settings::kFileName);
    return folder + (name.empty() ? std::string(settings::kFileName) : name);
}

}  // namespace

SettingsList::SettingsList() : lines_(settings::kLineCount) {}

const std::string& SettingsList::line(std::size_t index) const {
    static const std::string empty;
    return index < lines_.size() ? lines_[index] : empty;
}

void SettingsList::setLine(std::size_t index, std::string text) {
    if (index >= lines_.size()) {
        lines_.resize(index + 1);
    }
    lines_[index] = std::move(text);
}

void SettingsList::assignFileText(std::span<const std::uint8_t> bytes) {
    lines_.clear();
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    std::string current;
    for (auto it = bytes.begin(); it != end; ++it) {
        if (*it != '\r' && *it != '\n') {
            current.push_back(static_cast<char>(*it));
            continue;
        }
        lines_.push_back(std::move(current));
        current.clear();
        if (*it == '\r' && it + 1 != end && it[1] == '\n') {
            ++it;
        }
    }
    // A last line without a final break still counts.
    if (!current.empty()) {
        lines_.push_back(std::move(current));
    }
    padToMinimum();
}

std::vector<std::uint8_t> SettingsList::fileText() const {
    std::vector<std::uint8_t> bytes;
    for (const std::string& text : lines_) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

Status SettingsList::load(Platform& platform) {
    lines_.assign(settings::kLineCount, std::string());
    unreadable_.clear();
    ProgramFile file = ReadProgramFile(platform, platform.programFolder(), settings::kFileName);
    switch (file.state) {
        case ProgramFile::State::Absent:
        // Not under its own name in a folder that cannot be listed: settings start afresh and
        // are saved under the program's spelling, which replaces no other spelling's file.
        case ProgramFile::State::Unknown:
            return Status::Success();
        case ProgramFile::State::Failed:
            // The list is written back at close: a file that exists but failed to read must
            // never be replaced by the defaults.
            unreadable_ =
                "Cannot open file \"" + platform.displayPath(file.path) + "\". " + file.error;
            return Status::Failure(unreadable_);
        case ProgramFile::State::Read:
            break;
    }
    assignFileText(file.bytes);
    return Status::Success();
}

Status SettingsList::save(Platform& platform) const {
    if (!unreadable_.empty()) {
        return Status::Failure(
            "The settings were not saved, because the settings file could not "
            "be read at start: " +
            unreadable_);
    }
    const std::string path = SettingsFilePath(platform);
    Status written = platform.writeFileAtomic(path, fileText());
    if (!written) {
        return Status::Failure("Cannot create file \"" + platform.displayPath(path) + "\". " +
                               written.error);
    }
    return written;
}

void SettingsList::padToMinimum() {
    if (lines_.size() < settings::kLineCount) {
        lines_.resize(settings::kLineCount);
    }
}

std::string FindFileNameIgnoringCase(Platform& platform, std::string_view folder,
                                     std::string_view wanted) {
    std::vector<std::string> matches;
    platform.listDirectory(folder, [&](const DirectoryEntry& entry) {
        if (!entry.isDirectory() && EqualsIgnoringAsciiCase(entry.name(), wanted)) {
            matches.emplace_back(entry.name());
        }
    });
    if (matches.empty()) {
        return {};
    }
    // A case-sensitive host may hold several spellings; prefer the exact one, then a fixed order.
    if (std::find(matches.begin(), matches.end(), wanted) != matches.end()) {
        return std::string(wanted);
    }
    return *std::min_element(matches.begin(), matches.end());
}

ProgramFile ReadProgramFile(Platform& platform, std::string_view folder, std::string_view name) {
    ProgramFile file;
    file.path = std::string(folder) + std::string(name);
    auto exact = platform.readFile(file.path);
    if (exact) {
        file.state = ProgramFile::State::Read;
        file.bytes = std::move(*exact.value);
        return file;
    }
    // A folder under the exact name is not the file, but it is not "no file" either: only
    // another spelling that is a file can stand in for it.
    const bool folderInPlace =
        !exact.missing && platform.entryKind(file.path) == EntryKind::Directory;
    if (!exact.missing && !folderInPlace) {
        file.state = ProgramFile::State::Failed;
        file.error = exact.error;
        if (auto stored = platform.findEntry(file.path)) {
            file.path = std::string(folder) + stored->name;  // the name as the folder keeps it
        }
        return file;
    }
    std::vector<std::string> matches;
    const bool listed = platform.listDirectory(folder, [&](const DirectoryEntry& entry) {
        if (!entry.isDirectory() && EqualsIgnoringAsciiCase(entry.name(), name) &&
            entry.name() != name) {
            matches.emplace_back(entry.name());
        }
    });
    if (!listed && !folderInPlace && platform.entryKindIfKnown(folder).missing) {
        return file;  // no folder, so no file in it
    }
    if (!listed || (folderInPlace && matches.empty())) {
        file.state = folderInPlace ? ProgramFile::State::Failed : ProgramFile::State::Unknown;
        file.error =
            folderInPlace ? exact.error : "the folder " + std::string(folder) + " cannot be listed";
        return file;
    }
    // A case-sensitive host may hold several spellings: a fixed order picks one.
    std::sort(matches.begin(), matches.end());
    if (matches.empty()) {
        return file;
    }
    file.path = std::string(folder) + matches.front();
    auto other = platform.readFile(file.path);
    if (other) {
        file.state = ProgramFile::State::Read;
        file.bytes = std::move(*other.value);
    } else if (!other.missing) {
        file.state = ProgramFile::State::Failed;
        file.error = other.error;
    }
    return file;
}

std::int64_t BootStampSeconds(Platform& platform) {
    const LocalTime now = platform.localTime();
    const std::int64_t secondsIntoMonth =
        std::int64_t{now.day} * 86400 + now.hour * 3600 + now.minute * 60 + now.second;
    return secondsIntoMonth - std::int64_t{platform.tickCount() / 1000};
}

std::string BootStamp(Platform& platform) {
    return std::to_string(BootStampSeconds(platform));
}

}  // namespace tidora
