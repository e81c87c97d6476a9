#include "search/FirstRunWalk.h"

#include <charconv>

#include "locations/Locations.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsList.h"

namespace tidora {

namespace {

// Two seconds either way absorb the truncation of the uptime to whole seconds and a second
// boundary passed between the two readings.
constexpr std::int64_t kStampTolerance = 2;

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<std::int32_t> StoredBootStamp(std::string_view line) {
    // The value starts two characters after the "=" (past "= "); without an "=" the same
    // arithmetic starts at the line's second character.
    const std::size_t equals = line.find('=');
    const std::size_t start = equals == std::string_view::npos ? 1 : equals + 2;
    std::string_view text = TrimBlanks(start < line.size() ? line.substr(start) : "");
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool BootStampMatches(std::string_view line, std::int64_t currentStamp) {
    const std::optional<std::int32_t> stored = StoredBootStamp(line);
    return stored && *stored >= currentStamp - kStampTolerance &&
           *stored <= currentStamp + kStampTolerance;
}

FirstRunWalk::FirstRunWalk(Platform& platform, ProgressHandler progress)
    : platform_(platform), progress_(std::move(progress)) {}

FirstRunWalk::~FirstRunWalk() {
    Terminate();
}

bool FirstRunWalk::StartFirstRunWalk(bool optionChecked, const SettingsList& settings) {
    if (!optionChecked || started_) {
        return false;
    }
    if (BootStampMatches(settings.line(settings::kSeparateThreadLine),
                         BootStampSeconds(platform_))) {
        return false;  // already ran during this uptime
    }
    started_ = true;
    const int drives = static_cast<int>(GetFixedDriveLetters(platform_).size());
    report({0, drives, true});
    thread_ = std::thread([this] { exitCode_.store(WalkDriveThread()); });
    return true;
}

void FirstRunWalk::Terminate() {
    RequestStop();
    Join();
}

void FirstRunWalk::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void FirstRunWalk::report(const WalkProgress& progress) {
    // After a stop the owner may be closing; it hears nothing more.
    if (progress_ && !stop_.load()) {
        progress_(progress);
    }
}

int FirstRunWalk::WalkDriveThread() {
    const std::string drives = GetFixedDriveLetters(platform_);
    const int maximum = static_cast<int>(drives.size());
    int position = 0;
    for (int number = 1; number <= maximum && !stop_.load(); ++number) {
        if (logShown_.load(std::memory_order_relaxed)) {
            continue;  // a search or cleanup is on screen: leave it this drive
        }
        position = number;
        report({position, maximum, true});
        if (folders_.empty()) {
            folders_.emplace_back();
        }
        folders_[0].assign(1, drives[number - 1]).append(":\\");
        WalkFolders(0);
    }
    // Stays visible, at the last walked drive, when the last drive was skipped.
    report({position, maximum, position != maximum});
    return 1;
}

void FirstRunWalk::WalkFolders(std::size_t depth) {
    if (stop_.load(std::memory_order_relaxed)) {
        return;
    }
    if (folders_.size() == depth + 1) {
        folders_.emplace_back();
    }
    const std::string& folder = folders_[depth];
    platform_.listDirectory(folder, [&](const DirectoryEntry& entry) {
        const std::string_view name = entry.name();
        if (!entry.isDirectory() || name == "." || name == "..") {
            return;
        }
        folders_[depth + 1].assign(folder).append(name).push_back('\\');
        WalkFolders(depth + 1);
    });
}

}  // namespace tidora
