#pragma once

// The first run after the computer starts may list every folder of every fixed drive in a
// background thread, so that the system has the directory structure in its caches when the
// user's first search walks the same drives. The walk collects nothing and changes nothing.
//
// The thread shares three things with its owner: a flag saying whether the search/cleanup log
// is on screen (the walk then skips whole drives so as not to compete with it), a stop flag
// checked before every folder, and a progress callback that the owner marshals to its own
// thread. Nothing else is shared, so no lock is needed.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Platform.h"

namespace tidora {

class SettingsList;

// The progress panel's state for the walk.
struct WalkProgress {
    int position = 0;
    int maximum = 0;
    bool visible = false;
};

// The stored boot stamp of the settings line: the text from the second character after its
// first "=", without surrounding blanks, read as a signed 32-bit decimal number. Nothing when it
// is not such a number.
std::optional<std::int32_t> StoredBootStamp(std::string_view line);

// Whether the program already ran during this uptime: the stored stamp lies within 2 seconds of
// the current one. A stored text that is no number never matches.
bool BootStampMatches(std::string_view line, std::int64_t currentStamp);

class FirstRunWalk {
public:
    // Called from the walk thread (and once from StartFirstRunWalk on the caller's thread); it
    // must hand the change to the user interface thread and return without waiting for it.
    using ProgressHandler = std::function<void(const WalkProgress&)>;

    // `platform` is used from the walk thread while it runs and must allow that.
    FirstRunWalk(Platform& platform, ProgressHandler progress);
    FirstRunWalk(const FirstRunWalk&) = delete;
    FirstRunWalk& operator=(const FirstRunWalk&) = delete;
    // Stops a running walk and waits for it (see Terminate).
    ~FirstRunWalk();

    // Starts the walk thread when the option is on and the settings line of the stored boot
    // stamp does not match the current boot. Starts at most once per object; true when started.
    bool StartFirstRunWalk(bool optionChecked, const SettingsList& settings);

    // Whether the log list is on screen; the walk skips each drive that begins while it is.
    void setLogShown(bool shown) { logShown_.store(shown, std::memory_order_relaxed); }

    // Asks the walk to stop before its next folder. From then on it reports no progress, so
    // an owner that is closing hears nothing more. Safe from any thread.
    void RequestStop() { stop_.store(true); }

    // Ends the walk at close: RequestStop, then waits for the thread, which is at most the time
    // one folder listing takes.
    void Terminate();

    // Waits until the walk has ended by itself.
    void Join();

    bool started() const { return started_; }
    // 1 once the thread has ended, walked to the end or stopped; 0 before.
    int exitCode() const { return exitCode_.load(); }

private:
    int WalkDriveThread();
    void WalkFolders(std::size_t depth);
    void report(const WalkProgress& progress);

    Platform& platform_;
    ProgressHandler progress_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> logShown_{false};
    std::atomic<int> exitCode_{0};
    bool started_ = false;
    // The folder being listed at each depth, reused; only the walk thread touches them.
    std::deque<std::string> folders_;
};

}  // namespace tidora
