/*
 * Builds a fake Windows world out of real files under a fresh temporary folder, with one subfolder
 * per drive letter. Drives, system answers, environment variables and registry values are kept in
 * memory, and each setter calls changed() to drop the cached platform. platform() and
 * makePlatform() write sandbox.conf first and then build a posix platform from it, so a platform
 * always reflects the settings made before it was built. Platforms are kept until the sandbox
 * goes, and the destructor releases them before it deletes the folder.
 */
#include "support/Sandbox.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/posix/HostConfig.h"
#include "platform/posix/HostNames.h"
#include "platform/posix/PosixPlatform.h"

namespace tidora {

namespace fs = std::filesystem;

namespace {

// Gives the word written for each drive kind in the [drives] section of sandbox.conf; a value
// outside the enum is written as "absent".
const char* KindName(DriveType kind) {
    switch (kind) {
        case DriveType::Fixed:
            return "fixed";
        case DriveType::Removable:
            return "removable";
        case DriveType::Remote:
            return "remote";
        case DriveType::CdRom:
            return "cdrom";
        case DriveType::RamDisk:
            return "ramdisk";
        case DriveType::NoRootDir:
            return "absent";
        case DriveType::Unknown:
            return "unknown";
    }
    return "absent";
}

// TMPDIR is used only when it is set and non-empty. mkdtemp fills in the XXXXXX in place, and
// canonical() then resolves links, so root_ and every path built from it is the resolved form.
std::string TemporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tidora-sandbox-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a sandbox folder in " + pattern);
    }
    return fs::canonical(pattern).string();
}

}  // namespace

Sandbox::Sandbox() : root_(TemporaryRoot()) {
    // Every sandbox starts with drive C: as a fixed drive, which also creates the root/C folder.
    addDrive('C', DriveType::Fixed);
}

Sandbox::~Sandbox() {
    // Platforms are destroyed first, while the sandbox folder still exists.
    platforms_.clear();
    if (usedForProcess_) {
        ::unsetenv("TIDORA_SANDBOX");
    }
    // Tests leave read-only folders behind; open them up so that everything can go.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Owner rights are added back to each folder so that remove_all can delete what is inside
        // it. Links are skipped so that a folder outside the sandbox never has its mode changed.
        // The walk stops at the first error.
        if (it->is_directory(error) && !it->is_symlink(error)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::remove_all(root_, error);
}

void Sandbox::addDrive(char letter, DriveType kind) {
    // The letter is upper-cased, so 'd' and 'D' share one entry, and adding a drive again replaces
    // its kind. An absent or unknown drive gets no folder, but a folder made earlier is not
    // removed.
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    drives_[letter] = kind;
    if (kind != DriveType::NoRootDir && kind != DriveType::Unknown) {
        fs::create_directories(driveFolder(letter));
    }
    changed();
}

std::string Sandbox::driveFolder(char letter) const {
    return root_ + "/" + std::string(1, letter);
}

std::string Sandbox::hostPath(std::string_view path) const {
    // Only "X:\..." is accepted. For example, "C:\Temp\a.tmp" becomes root/C/Temp/a.tmp because
    // the backslash after the colon turns into the first '/'.
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\') {
        throw std::invalid_argument("not a Windows path: " + std::string(path));
    }
    std::string host =
        driveFolder(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
    for (char c : path.substr(2)) {
        host += c == '\\' ? '/' : c;
    }
    // Trailing slashes are dropped, so "C:\" maps to root/C itself.
    while (host.size() > 1 && host.back() == '/') {
        host.pop_back();
    }
    return host;
}

void Sandbox::file(std::string_view path, std::string_view content) {
    std::string host = hostPath(path);
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // The check also catches a file that could not be opened, because the stream is then already
    // in a failed state.
    if (!out) {
        throw std::runtime_error("cannot write " + host);
    }
}

void Sandbox::folder(std::string_view path) {
    fs::create_directories(hostPath(path));
}

std::string Sandbox::deepFolderWithFile(std::string_view folder, int levels, std::size_t nameLength,
                                        std::string_view fileName) {
    // The returned path keeps the Windows form without a final backslash. For example, folder
    // "C:\Deep\" with 2 levels and nameLength 3 gives "C:\Deep\ddd\ddd".
    std::string deep(folder);
    if (!deep.empty() && deep.back() == '\\') {
        deep.pop_back();
    }
    fs::create_directories(hostPath(folder));
    // Each level is made and entered relative to the one above: the whole host path may be
    // longer than the system takes in one call.
    int dir = ::open(hostPath(folder).c_str(), O_PATH | O_DIRECTORY);
    const std::string name(nameLength, 'd');
    for (int level = 0; level < levels && dir >= 0; ++level) {
        // If a level already exists, mkdirat fails and the loop stops; the call then throws, so it
        // cannot be repeated on the same folder.
        const int next = ::mkdirat(dir, name.c_str(), 0700) == 0
                             ? ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY)
                             : -1;
        ::close(dir);
        dir = next;
        deep += "\\" + name;
    }
    const int file =
        dir >= 0 ? ::openat(dir, std::string(fileName).c_str(), O_CREAT | O_WRONLY, 0600) : -1;
    if (dir >= 0) {
        ::close(dir);
    }
    if (file < 0) {
        throw std::runtime_error("cannot make the deep folder below " + hostPath(folder));
    }
    ::close(file);
    return deep;
}

void Sandbox::symlink(std::string_view path, const std::string& target) {
    std::string host = hostPath(path);
    fs::create_directories(fs::path(host).parent_path());
    // The target is stored exactly as given; it is not translated through hostPath.
    if (::symlink(target.c_str(), host.c_str()) != 0) {
        throw std::runtime_error("cannot create the link " + host);
    }
}

void Sandbox::registry(std::string_view key, std::string_view value, std::string_view text) {
    // Values are appended in order, so a value given twice appears twice in the config.
    registry_[std::string(key)].emplace_back(value, text);
    changed();
}

void Sandbox::registryKey(std::string_view key) {
    // operator[] creates the key with an empty list, so its section is written with no lines.
    registry_[std::string(key)];
    changed();
}

void Sandbox::env(std::string_view name, std::string_view value) {
    environment_.emplace_back(name, value);
    changed();
}

void Sandbox::osVersion(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor) {
    // Written as "version = <platformId> <major> <minor>".
    system_.emplace_back("version", std::to_string(platformId) + " " + std::to_string(major) + " " +
                                        std::to_string(minor));
    changed();
}

void Sandbox::osVersionFails() {
    system_.emplace_back("version", "fail");
    changed();
}

void Sandbox::tickCount(std::uint32_t milliseconds) {
    system_.emplace_back("tick", std::to_string(milliseconds));
    changed();
}

void Sandbox::localTime(const LocalTime& time) {
    // Year is written to four digits, the other fields to two, and milliseconds to three.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second, time.millisecond);
    system_.emplace_back("time", text);
    changed();
}

void Sandbox::homeFolder(std::string_view path) {
    system_.emplace_back("home", path);
    changed();
}

void Sandbox::programFolder(std::string_view path) {
    system_.emplace_back("program", path);
    changed();
}

void Sandbox::windowsDirectory(std::string_view path) {
    system_.emplace_back("windows", path);
    changed();
}

void Sandbox::systemDirectory(std::string_view path) {
    system_.emplace_back("system", path);
    changed();
}

void Sandbox::hostPaths() {
    system_.emplace_back("hostpaths", "yes");
    changed();
}

bool Sandbox::exists(std::string_view path) const {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as existing. A missing path
    // gives false instead of throwing, but a path that is not Windows form still throws from
    // hostPath.
    return fs::exists(fs::symlink_status(hostPath(path), error));
}

std::string Sandbox::content(std::string_view path) const {
    std::ifstream in(hostPath(path), std::ios::binary);
    // A missing or unreadable file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Sandbox::writeConfig() {
    std::string text = "[drives]\n";
    for (const auto& [letter, kind] : drives_) {
        text += std::string(1, letter) + " = " + KindName(kind) + "\n";
    }
    text += "\n[system]\n";
    for (const auto& [name, value] : system_) {
        text += name + " = " + value + "\n";  // a later line overrides an earlier one
    }
    text += "\n[environment]\n";
    for (const auto& [name, value] : environment_) {
        text += name + " = " + value + "\n";
    }
    for (const auto& [key, values] : registry_) {
        // Each registry key gets its own "[registry <key>]" section, in the map's sorted key
        // order.
        text += "\n[registry " + key + "]\n";
        for (const auto& [name, value] : values) {
            text += name + " = " + value + "\n";
        }
    }
    std::ofstream out(root_ + "/sandbox.conf", std::ios::trunc);
    out << text;
    return text;
}

std::unique_ptr<Platform> Sandbox::makePlatform() {
    // The config is written first so that ReadSandboxConfig sees the current settings. Each call
    // builds a new platform that the caller owns.
    writeConfig();
    return std::make_unique<posix::PosixPlatform>(posix::ReadSandboxConfig(root_));
}

Platform& Sandbox::platform() {
    if (!current_) {
        // The old platform stays in platforms_, so references handed out before a change remain
        // valid.
        platforms_.push_back(makePlatform());
        current_ = platforms_.back().get();
    }
    return *current_;
}

void Sandbox::useForProcess() {
    writeConfig();
    ::setenv("TIDORA_SANDBOX", root_.c_str(), 1);
    usedForProcess_ = true;
}

// Throws when the conversion gives no result for text that is not valid UTF-8.
std::string Sandbox::Cp936(std::string_view utf8) {
    auto text = posix::Utf8ToProgramText(utf8);
    if (!text) {
        throw std::invalid_argument("not UTF-8: " + std::string(utf8));
    }
    return *text;
}

}  // namespace tidora
