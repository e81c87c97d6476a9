/*
 * Gives tests two bases for making one Platform operation misbehave while the rest act as usual.
 * StubPlatform only declares its overrides here, with the bodies defined elsewhere.
 * ForwardingPlatform passes each call, with its arguments unchanged, to the platform given to its
 * constructor. A derived test class overrides only the operations under test. Through
 * ForwardingPlatform's protected reference, it can still reach the real platform for every other
 * call, and from inside its own overrides.
 */
#pragma once

// Platforms for tests that need an operation to fail. StubPlatform fails or answers nothing in
// every method; ForwardingPlatform passes every call on to another platform (usually a
// sandbox's). A test derives from either and overrides the one or two methods it is about.

#include "platform/Platform.h"

namespace tidora {

// Overrides neither entryKindIfKnown nor beginCleanup and endCleanup, so for those three a test
// gets Platform's own behaviour. ForwardingPlatform, by contrast, relays them too.
class StubPlatform : public Platform {
public:
    bool listDirectory(std::string_view folder, const DirectoryVisitor& visit) override;
    EntryKind entryKind(std::string_view path) override;
    std::optional<FoundEntry> findEntry(std::string_view path) override;
    void clearAttributes(std::string_view path) override;
    Status deleteFile(std::string_view path) override;
    Status removeDirectory(std::string_view path) override;
    Status renameFile(std::string_view from, std::string_view to) override;
    Result<std::vector<std::uint8_t>> readFile(std::string_view path) override;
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
    std::string programFolder() override;
    Status shellOpen(std::string_view path) override;
    std::optional<std::string> hostPath(std::string_view path) override;
};

class ForwardingPlatform : public Platform {
public:
    // Holds a reference, not a copy, so the inner platform must outlive this object. Because of
    // the reference member, the object can never be pointed at another platform after
    // construction.
    explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

    bool listDirectory(std::string_view folder, const DirectoryVisitor& visit) override {
        return inner_.listDirectory(folder, visit);
    }
    EntryKind entryKind(std::string_view path) override { return inner_.entryKind(path); }
    // Relayed as well, so the inner platform answers this query in the same way it answers
    // entryKind.
    Result<EntryKind> entryKindIfKnown(std::string_view path) override {
        return inner_.entryKindIfKnown(path);
    }
    std::optional<FoundEntry> findEntry(std::string_view path) override {
        return inner_.findEntry(path);
    }
    void clearAttributes(std::string_view path) override { inner_.clearAttributes(path); }
    Status deleteFile(std::string_view path) override { return inner_.deleteFile(path); }
    Status removeDirectory(std::string_view path) override { return inner_.removeDirectory(path); }
    Status renameFile(std::string_view from, std::string_view to) override {
        return inner_.renameFile(from, to);
    }
    Result<std::vector<std::uint8_t>> readFile(std::string_view path) override {
        return inner_.readFile(path);
    }
    Status writeFileAtomic(std::string_view path, const std::vector<std::uint8_t>& bytes) override {
        return inner_.writeFileAtomic(path, bytes);
    }
    Status moveToRecycleBin(std::string_view path) override {
        return inner_.moveToRecycleBin(path);
    }
    Status emptyRecycleBin() override { return inner_.emptyRecycleBin(); }
    // The cleanup brackets pass straight through, one call for one call. The inner platform
    // therefore sees each begin and end exactly as often as the test makes them.
    void beginCleanup() override { inner_.beginCleanup(); }
    void endCleanup() override { inner_.endCleanup(); }
    DriveType driveType(std::string_view root) override { return inner_.driveType(root); }
    std::optional<std::string> windowsDirectory() override { return inner_.windowsDirectory(); }
    std::optional<std::string> systemDirectory() override { return inner_.systemDirectory(); }
    std::optional<OsVersion> osVersion() override { return inner_.osVersion(); }
    std::optional<std::string> expandEnvironmentStrings(std::string_view text) override {
        return inner_.expandEnvironmentStrings(text);
    }
    std::optional<std::string> readUserRegistryString(std::string_view key,
                                                      std::string_view value) override {
        return inner_.readUserRegistryString(key, value);
    }
    std::uint32_t tickCount() override { return inner_.tickCount(); }
    LocalTime localTime() override { return inner_.localTime(); }
    std::string longTimeText(const LocalTime& time) override { return inner_.longTimeText(time); }
    std::string programFolder() override { return inner_.programFolder(); }
    Status shellOpen(std::string_view path) override { return inner_.shellOpen(path); }
    std::optional<std::string> hostPath(std::string_view path) override {
        return inner_.hostPath(path);
    }

protected:
    // Protected so that an override in a derived test can decide first and then call the real
    // operation. For example, it can fail the first deleteFile and hand every later one to inner_.
    Platform& inner_;
};

}  // namespace tidora
