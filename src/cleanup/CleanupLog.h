#pragma once

// The cleanup's side of the log list: the fixed texts of its lines, the time stamp that starts
// every line, and the sink through which the engine talks to whatever shows the log (the scheme
// window, the command-line companion, a test). All texts are code page 936.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace tidora {

class Platform;

namespace CleanupText {
inline constexpr std::string_view Start =
    "  \xBF\xAA\xCA\xBC\xC7\xE5\xC0\xED  \xBD\xF8\xB6\xC8";  //   开始清理  进度
inline constexpr std::string_view CannotDelete =
    "  \xCE\xDE\xB7\xA8\xC9\xBE\xB3\xFD  ";  // 无法删除
inline constexpr std::string_view AccessDenied =
    " \xB7\xC3\xCE\xCA\xB1\xBB\xBE\xDC\xBE\xF8";  // 访问被拒绝
inline constexpr std::string_view KeptFolder =
    "  \xB1\xA3\xC1\xF4\xCE\xC4\xBC\xFE\xBC\xD0  ";  // 保留文件夹
inline constexpr std::string_view KeptBecause =
    " \xC6\xE4\xD6\xD0\xD3\xD0\xCE\xB4\xB9\xB4\xD1\xA1\xBB\xF2\xB1\xBB\xD7\xE8\xD6\xB9\xC9\xBE\xB3"
    "\xFD\xB5\xC4\xCF\xEE\xC4\xBF";  // 其中有未勾选或被阻止删除的项目
inline constexpr std::string_view UserStop = "  \xD3\xC3\xBB\xA7\xD4\xDD\xCD\xA3";  //   用户暂停
inline constexpr std::string_view EmptyingRecycleBin =
    "  \xD5\xFD\xD4\xDA\xC7\xE5\xBF\xD5\xBB\xD8\xCA\xD5\xD5\xBE";  //   正在清空回收站
inline constexpr std::string_view RecycleBinEmptied =
    "  \xC7\xE5\xBF\xD5\xBB\xD8\xCA\xD5\xD5\xBE\xCD\xEA\xB1\xCF";  //   清空回收站完毕
inline constexpr std::string_view Finished = "  \xC7\xE5\xC0\xED\xCD\xEA\xB1\xCF";  //   清理完毕
// The caption above the log while it holds a cleanup record.
inline constexpr std::string_view Caption =
    "\xC7\xE5\xC0\xED\xBC\xC7\xC2\xBC\xA3\xBA";  // 清理记录：
// What the back button looks for in line 0 (a cleanup has run) and in the last line.
inline constexpr std::string_view StartMarker = "\xBF\xAA\xCA\xBC\xC7\xE5\xC0\xED";  // 开始清理
inline constexpr std::string_view StopMarker = "\xD3\xC3\xBB\xA7\xD4\xDD\xCD\xA3";   // 用户暂停
}  // namespace CleanupText

// The cleanup's stop flag, one for the whole program. BeginCleanupLog clears it; the stop button
// (or an interrupt in the command-line companion) sets it. Atomic so that a signal handler or
// another thread may set it too.
extern std::atomic<bool> StopRequested;

// What a cleanup reports to. The engine calls these in a fixed order; a front end that has no
// use for one leaves it empty.
class CleanupSink {
public:
    virtual ~CleanupSink() = default;

    // The window switches into its cleaning state: results and buttons hidden, stop shown.
    virtual void cleanupStarted() {}

    // Empties the log before the first line of a cleanup record.
    virtual void clearLog() = 0;

    // AddLogLine: appends one line at the end of the log.
    virtual void addLogLine(std::string_view line) = 0;

    // The progress panel. Positions never exceed the maximum.
    virtual void setProgressMaximum(std::int64_t maximum) {}
    virtual void setProgressPosition(std::int64_t position) {}

    // Called once per row visited, before the row is acted on: the window processes its pending
    // messages here, which is where a click on the stop button arrives.
    virtual void rowDone() {}

    // After the last row: the stop button hidden, the back button shown.
    virtual void cleanupFinished() {}
};

// The current local time of day in the system's long time format; every log line starts with it.
std::string LogTimeStamp(Platform& platform);

// Time stamp + text, the form of every cleanup line.
std::string StampedLine(Platform& platform, std::string_view text);

// Time stamp + "  无法删除  " + path + " 访问被拒绝", whatever the cause.
std::string FailureLine(Platform& platform, std::string_view path);

// Time stamp + "  保留文件夹  " + path + " 其中有未勾选或被阻止删除的项目": a folder left in place
// so that it takes nothing the user did not choose along to the recycle bin.
std::string KeptFolderLine(Platform& platform, std::string_view path);

// The log part of the stop button's handler: sets StopRequested and writes the stop line. The
// cleanup ends after the row it is working on.
void RequestCleanupStop(Platform& platform, CleanupSink& sink);

}  // namespace tidora
