#pragma once

// What the cleanup tests share: a sink that records everything the engine reports, and a
// sandbox with a fixed clock so that every log line can be written out in full.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cleanup/CleanupEngine.h"
#include "support/SandboxFixture.h"

namespace tidora {

struct RecordingSink : CleanupSink {
    std::vector<std::string> lines;
    std::vector<std::int64_t> positionAtRow;  // the panel's position as each row is reached
    std::int64_t maximum = -1;
    std::int64_t position = -1;
    bool finished = false;
    std::function<void(std::size_t row)> atRow;  // runs during the "message pumping" of a row

    void clearLog() override { lines.clear(); }
    void addLogLine(std::string_view line) override { lines.emplace_back(line); }
    void setProgressMaximum(std::int64_t value) override { maximum = value; }
    void setProgressPosition(std::int64_t value) override { position = value; }
    void rowDone() override {
        positionAtRow.push_back(position);
        if (atRow) {
            atRow(positionAtRow.size() - 1);
        }
    }
    void cleanupFinished() override { finished = true; }
};

class CleanupFixture : public SandboxFixture {
protected:
    CleanupFixture() { localTime({2024, 5, 1, 9, 5, 3, 0}); }

    static constexpr const char* kTime = "9:05:03";

    static std::string Line(std::string_view text) { return kTime + std::string(text); }
    static std::string Failure(std::string_view path) {
        return Line(CleanupText::CannotDelete) + std::string(path) +
               std::string(CleanupText::AccessDenied);
    }
    static std::string Kept(std::string_view path) {
        return Line(CleanupText::KeptFolder) + std::string(path) +
               std::string(CleanupText::KeptBecause);
    }

    std::vector<std::string> run(std::string_view mode, bool emptyBin = false,
                                 Platform* through = nullptr) {
        CleanupResults(through ? *through : platform(), results, mode, emptyBin, sink);
        return sink.lines;
    }

    bool inTrash(const std::string& name) const {
        return std::filesystem::exists(
            std::filesystem::symlink_status(trashFolder() + "/files/" + name));
    }

    SearchResults results;
    RecordingSink sink;
};

}  // namespace tidora
