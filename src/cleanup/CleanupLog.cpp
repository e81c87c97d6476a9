/*
 * Builds the cleanup log's lines and holds the program-wide stop flag. StampedLine puts the
 * platform's long-format local time in front of a fixed text. The failure and kept-folder lines
 * then append the path and a closing text. RequestCleanupStop sets the flag before it writes its
 * own line.
 */
#include "cleanup/CleanupLog.h"

#include "platform/Platform.h"

namespace tidora {

std::atomic<bool> StopRequested{false};

std::string LogTimeStamp(Platform& platform) {
    return platform.longTimeText(platform.localTime());
}

std::string StampedLine(Platform& platform, std::string_view text) {
    std::string line = LogTimeStamp(platform);
    line += text;
    return line;
}

std::string FailureLine(Platform& platform, std::string_view path) {
    std::string line = StampedLine(platform, CleanupText::CannotDelete);
    line += path;
    line += CleanupText::AccessDenied;
    return line;
}

std::string KeptFolderLine(Platform& platform, std::string_view path) {
    std::string line = StampedLine(platform, CleanupText::KeptFolder);
    line += path;
    line += CleanupText::KeptBecause;
    return line;
}

void RequestCleanupStop(Platform& platform, CleanupSink& sink) {
    StopRequested = true;
    sink.addLogLine(StampedLine(platform, CleanupText::UserStop));
}

}  // namespace tidora
