#pragma once

// A sandbox whose Program folder C:\Tidora\ exists, a platform that fails its reads or writes
// on request, and a bare clock for the boot stamp.

#include <string>
#include <string_view>

#include "support/SandboxFixture.h"
#include "support/StubPlatform.h"

namespace tidora {

class ProgramFolderFixture : public SandboxFixture {
protected:
    // The folder is made in the constructor, so every test starts with it present and put() never
    // needs to create it.
    ProgramFolderFixture() { folder("C:\\Tidora"); }

    static std::string inProgramFolder(std::string_view name) {
        return "C:\\Tidora\\" + std::string(name);
    }
    void put(std::string_view name, std::string_view text) { file(inProgramFolder(name), text); }
    std::string text(std::string_view name) const { return content(inProgramFolder(name)); }
    bool has(std::string_view name) const { return exists(inProgramFolder(name)); }
};

class FailingPlatform : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    bool readsFail = false;
    bool writesFail = false;
    bool listingsFail = false;

    bool listDirectory(std::string_view folder, const DirectoryVisitor& visit) override {
        // When listings fail, the wrapped platform is not asked at all, so the visitor never runs.
        return !listingsFail && inner_.listDirectory(folder, visit);
    }

    Result<std::vector<std::uint8_t>> readFile(std::string_view path) override {
        auto read = inner_.readFile(path);
        // A read that already failed because the file is absent passes through unchanged, so tests
        // can still tell "not found" from "cannot read".
        if (readsFail && !read.missing) {  // a file that is there cannot be read
            return Result<std::vector<std::uint8_t>>::Failure("Permission denied");
        }
        return read;
    }
    Status writeFileAtomic(std::string_view path, const std::vector<std::uint8_t>& bytes) override {
        // The wrapped platform is never called here, so a failed write leaves the file as it was.
        if (writesFail) {
            return Status::Failure("No space left on device");
        }
        return inner_.writeFileAtomic(path, bytes);
    }
};

class ClockPlatform : public StubPlatform {
public:
    LocalTime now;
    std::uint32_t ticks = 0;

    LocalTime localTime() override { return now; }
    std::uint32_t tickCount() override { return ticks; }
};

}  // namespace tidora
