#pragma once

// A platform whose files live in memory: files are read and written whole, a write can be made
// to fail, and everything else answers as StubPlatform does.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/StubPlatform.h"

namespace tidora {

class MemoryPlatform : public StubPlatform {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::string failWritesWith;  // non-empty: every write fails with this system text
    int writes = 0;

    EntryKind entryKind(std::string_view path) override {
        return files.count(std::string(path)) ? EntryKind::File : EntryKind::None;
    }
    Result<std::vector<std::uint8_t>> readFile(std::string_view path) override {
        const auto found = files.find(std::string(path));
        if (found == files.end()) {
            return Result<std::vector<std::uint8_t>>::Failure("The system cannot find the file.");
        }
        return Result<std::vector<std::uint8_t>>::Success(found->second);
    }
    Status writeFileAtomic(std::string_view path, const std::vector<std::uint8_t>& bytes) override {
        ++writes;
        if (!failWritesWith.empty()) {
            return Status::Failure(failWritesWith);
        }
        files[std::string(path)] = bytes;
        return Status::Success();
    }
};

}  // namespace tidora
