/*
 * Declares the Windows overrides of Platform. Every path arrives as program text and is turned
 * into a wide file path before any system call. Names read back that do not convert are skipped in
 * listings, or make the call answer nothing.
 */
#pragma once

// The platform on Windows: the wide-character Win32 API, with names converted to and from the
// program's GB18030 texts so that names outside code page 936 are reached too.

#include <optional>
#include <string>

#include "platform/Platform.h"

namespace tidora::win32 {

class Win32Platform : public Platform {
public:
    bool listDirectory(std::string_view folder, const DirectoryVisitor& visit) override;
    EntryKind entryKind(std::string_view path) override;
    std::optional<FoundEntry> findEntry(std::string_view path) override;
    // clearAttributes, deleteFile, removeDirectory, renameFile and moveToRecycleBin refuse a path
    // whose folders pass through a link.
    void clearAttributes(std::string_view path) override;
    Status deleteFile(std::string_view path) override;
    Status removeDirectory(std::string_view path) override;
    Status renameFile(std::string_view from, std::string_view to) override;
    Result<std::vector<std::uint8_t>> readFile(std::string_view path) override;
    // Writes a dot-named temporary file beside the target, flushes it, then replaces the target
    // with it; on failure the old file stays as it was.
    Status writeFileAtomic(std::string_view path, const std::vector<std::uint8_t>& bytes) override;
    Status moveToRecycleBin(std::string_view path) override;
    Status emptyRecycleBin() override;
    DriveType driveType(std::string_view root) override;
    std::optional<std::string> windowsDirectory() override;
    std::optional<std::string> systemDirectory() override;
    std::optional<OsVersion> osVersion() override;
    std::optional<std::string> expandEnvironmentStrings(std::string_view text) override;
    std::optional<std::string> readUserRegistryString(std::string_view key,
                                                      std::string_view value) override;
    std::uint32_t tickCount() override;
    LocalTime localTime() override;
    std::string longTimeText(const LocalTime& time) override;
    // Always ends in a backslash, and falls back to "C:\" when the module name cannot be read.
    std::string programFolder() override;
    std::optional<std::string> homeFolder() override;
    Status shellOpen(std::string_view path) override;
    std::optional<std::string> hostPath(std::string_view path) override;
};

}  // namespace tidora::win32
