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
    const std::string folder = platform.programFolder();
    std::string name = FindFileNameIgnoringCase(platform, folder, settings::kFileName);
    // A folder that cannot be listed may still hold the file: only a file that is truly absent
    // starts the settings afresh, because the list is written back over it at close.
    if (name.empty() && platform.entryKind(folder + settings::kFileName) != EntryKind::None) {
        name = settings::kFileName;
    }
    if (name.empty()) {
        return Status::Success();
    }
    const std::string path = folder + name;
    auto content = platform.readFile(path);
    if (!content) {
        unreadable_ = "Cannot open file \"" + path + "\". " + content.error;
        return Status::Failure(unreadable_);
    }
    assignFileText(*content.value);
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
        return Status::Failure("Cannot create file \"" + path + "\". " + written.error);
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
