#pragma once

// A made-up Windows world of real files in a temporary folder, answered by the posix platform.
// Each helper takes a Windows path written in UTF-8, as a test types it ("C:\\Temp\\a.tmp");
// Cp936() gives the program's form of such a text. The folder is removed again at the end.
//
//     Sandbox sandbox;
//     sandbox.file("C:\\Temp\\a.tmp", "junk");
//     sandbox.addDrive('D', DriveType::Removable);
//     sandbox.registry("Environment", "Temp", "C:\\Temp");
//     Platform& platform = sandbox.platform();

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace tidora {

class Sandbox {
public:
    Sandbox();  // drive C: is fixed; nothing else is set
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // --- The world -----------------------------------------------------------------------
    // DriveType::NoRootDir removes a drive (also C:).
    void addDrive(char letter, DriveType kind);
    void file(std::string_view path, std::string_view content = {});
    void folder(std::string_view path);
    // `levels` folders named by `nameLength` letters d, one in the other below `folder`, the
    // deepest holding an empty file `fileName`; returns the deepest folder's path (without a
    // final "\"). It may be longer than a host path can be.
    std::string deepFolderWithFile(std::string_view folder, int levels, std::size_t nameLength,
                                   std::string_view fileName);
    // A symbolic link at `path` holding `target` as written (a host path).
    void symlink(std::string_view path, const std::string& target);
    void registry(std::string_view key, std::string_view value, std::string_view text);
    void registryKey(std::string_view key);  // a key that opens but holds no value
    void env(std::string_view name, std::string_view value);
    void osVersion(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor);
    void osVersionFails();
    void tickCount(std::uint32_t milliseconds);
    void localTime(const LocalTime& time);
    void programFolder(std::string_view path);
    void homeFolder(std::string_view path);
    void windowsDirectory(std::string_view path);
    void systemDirectory(std::string_view path);
    // Shows and takes paths as the host does ("/tmp/" for "C:\tmp\") instead of playing Windows.
    void hostPaths();

    // --- Looking at it -------------------------------------------------------------------
    const std::string& root() const { return root_; }  // the sandbox folder on the host
    std::string hostPath(std::string_view path) const;
    bool exists(std::string_view path) const;  // without following a link
    std::string content(std::string_view path) const;
    std::string trashFolder() const { return root_ + "/Trash"; }

    // The platform for the current settings. A change of settings rebuilds it on the next
    // call; platforms handed out before stay valid until the sandbox goes.
    Platform& platform();
    std::unique_ptr<Platform> makePlatform();

    // Writes sandbox.conf now (platform() does it too) and returns its text.
    std::string writeConfig();
    // Points TIDORA_SANDBOX at this sandbox, for code that calls CreatePlatform(); the
    // variable is removed again when the sandbox goes.
    void useForProcess();

    // The program's code page 936 / GB18030 form of a UTF-8 text.
    static std::string Cp936(std::string_view utf8);

private:
    std::string driveFolder(char letter) const;
    void changed() { current_ = nullptr; }

    std::string root_;
    std::map<char, DriveType> drives_;
    std::vector<std::pair<std::string, std::string>> system_;
    std::vector<std::pair<std::string, std::string>> environment_;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> registry_;
    std::vector<std::unique_ptr<Platform>> platforms_;
    Platform* current_ = nullptr;
    bool usedForProcess_ = false;
};

}  // namespace tidora
